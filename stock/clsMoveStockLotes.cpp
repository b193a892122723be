// Batches and editions: the quantities of a line's batch on the batch, on its warehouse row and
// in the batch ledger, posted and undone by batch operation.
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"

#include <array>
#include <cstdlib>
#include <limits>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
namespace erros = stock::erros::lotes;

namespace {

// The batch operations a posting may name: the code itself for a posting, its absolute value
// for an undo.
bool OperacaoLoteConhecida(long long codigo) {
    switch (codigo) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: return true;
    default: return false;
    }
}

QString OperacaoDesconhecida(long long codigo) {
    return QStringLiteral("Operação Nº %1 é desconhecida no processamento de lotes.").arg(codigo);
}

constexpr int OperacaoTransferencia = 9;

// The refusals the batch steps and their one-statement form both give, worded once.
QString MovimentoLoteNaoInserido() { return QStringLiteral("Falha ao inserir movimento associado ao lote."); }

QString LoteNaoEncontrado(int linha) { return QStringLiteral("Linha Nº%1: Lote/edição não encontrado.").arg(linha); }

QString LoteArmazemNaoEncontrado(int linha) {
    return QStringLiteral("Linha Nº%1: Lote/edição/Armazem não encontrado.").arg(linha);
}

QString LoteNoArmazemFalhou(const QString& refProduto) {
    return QStringLiteral("Falha ao processar Lote do Produto [") + refProduto + QStringLiteral("] no armazem Indicado");
}

}  // namespace

// The batch's quantity column an operation moves.
clsMoveStock::ColunaLote clsMoveStock::ColunaDaOperacao(int codigo) {
    switch (codigo) {
    case 1: case 2: case 6: return ColunaLote::Saida;
    case 4: case 7: return ColunaLote::Entrada;
    default: return ColunaLote::Devolucao;
    }
}

QString clsMoveStock::RegraFechoLote(const QString& entrada, const QString& saida, const QString& devolucao) {
    return QStringLiteral("CASE WHEN (%1 > 0 AND (%1 - %2 - %3) = 0) THEN 1 ELSE 0 END").arg(entrada, saida, devolucao);
}

QString clsMoveStock::NomeColunaLote(ColunaLote coluna) {
    return coluna == ColunaLote::Saida     ? QStringLiteral("QtOutLote")
           : coluna == ColunaLote::Entrada ? QStringLiteral("QtInLote")
                                           : QStringLiteral("QtDevLote");
}

// ---- Public entries --------------------------------------------------------------------------

bool clsMoveStock::FazMovimentoLote(int OpLT) {
    // A code that does not even fit the record's field is no batch operation either.
    if (OpLT < std::numeric_limits<short>::min() || OpLT > std::numeric_limits<short>::max()) {
        MsgErro_ = OperacaoDesconhecida(OpLT);
        return false;
    }
    OpLotes = static_cast<short>(OpLT);
    return ProcessaMovLote();
}

bool clsMoveStock::AnulaMovimentoLote(int OpLT) {
    if (OpLT < std::numeric_limits<short>::min() || OpLT > std::numeric_limits<short>::max()) {
        MsgErro_ = OperacaoDesconhecida(OpLT);
        return false;
    }
    OpLotes = static_cast<short>(OpLT);
    return LimpaMovLote();
}

// An unknown operation fails before anything is written: it would move no quantity, and a
// line whose batch did not move must not be reported as posted.
bool clsMoveStock::ProcessaMovLote() {
    if (!OperacaoLoteConhecida(OpLotes)) {
        MsgErro_ = OperacaoDesconhecida(OpLotes);
        return false;
    }
    if (const std::optional<bool> feito = ProcessaMovLoteNumaInstrucao()) return *feito;
    if (!InsereMovimentoLote()) return false;
    switch (OpLotes) {
    case 1:
    case 6: return SaidaLote(false);
    case 2: return SaidaLote(true);
    case 4:
    case 7: return EntradaLote(false);
    case 5:
    case 8: return SomaDevolucaoLote(false);
    default: return TransfereLote(false);
    }
}

bool clsMoveStock::LimpaMovLote() {
    const int codigo = std::abs(static_cast<int>(OpLotes));
    if (!OperacaoLoteConhecida(codigo)) {
        MsgErro_ = OperacaoDesconhecida(OpLotes);
        return false;
    }
    if (!ApagaMovimentoLote()) return false;
    switch (codigo) {
    case 1:
    case 6: return SaidaLote(true);
    case 2: return SaidaLote(false);
    case 4:
    case 7: return EntradaLote(true);
    case 5:
    case 8: return SomaDevolucaoLote(true);
    default: return TransfereLote(true);
    }
}

// A line's batch movement is written per line of every document that carries batches: on
// PostgreSQL the ledger row, the batch and its warehouse row (made when missing) go in one
// statement instead of six. It writes only when every check the steps make would pass, read
// from the rows it locks; otherwise it writes nothing and the steps run one by one, so that a
// refusal keeps its step's message, its number and what that step had written before it.
std::optional<clsMoveStock::LoteNumaInstrucao> clsMoveStock::MontaLoteNumaInstrucao(int operacao) const {
    if (!AdoST_ || AdoST_->engine() != platform::Engine::PostgreSQL) return std::nullopt;
    // A transfer moves two warehouse rows: left to the steps.
    if (!OperacaoLoteConhecida(operacao) || operacao == OperacaoTransferencia) return std::nullopt;
    const ColunaLote coluna = ColunaDaOperacao(operacao);
    const QString nome = NomeColunaLote(coluna);
    // A customer's return takes back what the sale took out.
    const QString q = NumeroSQL(platform::Money::fromDouble(operacao == 2 ? -qt : qt));
    const QString servidor = MotorSQL(*AdoST_).DataServidor();

    // The three quantities after the change, of a row (naLinha) or of a row yet to be made.
    auto saldos = [&](bool naLinha) {
        auto valor = [&](const QString& c) {
            if (c != nome) return naLinha ? c : QStringLiteral("0");
            return naLinha ? QStringLiteral("(%1 + %2)").arg(c, q) : q;
        };
        return std::array<QString, 3>{valor(QStringLiteral("QtInLote")), valor(QStringLiteral("QtOutLote")),
                                      valor(QStringLiteral("QtDevLote"))};
    };
    auto colunas = [](const std::array<QString, 3>& v) {
        return QStringLiteral("%1 AS QtInLote, %2 AS QtOutLote, %3 AS QtDevLote").arg(v[0], v[1], v[2]);
    };
    const std::array<QString, 3> novos = saldos(true);
    const QString regra = QStringLiteral(" WHERE TRUE") + CondicaoSaldoLote();
    const QString filtroLote = QStringLiteral(" WHERE IdLote = %1 AND IdProduto = %2").arg(LoteID).arg(Produto);
    const QString fecho = Config().LotesClose ? RegraFechoLote(novos[0], novos[1], novos[2]) : QStringLiteral("0");
    QString entidade;
    if (coluna == ColunaLote::Entrada)
        entidade = QStringLiteral(", IdEntidade = %1, TipoEntLote = %2").arg(Entidade).arg(TipoEntidade());

    LoteNumaInstrucao m;
    // Named apart from a card statement's parts, so that both can go in one statement.
    const QString lote = QStringLiteral("Lote");
    const QString arm = QStringLiteral("ArmLote");
    const QString ok = QStringLiteral("OkLote");
    m.livro = QStringLiteral("LivroLote");
    m.noLote = QStringLiteral("NoLote");
    m.noArmazem = QStringLiteral("NoArmLote");
    m.armazemNovo = QStringLiteral("ArmLoteNovo");
    m.passa = QStringLiteral("(SELECT Passa FROM %1)").arg(ok);
    const QString& passa = m.passa;
    // Locked, so that what is checked is what the updates below change.
    m.passos << QStringLiteral("%1 AS (SELECT %2 FROM %3%4 FOR UPDATE)").arg(lote, colunas(novos), NomeTabProdutoLote, filtroLote)
             << QStringLiteral("%1 AS (SELECT %2 FROM %3%4 FOR UPDATE)").arg(arm, colunas(novos), NomeTabArmazemLote, FiltroArmazemLote())
             << QStringLiteral("%1 AS (SELECT EXISTS (SELECT 1 FROM %2%4) AND (EXISTS (SELECT 1 FROM %3%4) OR "
                               "(NOT EXISTS (SELECT 1 FROM %3) AND EXISTS (SELECT 1 FROM (SELECT %5) AS Novo%4))) AS Passa)")
                    .arg(ok, lote, arm, regra, colunas(saldos(false)))
             << QStringLiteral("%1 AS (INSERT INTO %2 (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, OpMovLT, "
                               "ControloData, Registo, ControloUser) SELECT %3, %4, %5, %6, %7, %8, %9, %9, %10 WHERE %11 RETURNING 1)")
                    .arg(m.livro, NomeTabMovimentoLote)
                    .arg(LinActual)
                    .arg(LoteID)
                    .arg(Produto)
                    .arg(ArmazemID)
                    .arg(NumeroSQL(platform::Money::fromDouble(qt)))
                    .arg(operacao)
                    .arg(servidor, stock::UtilizadorSQL(), passa)
             << QStringLiteral("%1 AS (UPDATE %2 SET %3 = %4, CloseLote = %5%6%7 AND %8 RETURNING 1)")
                    .arg(m.noLote, NomeTabProdutoLote, nome, QStringLiteral("%1 + %2").arg(nome, q), fecho, entidade, filtroLote, passa)
             << QStringLiteral("%1 AS (UPDATE %2 SET %3 = %3 + %4, ControloData = CAST(%5 AS DATE)%6 AND %7 RETURNING 1)")
                    .arg(m.noArmazem, NomeTabArmazemLote, nome, q, servidor, FiltroArmazemLote(), passa)
             << QStringLiteral("%1 AS (INSERT INTO %2 (IdLote, IdProduto, IdArmazem, Registo, ControloData, ControloUser, %3) "
                               "SELECT %4, %5, %6, CAST(%7 AS DATE), CAST(%8 AS DATE), 'SYS', %9 "
                               "WHERE %10 AND NOT EXISTS (SELECT 1 FROM %11) RETURNING 1)")
                    .arg(m.armazemNovo, NomeTabArmazemLote, nome)
                    .arg(LoteID)
                    .arg(Produto)
                    .arg(ArmazemID)
                    .arg(stock::HojeSQL(), servidor, q, passa, arm);
    return m;
}

QString clsMoveStock::LoteNumaInstrucao::escrita() const {
    return QStringLiteral("%1 AND (SELECT COUNT(*) FROM %2) = 1 AND (SELECT COUNT(*) FROM %3) = 1 AND "
                          "(SELECT COUNT(*) FROM %4) + (SELECT COUNT(*) FROM %5) = 1")
        .arg(passa, livro, noLote, noArmazem, armazemNovo);
}

std::optional<bool> clsMoveStock::ProcessaMovLoteNumaInstrucao() {
    const std::optional<LoteNumaInstrucao> m = MontaLoteNumaInstrucao(OpLotes);
    if (!m) return std::nullopt;
    std::optional<platform::Record> r;
    try {
        // Refused, it is undone alone and the steps one by one run after it.
        platform::UndoneAlone sozinha(*AdoST_);
        // Run once per batch line: the server keeps a plan per shape of it.
        r = AdoST_->selectOneByShape(QStringLiteral("WITH %1 SELECT %2, (SELECT COUNT(*) FROM %3), (SELECT COUNT(*) FROM %4), "
                                                    "(SELECT COUNT(*) FROM %5) + (SELECT COUNT(*) FROM %6)")
                                         .arg(m->passos.join(QStringLiteral(", ")), m->passa, m->livro, m->noLote, m->noArmazem,
                                              m->armazemNovo));
    } catch (const Failure&) {
        // Undone alone: the steps one by one fail, each with its own report, or go through.
        return std::nullopt;
    }
    if (!r || !r->value(0).toBool()) return std::nullopt;
    // As the warehouse step does, whatever the outcome.
    FazMovArmazem = true;
    // With the rows locked and checked, only a row taken away meanwhile leaves a count short.
    if (r->value(1).toLongLong() != 1) {
        MsgErro_ = MovimentoLoteNaoInserido();
        return false;
    }
    if (r->value(2).toLongLong() != 1) {
        MsgErro_ = LoteNaoEncontrado(Linha);
        return false;
    }
    if (r->value(3).toLongLong() != 1) {
        MsgErro_ = LoteNoArmazemFalhou(RefProduto);
        return false;
    }
    return true;
}

// ---- The batch ledger ------------------------------------------------------------------------

platform::Connection& clsMoveStock::LigacaoLote() const {
    if (!AdoST_) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *AdoST_;
}

bool clsMoveStock::InsereMovimentoLote() {
    try {
        platform::Connection& cn = LigacaoLote();
        const int codigo = std::abs(static_cast<int>(OpLotes));
        const QString hoje = MotorSQL(cn).DataServidor();
        const QString utilizador = stock::UtilizadorSQL();
        const QString quantidade = NumeroSQL(platform::Money::fromDouble(qt));
        auto linha = [&](int armazem, int operacao) {
            return QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %7, %8)")
                .arg(LinActual)
                .arg(LoteID)
                .arg(Produto)
                .arg(armazem)
                .arg(quantidade)
                .arg(operacao)
                .arg(hoje, utilizador);
        };
        // A transfer leaves the source warehouse (-9) and enters the destination one.
        QStringList linhas;
        if (codigo == OperacaoTransferencia) {
            linhas << linha(ArmazemID, -OperacaoTransferencia) << linha(Entidade, codigo);
        } else {
            linhas << linha(ArmazemID, codigo);
        }
        const long long n = cn.execute(QStringLiteral("INSERT INTO %1 (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, "
                                                      "OpMovLT, ControloData, Registo, ControloUser) VALUES %2")
                                           .arg(NomeTabMovimentoLote, linhas.join(QStringLiteral(", "))));
        if (n >= 1) return true;
        MsgErro_ = MovimentoLoteNaoInserido();
        return false;
    } catch (const Failure& e) {
        RegistaErroStock(erros::InsereMovimentoLote, e.Description);
        return false;
    }
}

bool clsMoveStock::ApagaMovimentoLote() {
    try {
        const long long n = LigacaoLote().execute(
            QStringLiteral("DELETE FROM %1 WHERE IdLinhaDoc = %2").arg(NomeTabMovimentoLote).arg(LinActual));
        if (n >= 1) return true;
        MsgErro_ = QStringLiteral("Movimento associado ao lote não detectado.");
        return false;
    } catch (const Failure& e) {
        RegistaErroStock(erros::ApagaMovimentoLote, e.Description);
        return false;
    }
}

// ---- Quantities of the batch -----------------------------------------------------------------

QString clsMoveStock::CondicaoSaldoLote() const {
    if (ExistenciaNegativa() || SemControlo) return {};
    return QStringLiteral(" AND (QtInLote - QtOutLote - QtDevLote) >= 0 AND QtOutLote >= 0 AND QtInLote >= 0 "
                          "AND QtDevLote >= 0");
}

QString clsMoveStock::FiltroArmazemLote() const {
    return QStringLiteral(" WHERE IdLote = %1 AND IdProduto = %2 AND IdArmazem = %3").arg(LoteID).arg(Produto).arg(ArmazemID);
}

bool clsMoveStock::SaidaLote(bool inverte) { return AlteraLote(ColunaLote::Saida, inverte); }
bool clsMoveStock::EntradaLote(bool inverte) { return AlteraLote(ColunaLote::Entrada, inverte); }
bool clsMoveStock::SomaDevolucaoLote(bool inverte) { return AlteraLote(ColunaLote::Devolucao, inverte); }

bool clsMoveStock::AlteraLote(ColunaLote coluna, bool inverte) {
    const short numero = coluna == ColunaLote::Saida     ? erros::SaidaLote
                         : coluna == ColunaLote::Entrada ? erros::EntradaLote
                                                         : erros::SomaDevolucaoLote;
    try {
        platform::Connection& cn = LigacaoLote();
        if (!GarantirArmazemLote()) return false;
        const QString nome = NomeColunaLote(coluna);
        const QString q = NumeroSQL(platform::Money::fromDouble(inverte ? -qt : qt));

        // The entity of an entry is the batch's supplier (or the source of an internal entry).
        QString extra;
        if (coluna == ColunaLote::Entrada)
            extra = QStringLiteral(", IdEntidade = %1, TipoEntLote = %2").arg(Entidade).arg(TipoEntidade());
        const long long n = cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 + %3%4 WHERE IdLote = %5 AND IdProduto = %6")
                                           .arg(NomeTabProdutoLote, nome, q, extra)
                                           .arg(LoteID)
                                           .arg(Produto));
        // An exit accepts more than one row of the batch; the others must find exactly one.
        const bool encontrado = coluna == ColunaLote::Saida ? n >= 1 : n == 1;
        if (!encontrado) {
            MsgErro_ = LoteNaoEncontrado(Linha);
            return false;
        }
        if (!FechaLote()) return false;

        const long long a = cn.execute(
            QStringLiteral("UPDATE %1 SET %2 = %2 + %3").arg(NomeTabArmazemLote, nome, q) + FiltroArmazemLote());
        if (a == 1) return ValidaArmazemLote();
        // No warehouse row: the movement kept no warehouse card for the batch. The batch itself
        // moved, so the line stands; the message tells what was not done.
        MsgErro_ = LoteArmazemNaoEncontrado(Linha);
        return true;
    } catch (const Failure& e) {
        RegistaErroStock(numero, e.Description);
        return false;
    }
}

bool clsMoveStock::FechaLote() {
    try {
        // A batch that received something and is used up closes (with automatic closing); any
        // other change opens it again.
        const QString fecho = Config().LotesClose ? RegraFechoLote(QStringLiteral("QtInLote"), QStringLiteral("QtOutLote"),
                                                                   QStringLiteral("QtDevLote"))
                                                  : QStringLiteral("0");
        const long long n = LigacaoLote().execute(QStringLiteral("UPDATE %1 SET CloseLote = %2 WHERE IdLote = %3 AND IdProduto = %4")
                                                      .arg(NomeTabProdutoLote, fecho)
                                                      .arg(LoteID)
                                                      .arg(Produto) +
                                                  CondicaoSaldoLote());
        if (n == 1) return true;
        MsgErro_ = QStringLiteral("Falha ao processar Lote do Produto: ") + RefProduto;
        return false;
    } catch (const Failure& e) {
        RegistaErroStock(erros::FechaLote, e.Description);
        return false;
    }
}

bool clsMoveStock::ValidaArmazemLote() {
    try {
        const long long n = LigacaoLote().execute(
            QStringLiteral("UPDATE %1 SET ControloData = CAST(%2 AS DATE)").arg(NomeTabArmazemLote, MotorSQL(LigacaoLote()).DataServidor()) +
            FiltroArmazemLote() + CondicaoSaldoLote());
        if (n == 1) return true;
        MsgErro_ = LoteNoArmazemFalhou(RefProduto);
        return false;
    } catch (const Failure& e) {
        RegistaErroStock(erros::ValidaArmazemLote, e.Description);
        return false;
    }
}

bool clsMoveStock::GarantirArmazemLote() {
    try {
        if (ArmazemID <= 0 && OpLotes <= 0) {
            FazMovArmazem = false;
            return true;
        }
        FazMovArmazem = true;
        platform::Connection& cn = LigacaoLote();
        // Found by touching it, the statement planned once for every batch line (run by its shape).
        if (!cn.selectByShape(QStringLiteral("UPDATE %1 SET ControloUser = ControloUser").arg(NomeTabArmazemLote) + FiltroArmazemLote() +
                              QStringLiteral(" RETURNING 1"))
                 .empty())
            return true;
        const QString hoje = stock::HojeSQL();
        cn.execute(QStringLiteral("INSERT INTO %1 (IdLote, IdProduto, IdArmazem, Registo, ControloData, ControloUser) "
                                  "VALUES (%2, %3, %4, %5, %5, 'SYS')")
                       .arg(NomeTabArmazemLote)
                       .arg(LoteID)
                       .arg(Produto)
                       .arg(ArmazemID)
                       .arg(hoje));
        return true;
    } catch (const Failure& e) {
        RegistaErroStock(erros::GarantirArmazemLote, e.Description);
        return false;
    }
}

bool clsMoveStock::TransfereLote(bool inverte) {
    const int origem = ArmazemID;
    bool resultado = false;
    try {
        platform::Connection& cn = LigacaoLote();
        const QString q = NumeroSQL(platform::Money::fromDouble(inverte ? -qt : qt));
        const QString naoEncontrado = LoteArmazemNaoEncontrado(Linha);
        resultado = [&] {
            if (!GarantirArmazemLote()) return false;
            if (cn.execute(QStringLiteral("UPDATE %1 SET QtOutLote = QtOutLote + %2").arg(NomeTabArmazemLote, q) +
                           FiltroArmazemLote()) != 1) {
                MsgErro_ = naoEncontrado;
                return false;
            }
            if (!ValidaArmazemLote()) return false;
            ArmazemID = Entidade;
            // A destination row that cannot be made is a failure of the line: the quantity has
            // already left the source warehouse.
            if (!GarantirArmazemLote()) return false;
            if (cn.execute(QStringLiteral("UPDATE %1 SET QtInLote = QtInLote + %2").arg(NomeTabArmazemLote, q) +
                           FiltroArmazemLote()) == 1)
                return ValidaArmazemLote();
            MsgErro_ = naoEncontrado;
            return true;
        }();
    } catch (const Failure& e) {
        RegistaErroStock(erros::TransfereLote, e.Description);
        resultado = false;
    }
    ArmazemID = origem;
    return resultado;
}

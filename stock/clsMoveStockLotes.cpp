// Batches and editions: the quantities of a line's batch on the batch, on its warehouse row and
// in the batch ledger, posted and undone by batch operation.
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

#include <cstdlib>
#include <limits>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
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

}  // namespace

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
        const QString utilizador = TextoSQL(UserFact().CODIGO);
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
        MsgErro_ = QStringLiteral("Falha ao inserir movimento associado ao lote.");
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
        const QString nome = coluna == ColunaLote::Saida     ? QStringLiteral("QtOutLote")
                             : coluna == ColunaLote::Entrada ? QStringLiteral("QtInLote")
                                                             : QStringLiteral("QtDevLote");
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
            MsgErro_ = QStringLiteral("Linha Nº%1: Lote/edição não encontrado.").arg(Linha);
            return false;
        }
        if (!FechaLote()) return false;

        const long long a = cn.execute(
            QStringLiteral("UPDATE %1 SET %2 = %2 + %3").arg(NomeTabArmazemLote, nome, q) + FiltroArmazemLote());
        if (a == 1) return ValidaArmazemLote();
        // No warehouse row: the movement kept no warehouse card for the batch. The batch itself
        // moved, so the line stands; the message tells what was not done.
        MsgErro_ = QStringLiteral("Linha Nº%1: Lote/edição/Armazem não encontrado.").arg(Linha);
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
        const QString fecho = Config().LotesClose
                                  ? QStringLiteral("CASE WHEN (QtInLote > 0 AND (QtInLote - QtOutLote - QtDevLote) = 0) "
                                                   "THEN 1 ELSE 0 END")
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
        MsgErro_ = QStringLiteral("Falha ao processar Lote do Produto [") + RefProduto + QStringLiteral("] no armazem Indicado");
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
        if (cn.execute(QStringLiteral("UPDATE %1 SET ControloUser = ControloUser").arg(NomeTabArmazemLote) +
                       FiltroArmazemLote()) > 0)
            return true;
        const QString hoje = DataSQL(QDate::currentDate());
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
        const QString naoEncontrado = QStringLiteral("Linha Nº%1: Lote/edição/Armazem não encontrado.").arg(Linha);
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

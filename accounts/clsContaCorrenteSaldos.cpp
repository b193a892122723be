// The entity balances of the current account: applying an entry to its entity's row, and
// recomputing the balances from the entries.
#include "accounts/clsContaCorrente.h"

#include "accounts/InsercaoSQL.h"
#include "platform/Conversao.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <QStringList>

#include <array>
#include <vector>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;

// The balance columns an entry moves, in the order of a row of the sign table.
constexpr std::array<const char*, 5> kColunasSaldo = {"CreditoActualEntidade", "AcDebitoEntidade",
                                                      "AcCreditoEntidade", "SaldoRespEntidade", "AcumRespEntidade"};

// How an entry moves its entity's balances: +1 adds the value, -1 takes it off, 0 leaves the
// column. A refused combination carries its message instead.
struct Sinais {
    std::array<int, 5> sinal{};
    const char* recusa = nullptr;
};

constexpr const char* kPendenteCliente = "[CC-103] Movimento Pendente a débito em Clientes.";
constexpr const char* kPendenteFornecedor = "[CC-102] Movimento Pendente a Crédito em Fornecedores.";

// Indexed by [customer?][pending?][entry type - 1]. A customer owes its debits; a supplier is
// owed its credits. A pending entry moves what the effective one moves and, besides, the
// pending balance and its accumulation.
constexpr Sinais kSinais[2][2][4] = {
    // supplier (and any entity type other than a customer)
    {{{{-1, +1, 0, 0, 0}}, {{+1, 0, +1, 0, 0}}, {{0, +1, +1, 0, 0}}, {{0, -1, -1, 0, 0}}},
     {{{-1, +1, 0, +1, +1}}, {{}, kPendenteFornecedor}, {{}, kPendenteFornecedor}, {{}, kPendenteFornecedor}}},
    // customer
    {{{{+1, +1, 0, 0, 0}}, {{-1, 0, +1, 0, 0}}, {{0, +1, +1, 0, 0}}, {{0, -1, -1, 0, 0}}},
     {{{}, kPendenteCliente}, {{-1, 0, +1, +1, +1}}, {{0, +1, +1, +1, +1}}, {{}, kPendenteCliente}}},
};

// The SET terms that apply an amount (written as valor: its literal, or a marker) to the
// balances by the signs s, every sign reversed under estorno. Each change is relative to the
// row's own value: nothing is read first.
QStringList atribuicoesSaldo(const Sinais& s, bool estorno, const QString& valor) {
    const int reverso = estorno ? -1 : 1;
    QStringList atribuicoes;
    for (std::size_t i = 0; i < kColunasSaldo.size(); ++i) {
        if (s.sinal[i] == 0) continue;
        atribuicoes << QStringLiteral("%1 = %1 %2 %3")
                           .arg(QString::fromLatin1(kColunasSaldo[i]),
                                s.sinal[i] * reverso > 0 ? QStringLiteral("+") : QStringLiteral("-"), valor);
    }
    return atribuicoes;
}

// The row of the balances: Cliente for a customer, Fornecedor for every other entity type.
const QString& tabelaEntidade(short TipoEntidade) { return TipoEntidade == 1 ? NomeTabCliente : NomeTabFornecedor; }

// Every balance column back to zero, the row marked for the export.
QString zeraSaldos(const QString& tabela) {
    QStringList a;
    for (const char* c : kColunasSaldo) a << QString::fromLatin1(c) + QStringLiteral(" = 0");
    return QStringLiteral("UPDATE %1 SET %2, ExportEntidade = 0").arg(tabela, a.join(QStringLiteral(", ")));
}

// The entries that move a row: a customer's (type 1) move its Cliente row; every other entity
// type's move the Fornecedor row. A cancelled entry's effect was taken off when it was cancelled.
QString entradasDaTabela(bool cliente) {
    return cliente ? QStringLiteral("TipoEntidadeCC = 1 AND SituacaoCC <> -1")
                   : QStringLiteral("TipoEntidadeCC <> 1 AND SituacaoCC <> -1");
}

// The amount an entry moves: its credit for a credit, its debit otherwise.
Money valorEntrada(const platform::Record& r) {
    const int tipo = platform::cint(platform::val(r.text(QStringLiteral("TipoLancCC"))));
    const QString coluna = tipo == 2 ? QStringLiteral("ValorCreCC") : QStringLiteral("ValorDebCC");
    return KV2004RotinasBase::TextoParaValor(r.text(coluna));
}

short inteiro(const platform::Record& r, const char* coluna) {
    return static_cast<short>(platform::cint(platform::val(r.text(QString::fromLatin1(coluna)))));
}

}  // namespace

bool clsContaCorrente::GravarCreditoEntidade(short TipoEntidade, int myIdEntidade, Money myValorDoc,
                                             short iTipoMovCC, short MovDeResponsabilidade) {
    try {
        if (iTipoMovCC < 1 || iTipoMovCC > 4) {
            DescErro = QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida.");
            Erro = 2;
            return false;
        }
        const bool cliente = TipoEntidade == 1;
        const bool pendente = MovDeResponsabilidade == 1;
        const Sinais& s = kSinais[cliente ? 1 : 0][pendente ? 1 : 0][iTipoMovCC - 1];
        if (s.recusa) {
            DescErro = QString::fromUtf8(s.recusa);
            return false;
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2, ExportEntidade = 0 WHERE IdEntidade = %3")
                                .arg(tabelaEntidade(TipoEntidade),
                                     atribuicoesSaldo(s, Estorno, NumeroSQL(myValorDoc)).join(QStringLiteral(", ")),
                                     NumeroSQL(myIdEntidade));
        if (ligacao().execute(sql) == 1) return true;
        Erro = 3;
        DescErro = EntidadeNaoEncontrada();
        return false;
    } catch (const Failure& e) {
        Erro = 1;
        // A balance that would pass the largest amount its column holds: said so, the server's
        // text in the error log.
        const QString excesso = QStringLiteral("[CC-100] O saldo %1 ultrapassaria o maior valor possível.")
                                    .arg(TipoEntidade == 1   ? QStringLiteral("do cliente")
                                         : TipoEntidade == 2 ? QStringLiteral("do fornecedor")
                                                             : QStringLiteral("da entidade"));
        DescErro = KV2004RotinasBase::ValorForaDoAlcance(e, excesso)
                       ? excesso
                       : QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.") + QChar(13) + QStringLiteral("(") +
                             e.Description + QStringLiteral(")");
        return false;
    }
}

QString clsContaCorrente::EntidadeNaoEncontrada() {
    return QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. ");
}

std::optional<clsContaCorrente::EntradaESaldo> clsContaCorrente::EntradaESaldoNumaInstrucao(
    const accounts::Insercao& entrada, short TipoEntidade, int IdEntidade, Money valor, short iTipoMovCC,
    short MovDeResponsabilidade) {
    platform::Connection& cn = ligacao();
    if (cn.engine() != platform::Engine::PostgreSQL || iTipoMovCC < 1 || iTipoMovCC > 4) return std::nullopt;
    const Sinais& s = kSinais[TipoEntidade == 1 ? 1 : 0][MovDeResponsabilidade == 1 ? 1 : 0][iTipoMovCC - 1];
    // A kind of entry the balances refuse: the steps write the row and then refuse it.
    if (s.recusa) return std::nullopt;
    const accounts::ValorSQL v = accounts::valorSQL(valor);
    const accounts::ValorSQL id = accounts::numeroSQL(IdEntidade);
    const QStringList termos = atribuicoesSaldo(s, Estorno, v.marcador);
    QStringList valores = entrada.literais();
    for (qsizetype i = 0; i < termos.size(); ++i) valores << v.literal;
    valores << id.literal;
    // The balances move only once the row is written, as the steps one by one do.
    const QString sql =
        QStringLiteral("WITH Entrada AS (%1 RETURNING IdCC), "
                       "Saldo AS (UPDATE %2 SET %3, ExportEntidade = 0 WHERE IdEntidade = %4 "
                       "AND EXISTS (SELECT 1 FROM Entrada) RETURNING 1) "
                       "SELECT IdCC, (SELECT COUNT(*) FROM Saldo) FROM Entrada")
            .arg(entrada.sqlComMarcadores(NomeTabCCorrente), tabelaEntidade(TipoEntidade),
                 termos.join(QStringLiteral(", ")), id.marcador);
    std::vector<platform::Record> linhas;
    try {
        // Refused, it is undone alone and the steps one by one run after it.
        platform::UndoneAlone sozinha(cn);
        linhas = cn.selectWithValues(sql, valores);
    } catch (const Failure&) {
        // Undone alone: the steps one by one then fail, each with its own report, or go through.
        return std::nullopt;
    }
    EntradaESaldo r;
    r.entrada = linhas.size() == 1;
    if (r.entrada) {
        r.IdCC = linhas.front().value(0).toInt();
        r.saldo = linhas.front().value(1).toLongLong() == 1;
    }
    return r;
}

bool clsContaCorrente::ReactualizaCreditosEntidade(short TipoEntidade, int myIdEntidade) {
    // Type 0 entries were applied to the Fornecedor row, as every entity type but a customer.
    if (TipoEntidade < 0 || TipoEntidade > 2) return false;
    platform::Connection& cn = ligacao();
    const bool cliente = TipoEntidade == 1;
    const QString id = NumeroSQL(myIdEntidade);
    if (cn.execute(zeraSaldos(tabelaEntidade(TipoEntidade)) + QStringLiteral(" WHERE IdEntidade = ") + id) == 0)
        return false;

    // Every entry that moves this row is applied again, whichever entity type it was posted
    // with, so the row ends as the incremental postings left it.
    const auto linhas = cn.select(QStringLiteral("SELECT TipoEntidadeCC, TipoLancCC, ValorDebCC, ValorCreCC, TipoMovCC "
                                                 "FROM %1 WHERE IdEntidade = %2 AND %3 ORDER BY IdCC")
                                      .arg(NomeTabCCorrente, id, entradasDaTabela(cliente)));
    long long aplicadas = 0;
    for (const platform::Record& r : linhas) {
        if (GravarCreditoEntidade(inteiro(r, "TipoEntidadeCC"), myIdEntidade, valorEntrada(r), inteiro(r, "TipoLancCC"),
                                  inteiro(r, "TipoMovCC")))
            ++aplicadas;
    }
    return aplicadas == static_cast<long long>(linhas.size());
}

bool clsContaCorrente::ReactualizaCreditos() {
    platform::Connection& cn = ligacao();
    for (const bool cliente : {true, false}) {
        cn.execute(zeraSaldos(cliente ? NomeTabCliente : NomeTabFornecedor) +
                   QStringLiteral(" WHERE IdEntidade IN (SELECT IdEntidade FROM %1 WHERE %2)")
                       .arg(NomeTabCCorrente, entradasDaTabela(cliente)));
    }

    // Read a page at a time: every entry of the company passes here.
    platform::Cursor c = cn.cursor(QStringLiteral("SELECT TxtNumDocCC, TipoLancCC, ValorDebCC, ValorCreCC, IdEntidade, "
                                                  "TipoEntidadeCC, TipoMovCC FROM %1 WHERE SituacaoCC <> -1 ORDER BY IdCC")
                                       .arg(NomeTabCCorrente));
    long long lidas = 0, aplicadas = 0;
    QString recusadas;
    platform::Record r;
    while (c.next(r)) {
        ++lidas;
        const int idEntidade = platform::clng(platform::val(r.text(QStringLiteral("IdEntidade"))));
        if (GravarCreditoEntidade(inteiro(r, "TipoEntidadeCC"), idEntidade, valorEntrada(r), inteiro(r, "TipoLancCC"),
                                  inteiro(r, "TipoMovCC"))) {
            ++aplicadas;
        } else {
            recusadas += r.text(QStringLiteral("TxtNumDocCC")).trimmed() + QStringLiteral(",");
        }
    }
    if (aplicadas < lidas) {
        DescErro += QChar(13) + QStringLiteral(" NO(s) Documento(s) ") + recusadas;
        return false;
    }
    return true;
}

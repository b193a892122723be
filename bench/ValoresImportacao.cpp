// The benchmark's check of the values an import leaves: the central figures before and after a
// post's file, against the sums of the file's rows (read with SQLite's own library and loaded by
// COPY), compared on the server in exact decimals.
#include "bench/ValoresImportacao.h"

#include "platform/SqliteFile.h"
#include "shell/KV2004RotinasBase.h"

#include <stdexcept>

namespace bench {

namespace {

// The checks, by name: what each compares.
const char* const StockArmazem = "existências do produto no armazém (ArmProd)";
const char* const StockProduto = "existências do produto (Produto)";
const char* const VendidoArmazem = "quantidade vendida do produto no armazém (ArmProd)";
const char* const ValorArmazem = "valor vendido do produto no armazém (ArmProd)";
const char* const ValorProduto = "valor vendido do produto (Produto)";
const char* const RazaoQuantidade = "razão: quantidade do produto no armazém (Movimento)";
const char* const RazaoValor = "razão: valor vendido do produto (Movimento)";
const char* const DebitoCliente = "débitos do cliente (Cliente)";
const char* const CreditoCliente = "créditos do cliente (Cliente)";
const char* const SaldoCliente = "saldo do cliente (Cliente)";
const char* const SaldoContaCorrente = "saldo do cliente na conta corrente (CCorrente)";
const char* const DebitoConta = "débitos da conta (Contabanco)";
const char* const CreditoConta = "créditos da conta (Contabanco)";
const char* const PendenteConta = "pendente da conta (Contabanco)";
const char* const DebitoSessao = "débitos da sessão (Sessao)";
const char* const CreditoSessao = "créditos da sessão (Sessao)";
const char* const FechoSessao = "fecho da sessão fechada (Sessao)";
const char* const EstadoDocumento = "estado do documento (Documento)";

// Every check must find something the file moves, but these: nothing else must move them.
const char* const Verificacoes[] = {StockArmazem,  StockProduto,  VendidoArmazem, ValorArmazem,  ValorProduto,       RazaoQuantidade,
                                    RazaoValor,    DebitoCliente, CreditoCliente, SaldoCliente,  SaldoContaCorrente, DebitoConta,
                                    CreditoConta,  DebitoSessao,  CreditoSessao,  FechoSessao,   EstadoDocumento};

QString nome(const char* verificacao) { return KV2004RotinasBase::TextoSQL(QString::fromUtf8(verificacao)); }

// One part of the figures' query: check, key and value (NUMERIC).
QString parte(const char* verificacao, const QString& chave, const QString& valor, const QString& resto) {
    return QStringLiteral("SELECT %1 AS Verif, %2 AS Chave, CAST(%3 AS NUMERIC) AS Valor %4").arg(nome(verificacao), chave, valor, resto);
}

const QString ChaveProdutoArmazem = QStringLiteral("'produto ' || IdProduto || ', armazém ' || IdArmazem");
const QString ChaveSessao = QStringLiteral("'sessão ' || %1 || '/' || %2 || ' de ' || TO_CHAR(%3, 'YYYY-MM-DD HH24:MI:SS')");

// The tables the file's rows are loaded into, with the columns read from the file's tables of
// the same order. Numbers go as the file's text, read exactly by the server.
struct TabelaFicheiro {
    const char* tabela;
    const char* criar;
    const char* ler;
};
const TabelaFicheiro TabelasFicheiro[] = {
    {"Verif_Doc", "Id BIGINT, Tipo TEXT, Destino INTEGER, Entidade TEXT, Facturado INTEGER, Total NUMERIC",
     "SELECT IdDocumento, CodTipoDoc, TipoDestDocumento, CodEntidade, Facturado, TotDoc FROM Documento"},
    {"Verif_Linha", "Doc BIGINT, Produto BIGINT, Armazem BIGINT, Qt NUMERIC, Liquido NUMERIC, Proc INTEGER, Origem BIGINT",
     "SELECT IdDocumento, IdProduto, IdArmazemLinhaDoc, QuantLinhaDoc, LiquidoLinhaDoc, LinProcOrigem, IdLinOrigem FROM LinhaDocumento"},
    {"Verif_Mov", "Conta BIGINT, Debito NUMERIC, Credito NUMERIC, Doc BIGINT, Sessao BIGINT, Pendente INTEGER",
     "SELECT IdMovConta, DebMovConta, CreMovConta, IdMovCC, IdSessao, PendenteMov FROM MovimentoContaB"},
    {"Verif_Sessao", "Id BIGINT, Caixa BIGINT, Seq BIGINT, Inicio TIMESTAMP, Estado INTEGER",
     "SELECT IdSessao, IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao FROM Sessao"},
};

// What the file's rows say each figure moves. A closed document (1) posts, an annulled one (2)
// comes in annulled. A posted document's lines, when its type moves stock: an exit (movement 1)
// takes the quantity out of the line's warehouse, an entry brings it in; a line made from an
// earlier line (an invoice of a delivery note's goods) moves no quantity again, only the value;
// to a customer an exit is a sale and an entry a return, in quantity and in value. A customer's
// posted document: a debit entry (1) adds its total to what the customer owes, a credit entry
// (2) takes it off, one settled on the spot (3) is both at once. The movements that reach the
// central treasury: those of no document (the sessions' closings among them) and the payments of
// the posted documents whose type moves cash; a closed session's closing value is its debits
// less its credits.
QString esperado() {
    const QString base = QStringLiteral(
        "WITH Tipos AS (SELECT TRIM(CodTipoDoc) AS Tipo, TipoCCDoc AS CC, FazMovTesDoc AS Tes, MovStockDoc AS Stock, "
        "TipoMovDoc AS Mov, ActQuantDoc AS AQ, ActValorDoc AS AV FROM TipoDocumento), "
        "Postados AS (SELECT D.Id, D.Destino, TRIM(D.Entidade) AS Entidade, COALESCE(D.Total, 0) AS Total, T.* "
        "FROM Verif_Doc D INNER JOIN Tipos T ON T.Tipo = TRIM(D.Tipo) WHERE D.Facturado = 1), "
        "Linhas AS (SELECT L.Produto AS IdProduto, L.Armazem AS IdArmazem, "
        "CASE WHEN P.Mov = 1 THEN -COALESCE(L.Qt, 0) ELSE COALESCE(L.Qt, 0) END AS Q, "
        "CASE WHEN P.Mov = 1 THEN COALESCE(L.Liquido, 0) ELSE -COALESCE(L.Liquido, 0) END AS V, "
        "P.AQ = 1 AND NOT (COALESCE(L.Proc, 0) = 1 AND COALESCE(L.Origem, 0) > 0) AS MoveQt, "
        "P.AV = 1 AND P.Destino = 1 AS MoveValor, P.Destino = 1 AS Venda "
        "FROM Verif_Linha L INNER JOIN Postados P ON P.Id = L.Doc WHERE P.Stock = 1 AND L.Produto > 0), "
        "Clientes AS (SELECT 'cliente ' || Entidade AS Chave, CASE WHEN CC IN (1, 3) THEN Total ELSE 0 END AS Deb, "
        "CASE WHEN CC IN (2, 3) THEN Total ELSE 0 END AS Cre, CASE CC WHEN 1 THEN Total WHEN 2 THEN -Total ELSE 0 END AS Saldo "
        "FROM Postados WHERE Destino = 1), "
        "Chegam AS (SELECT M.Conta, COALESCE(M.Debito, 0) AS Deb, COALESCE(M.Credito, 0) AS Cre, M.Sessao, COALESCE(M.Pendente, 0) AS Pendente "
        "FROM Verif_Mov M WHERE COALESCE(M.Doc, 0) = 0 OR EXISTS (SELECT 1 FROM Postados P WHERE P.Id = M.Doc AND P.Tes = 1)), "
        "Sessoes AS (SELECT %1 AS Chave, S.Estado, M.Deb, M.Cre FROM Chegam M INNER JOIN Verif_Sessao S ON S.Id = M.Sessao) ")
                             .arg(ChaveSessao.arg(QStringLiteral("S.Caixa"), QStringLiteral("S.Seq"), QStringLiteral("S.Inicio")));
    const QString porProdutoArmazem = QStringLiteral("GROUP BY IdProduto, IdArmazem");
    const QString produto = QStringLiteral("'produto ' || IdProduto");
    const QString conta = QStringLiteral("'conta ' || Conta");
    const QStringList partes = {
        parte(StockArmazem, ChaveProdutoArmazem, QStringLiteral("SUM(Q)"), QStringLiteral("FROM Linhas WHERE MoveQt ") + porProdutoArmazem),
        parte(RazaoQuantidade, ChaveProdutoArmazem, QStringLiteral("SUM(Q)"), QStringLiteral("FROM Linhas WHERE MoveQt ") + porProdutoArmazem),
        parte(StockProduto, produto, QStringLiteral("SUM(Q)"), QStringLiteral("FROM Linhas WHERE MoveQt GROUP BY IdProduto")),
        parte(VendidoArmazem, ChaveProdutoArmazem, QStringLiteral("SUM(-Q)"), QStringLiteral("FROM Linhas WHERE MoveQt AND Venda ") + porProdutoArmazem),
        parte(ValorArmazem, ChaveProdutoArmazem, QStringLiteral("SUM(V)"), QStringLiteral("FROM Linhas WHERE MoveValor ") + porProdutoArmazem),
        parte(ValorProduto, produto, QStringLiteral("SUM(V)"), QStringLiteral("FROM Linhas WHERE MoveValor GROUP BY IdProduto")),
        parte(RazaoValor, produto, QStringLiteral("SUM(V)"), QStringLiteral("FROM Linhas WHERE MoveValor GROUP BY IdProduto")),
        parte(DebitoCliente, QStringLiteral("Chave"), QStringLiteral("SUM(Deb)"), QStringLiteral("FROM Clientes GROUP BY Chave")),
        parte(CreditoCliente, QStringLiteral("Chave"), QStringLiteral("SUM(Cre)"), QStringLiteral("FROM Clientes GROUP BY Chave")),
        parte(SaldoCliente, QStringLiteral("Chave"), QStringLiteral("SUM(Saldo)"), QStringLiteral("FROM Clientes GROUP BY Chave")),
        parte(SaldoContaCorrente, QStringLiteral("Chave"), QStringLiteral("SUM(Saldo)"), QStringLiteral("FROM Clientes GROUP BY Chave")),
        parte(DebitoConta, conta, QStringLiteral("SUM(Deb)"), QStringLiteral("FROM Chegam WHERE Pendente = 0 GROUP BY Conta")),
        parte(CreditoConta, conta, QStringLiteral("SUM(Cre)"), QStringLiteral("FROM Chegam WHERE Pendente = 0 GROUP BY Conta")),
        parte(PendenteConta, conta, QStringLiteral("SUM(Deb - Cre)"), QStringLiteral("FROM Chegam WHERE Pendente <> 0 GROUP BY Conta")),
        parte(DebitoSessao, QStringLiteral("Chave"), QStringLiteral("SUM(Deb)"), QStringLiteral("FROM Sessoes GROUP BY Chave")),
        parte(CreditoSessao, QStringLiteral("Chave"), QStringLiteral("SUM(Cre)"), QStringLiteral("FROM Sessoes GROUP BY Chave")),
        parte(FechoSessao, QStringLiteral("Chave"), QStringLiteral("SUM(Deb - Cre)"), QStringLiteral("FROM Sessoes WHERE Estado = 1 GROUP BY Chave")),
        parte(EstadoDocumento, QStringLiteral("'documento ' || Id || ' do posto'"), QStringLiteral("Facturado"),
              QStringLiteral("FROM Verif_Doc WHERE Facturado > 0")),
    };
    return base + partes.join(QStringLiteral(" UNION ALL "));
}

}  // namespace

ValoresImportacao::ValoresImportacao(platform::Connection& cn, const QString& posto) : posto_(posto) {
    copia_.open(cn);
    copia_.execute(QStringLiteral("CREATE TEMPORARY TABLE Verif_Antes AS ") + figuras());
}

QString ValoresImportacao::figuras() const {
    const auto valor = [](const QString& coluna) { return QStringLiteral("COALESCE(%1, 0)").arg(coluna); };
    const QString cliente = QStringLiteral("'cliente ' || TRIM(CodEntidade)");
    const QString conta = QStringLiteral("'conta ' || IdContaB");
    const QString sessao = ChaveSessao.arg(QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"), QStringLiteral("DtIniSessao"));
    const QStringList partes = {
        parte(StockArmazem, ChaveProdutoArmazem, valor(QStringLiteral("QtStockProduto")), QStringLiteral("FROM ArmProd")),
        parte(VendidoArmazem, ChaveProdutoArmazem, valor(QStringLiteral("AcQtVendProduto")), QStringLiteral("FROM ArmProd")),
        parte(ValorArmazem, ChaveProdutoArmazem, valor(QStringLiteral("ValAcVendProduto")), QStringLiteral("FROM ArmProd")),
        parte(StockProduto, QStringLiteral("'produto ' || IdProduto"), valor(QStringLiteral("QtStockProduto")), QStringLiteral("FROM Produto")),
        parte(ValorProduto, QStringLiteral("'produto ' || IdProduto"), valor(QStringLiteral("ValAcVendProduto")), QStringLiteral("FROM Produto")),
        parte(RazaoQuantidade, QStringLiteral("'produto ' || IdProduto || ', armazém ' || COALESCE(IdArmazemMov, 0)"),
              QStringLiteral("SUM(QtInMov - QtOutMov)"), QStringLiteral("FROM Movimento GROUP BY IdProduto, COALESCE(IdArmazemMov, 0)")),
        parte(RazaoValor, QStringLiteral("'produto ' || IdProduto"), QStringLiteral("SUM(ValOutMov - ValInMov)"),
              QStringLiteral("FROM Movimento GROUP BY IdProduto")),
        parte(DebitoCliente, cliente, valor(QStringLiteral("AcDebitoEntidade")), QStringLiteral("FROM Cliente")),
        parte(CreditoCliente, cliente, valor(QStringLiteral("AcCreditoEntidade")), QStringLiteral("FROM Cliente")),
        parte(SaldoCliente, cliente, valor(QStringLiteral("CreditoActualEntidade")), QStringLiteral("FROM Cliente")),
        parte(SaldoContaCorrente, QStringLiteral("'cliente ' || TRIM(C.CodEntidade)"), QStringLiteral("SUM(CC.ValorDebCC - CC.ValorCreCC)"),
              QStringLiteral("FROM CCorrente CC INNER JOIN Cliente C ON C.IdEntidade = CC.IdEntidade "
                             "WHERE CC.TipoEntidadeCC = 1 AND CC.SituacaoCC <> -1 GROUP BY TRIM(C.CodEntidade)")),
        parte(DebitoConta, conta, valor(QStringLiteral("AcumDebContaB")), QStringLiteral("FROM Contabanco")),
        parte(CreditoConta, conta, valor(QStringLiteral("AcumCreContaB")), QStringLiteral("FROM Contabanco")),
        parte(PendenteConta, conta, QStringLiteral("COALESCE(AcumDebPendente, 0) - COALESCE(AcumCrePendente, 0)"), QStringLiteral("FROM Contabanco")),
        parte(DebitoSessao, sessao, valor(QStringLiteral("DebitoSessao")), QStringLiteral("FROM Sessao")),
        parte(CreditoSessao, sessao, valor(QStringLiteral("CreditoSessao")), QStringLiteral("FROM Sessao")),
        parte(FechoSessao, sessao, valor(QStringLiteral("FechoSessao")), QStringLiteral("FROM Sessao WHERE StatusSessao = 1")),
        parte(EstadoDocumento, QStringLiteral("'documento ' || IdDocumentoOld || ' do posto'"), QStringLiteral("Facturado"),
              QStringLiteral("FROM Documento WHERE CodPosto = ") + KV2004RotinasBase::TextoSQL(posto_)),
    };
    return partes.join(QStringLiteral(" UNION ALL "));
}

std::vector<QStringList> ValoresImportacao::linhas(const QString& sql) {
    std::vector<QStringList> r;
    copia_.copyOut(sql, [&](const platform::CopyRow& linha) {
        QStringList l;
        for (int i = 0; i < linha.size(); ++i) l << (linha.isNull(i) ? QString() : QString::fromUtf8(linha.value(i)));
        r.push_back(l);
    });
    return r;
}

long long ValoresImportacao::verifica(const QString& ficheiro) {
    // The file's rows beside the figures, a row at a time.
    platform::SqliteFile f;
    f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
    for (const TabelaFicheiro& t : TabelasFicheiro) {
        const QString tabela = QString::fromLatin1(t.tabela);
        copia_.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(tabela, QString::fromLatin1(t.criar)));
        QStringList colunas;
        for (const QString& c : QString::fromLatin1(t.criar).split(QStringLiteral(", "))) colunas << c.section(QLatin1Char(' '), 0, 0);
        platform::CopyIn in(copia_, tabela, colunas);
        platform::SqliteStatement s(f, QString::fromLatin1(t.ler));
        QVariantList v;
        while (s.step()) {
            v.clear();
            // The texts as the file holds them (a real column reads as the shortest text that
            // gives it back), so that every number reaches the server exactly.
            for (int i = 0; i < colunas.size(); ++i) v << (s.isNull(i) ? QVariant() : QVariant(s.text(i)));
            in.add(v);
        }
        in.finish();
    }
    f.close();

    // Each central figure moved by what the file says, and nothing else moved.
    copia_.execute(QStringLiteral(
        "CREATE TEMPORARY TABLE Verif_Dif AS "
        "WITH Depois AS (%1), Esperado AS (SELECT Verif, Chave, SUM(Valor) AS Valor FROM (%2) E GROUP BY Verif, Chave), "
        "Central AS (SELECT COALESCE(D.Verif, A.Verif) AS Verif, COALESCE(D.Chave, A.Chave) AS Chave, "
        "COALESCE(A.Valor, 0) AS Antes, COALESCE(D.Valor, 0) AS Depois "
        "FROM Depois D FULL JOIN Verif_Antes A ON A.Verif = D.Verif AND A.Chave = D.Chave) "
        "SELECT COALESCE(C.Verif, E.Verif) AS Verif, COALESCE(C.Chave, E.Chave) AS Chave, COALESCE(E.Valor, 0) AS Esperado, "
        "COALESCE(C.Antes, 0) AS Antes, COALESCE(C.Depois, 0) AS Depois "
        "FROM Central C FULL JOIN Esperado E ON E.Verif = C.Verif AND E.Chave = C.Chave")
                       .arg(figuras(), esperado()));
    QStringList erros;
    for (const QStringList& l : linhas(QStringLiteral("SELECT Verif, Chave, CAST(Esperado AS TEXT), CAST(Depois - Antes AS TEXT), "
                                                      "CAST(Antes AS TEXT), CAST(Depois AS TEXT) FROM Verif_Dif "
                                                      "WHERE Depois - Antes <> Esperado ORDER BY 1, 2 LIMIT 20")))
        erros << QStringLiteral("%1, %2: o ficheiro diz %3, a base central mudou %4 (de %5 para %6)").arg(l[0], l[1], l[2], l[3], l[4], l[5]);
    QStringList moveram;
    for (const QStringList& l : linhas(QStringLiteral("SELECT DISTINCT Verif FROM Verif_Dif WHERE Esperado <> 0"))) moveram << l[0];
    for (const char* v : Verificacoes)
        if (!moveram.contains(QString::fromUtf8(v)))
            erros << QStringLiteral("%1: o ficheiro não move nada, nada se verifica").arg(QString::fromUtf8(v));
    if (!erros.isEmpty())
        throw std::runtime_error(QStringLiteral("valores errados depois da importação:\n  %1").arg(erros.join(QStringLiteral("\n  "))).toStdString());
    return linhas(QStringLiteral("SELECT COUNT(*) FROM Verif_Dif")).at(0).at(0).toLongLong();
}

}  // namespace bench

// What the import keeps true of the cash sessions and the post's lots it brings in: a row names
// the central session of the post's session or none, a session's totals are the sum of its
// movements, and a lot made at a post arrives with what it received.
#include "exchange/DadosImp.h"

#include "config/ConfigBase.h"
#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

namespace exchange {

namespace {

// Whether the staged table has a column of that name (an older post's file may lack it).
bool TemColuna(platform::Connection& cn, const QString& tabela, const QString& coluna) {
    for (const CampoTabela& c : CamposTabela(cn, tabela))
        if (c.Nome.compare(coluna, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The staged tables whose rows name a cash session: the documents and the movements.
const char* const TabelasComSessao[] = {"Tmp_Documento", "Tmp_MovimentoContaB"};

// A staged day as the import writes it (a column's text): none for a blank text, which a post's
// file declaring the column a text may hold.
QString DiaEstagiado(const QString& coluna) { return QStringLiteral("CAST(NULLIF(TRIM(CAST(%1 AS TEXT)), '') AS TIMESTAMP)").arg(coluna); }

}  // namespace

QString DadosImp::InicioSessao(const QString& coluna) { return QStringLiteral("DATE_TRUNC('second', %1)").arg(DiaEstagiado(coluna)); }

QString DadosImp::SessaoNova(const QString& a) {
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM Sessao AS O WHERE O.IdCaixaSessao = %1.IdCaixaSessao AND O.NSeqSessao = %1.NSeqSessao "
                          "AND O.DtIniSessao = %2)")
        .arg(a, InicioSessao(a + QStringLiteral(".DtIniSessao")));
}

void DadosImp::LigarSessoesEstagiadas() {
    // The central session of a post's session id is the one the file's own session row pairs
    // with by its natural key (register, sequence, start), whether this file or an earlier one
    // brought it centrally. A post's id names nothing else central: no post identifier of a
    // session is kept centrally, and the same id of another post names another session.
    const QString doFicheiro = TemSessoes ? QStringLiteral("(SELECT O.CTR FROM Tmp_Sessao AS O WHERE O.IdSessao = D.IdSessao AND O.CTR > 0)")
                                          : QStringLiteral("NULL");
    // A document an earlier import of this post held back was given its central session by the
    // file that brought it, and this file (which carries it again) need not carry that session:
    // the document, and a payment of it that names a session, keep the one it has.
    const QString retido = QStringLiteral(
        "(SELECT C.IdSessao FROM Tmp_Documento AS DR INNER JOIN Documento AS C ON %2 "
        "WHERE DR.IdDocumento = D.%1 AND COALESCE(C.IdSessao, 0) > 0 ORDER BY C.IdDocumento DESC LIMIT 1)");
    QStringList tabelas, nomeadas;
    QStringList sessoes;
    for (const char* t : TabelasComSessao) {
        const QString tabela = QLatin1String(t);
        if (!TemColuna(AdoImp, tabela, QStringLiteral("IdSessao"))) continue;
        const bool documentos = tabela == QLatin1String("Tmp_Documento");
        tabelas << tabela;
        sessoes << QStringLiteral("COALESCE(%1, %2, 0)")
                       .arg(doFicheiro, retido.arg(documentos ? QStringLiteral("IdDocumento") : QStringLiteral("IdMovCC"),
                                                   DocumentoAberto(QStringLiteral("C"), QStringLiteral("DR"))));
        // The documents the run copies and every movement.
        nomeadas << QStringLiteral("SELECT D.IdSessao, %3 AS Central FROM %1 AS D WHERE COALESCE(D.IdSessao, 0) <> 0%2")
                        .arg(tabela, documentos ? QStringLiteral(" AND D.Facturado > 0") : QString(), sessoes.last());
    }
    if (tabelas.isEmpty()) return;
    // A session the file does not carry comes in as no session: its rows come in without one
    // (their money still arrives), and the log says so.
    for (const platform::Record& r : AdoImp.select(
             QStringLiteral("SELECT D.IdSessao, COUNT(*) FROM (%1) AS D WHERE D.Central = 0 GROUP BY D.IdSessao ORDER BY 1")
                 .arg(nomeadas.join(QStringLiteral(" UNION ALL ")))))
        EscreverLog(QStringLiteral("«Sessão de caixa %1 do posto: não está no ficheiro; "
                                   "%2 documento(s) ou movimento(s) ficam sem sessão»")
                        .arg(r.value(0).toString(), r.value(1).toString()));
    for (qsizetype i = 0; i < tabelas.size(); ++i)
        AdoImp.execute(QStringLiteral("UPDATE %1 AS D SET IdSessao = %2 WHERE COALESCE(D.IdSessao, 0) <> 0").arg(tabelas[i], sessoes[i]));
}

void DadosImp::RecalcularTotaisSessoes() {
    // The posting adds each payment to its session as it goes; the movements of no document
    // come in whole by the copy, which adds nothing. Recomputing the file's sessions from all
    // their central movements makes the totals right whatever came first (an earlier file of
    // the post, the head office's own movements, a run that stopped half-way). A closed
    // session's closing value follows its totals; an open one keeps its own.
    if (!TemSessoes) return;
    AdoImp.execute(QStringLiteral(
        "UPDATE Sessao SET DebitoSessao = T.Debito, CreditoSessao = T.Credito, "
        "FechoSessao = CASE WHEN COALESCE(Sessao.StatusSessao, 0) = 0 THEN COALESCE(Sessao.FechoSessao, 0) "
        "ELSE T.Debito - T.Credito END "
        "FROM (SELECT S.IdSessao, COALESCE(SUM(M.DebMovConta), 0) AS Debito, COALESCE(SUM(M.CreMovConta), 0) AS Credito "
        "FROM Sessao AS S LEFT JOIN MovimentoContaB AS M ON M.IdSessao = S.IdSessao "
        "WHERE S.IdSessao IN (SELECT O.IdSessao FROM Sessao AS O INNER JOIN Tmp_Sessao AS D ON O.IdCaixaSessao = D.IdCaixaSessao "
        "AND O.NSeqSessao = D.NSeqSessao AND O.DtIniSessao = D.DtIniSessao) GROUP BY S.IdSessao) AS T "
        "WHERE Sessao.IdSessao = T.IdSessao"));
}

namespace {

// The central lot of each of the file's lots made at the post (O, negative id), paired by its
// code and product (chave: central lot D against O), with the central code and what the post
// received in it (of two such lots of one code and product, as for the lot's insertion, the one
// of the higher id).
QString LotesDoPosto(const QString& chave) {
    return QStringLiteral("SELECT DISTINCT ON (D.IdLote) D.IdLote, D.IdProduto, D.CodLote, COALESCE(O.QtInLote, 0) AS Recebido "
                          "FROM Tmp_ProdutoLote AS O INNER JOIN ProdutoLote AS D ON %1 WHERE O.IdLote < 0 ORDER BY D.IdLote, O.IdLote DESC")
        .arg(chave);
}

// The condition that the ledger row A is the loaded post's opening of its lot (posto: the post's
// code as a literal).
QString AberturaDoPosto(const QString& posto) {
    return QStringLiteral("A.IdLinhaDoc = 0 AND A.OpMovLT = 7 AND A.CodPosto = %1").arg(posto);
}

}  // namespace

void DadosImp::InserirLotesPosto(const QString& chave, const QString& codigo) {
    // A new lot starts with nothing: what its post received is its opening entry, below, and its
    // exits and returns are brought by the posting of the documents that made them, each into the
    // lot's ledger, so the post's own out and returned quantities would count them twice. A lot
    // of a product the head office lacks does not go in: every document naming it waits for the
    // product, and the import made once the product exists brings the lot with them. Two post
    // lots of one code and product are one central lot.
    AdoImp.execute(
        QStringLiteral(
            "INSERT INTO ProdutoLote (IdProduto, CodLote, DtLote, DtValLote, QtInLote, QtOutLote, QtDevLote, "
            "CloseLote, IdEntidade, Registo, ControloData, ControloUser) "
            "SELECT DISTINCT ON (%2, O.IdProduto) O.IdProduto, %2, %3, %4, 0, 0, 0, 0, O.IdEntidade, %5, %6, O.ControloUser "
            "FROM Tmp_ProdutoLote AS O WHERE O.IdLote < 0 "
            "AND NOT EXISTS (SELECT 1 FROM ProdutoLote AS D WHERE %1) "
            "AND EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = O.IdProduto) "
            "ORDER BY %2, O.IdProduto, O.IdLote DESC")
            .arg(chave, codigo, DiaEstagiado(QStringLiteral("O.DtLote")), DiaEstagiado(QStringLiteral("O.DtValLote")),
                 DiaEstagiado(QStringLiteral("O.Registo")), DiaEstagiado(QStringLiteral("O.ControloData"))));
    // What each post received in a lot it made is that post's opening entry (an internal entry of
    // no document line, named by the post), whichever post or file brought the lot first: posts
    // that record the same supplier's batch each bring their own. A lot of this file without this
    // post's opening gets it, received in a warehouse of the head office where a line the run is to
    // post moves the lot: the file's first line of the lot in a closed document whose warehouse is
    // central, else the file's first such line of any lot, else the company's first warehouse
    // (where a document without one posts), so that its sales there post like any other; after the
    // posting it follows the post's first posted line of the lot when none of its posted lines is
    // in that warehouse (AcertarEntradasLotesPosto). The lot's card and its warehouse row take it
    // too, so that they agree with the ledger. An opening of no post (written before openings named
    // their post) is the first post's to bring the lot again, as it stands. One statement; the
    // first line of every lot is found at once, by the lot's code and product, so the work grows
    // with the file's lines and lots, not with their product.
    const QString hoje = MotorSQL(AdoImp).DataServidor();
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    const QString fecho = Config().LotesClose ? clsMoveStock::RegraFechoLote(QStringLiteral("(P.QtInLote + E.Recebido)"),
                                                                             QStringLiteral("P.QtOutLote"), QStringLiteral("P.QtDevLote"))
                                              : QStringLiteral("P.CloseLote");
    AdoImp.execute(
        QStringLiteral(
            "WITH Lotes AS (%1), "
            // The openings of every post, read by their line (0): a few per lot.
            "Aberturas AS (SELECT A.IdLote, A.IdProduto, A.CodPosto FROM MovimentoLote AS A WHERE A.IdLinhaDoc = 0 AND A.OpMovLT = 7), "
            "Faltam AS (SELECT L.* FROM Lotes AS L WHERE (L.IdLote, L.IdProduto) NOT IN (SELECT A.IdLote, A.IdProduto FROM "
            "Aberturas AS A WHERE A.CodPosto = %2)), "
            "Legado AS (UPDATE MovimentoLote AS A SET CodPosto = %2 FROM Faltam AS F WHERE A.IdLote = F.IdLote "
            "AND A.IdProduto = F.IdProduto AND A.IdLinhaDoc = 0 AND A.OpMovLT = 7 AND A.CodPosto IS NULL RETURNING A.IdLote), "
            "Novas AS (SELECT F.* FROM Faltam AS F WHERE F.IdLote NOT IN (SELECT IdLote FROM Legado)), "
            // The file's lines the run is to post: of a closed document, in a central warehouse.
            "Postaveis AS (SELECT L.IdLinhaDoc, L.IdLote, L.IdArmazemLinhaDoc AS IdArmazem FROM Tmp_LinhaDocumento AS L "
            "INNER JOIN Tmp_Documento AS DT ON DT.IdDocumento = L.IdDocumento "
            "INNER JOIN Armazem AS A ON A.IdArmazem = L.IdArmazemLinhaDoc WHERE DT.Facturado = 1), "
            "Primeiras AS (SELECT DISTINCT ON (K.CodLote, K.IdProduto) K.CodLote, K.IdProduto, L.IdArmazem "
            "FROM (SELECT %3 AS CodLote, O.IdProduto, O.IdLote FROM Tmp_ProdutoLote AS O) AS K "
            "INNER JOIN Postaveis AS L ON L.IdLote = K.IdLote "
            "ORDER BY K.CodLote, K.IdProduto, L.IdLinhaDoc), "
            "Entradas AS (SELECT N.IdLote, N.IdProduto, N.Recebido, COALESCE(P.IdArmazem, "
            "(SELECT L.IdArmazem FROM Postaveis AS L ORDER BY L.IdLinhaDoc LIMIT 1), "
            "(SELECT A.IdArmazem FROM Armazem AS A ORDER BY A.CodArmazem LIMIT 1), 0) AS IdArmazem "
            "FROM Novas AS N LEFT JOIN Primeiras AS P ON N.CodLote = P.CodLote AND N.IdProduto = P.IdProduto), "
            "Livro AS (INSERT INTO MovimentoLote (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, OpMovLT, ControloData, "
            "Registo, ControloUser, CodPosto) SELECT 0, IdLote, IdProduto, IdArmazem, Recebido, 7, %4, %4, %5, %2 FROM Entradas "
            "WHERE Recebido <> 0 RETURNING 1), "
            "Cartao AS (UPDATE ProdutoLote AS P SET QtInLote = P.QtInLote + E.Recebido, CloseLote = %6 FROM Entradas AS E "
            "WHERE P.IdLote = E.IdLote AND P.IdProduto = E.IdProduto AND E.Recebido <> 0 RETURNING 1) "
            "INSERT INTO ArmazemLote (IdLote, IdProduto, IdArmazem, QtInLote, QtOutLote, QtDevLote, Registo, ControloData, "
            "ControloUser) SELECT IdLote, IdProduto, IdArmazem, Recebido, 0, 0, CAST(%4 AS DATE), CAST(%4 AS DATE), 'SYS' "
            "FROM Entradas ON CONFLICT (IdLote, IdProduto, IdArmazem) DO UPDATE SET QtInLote = ArmazemLote.QtInLote + EXCLUDED.QtInLote")
            .arg(LotesDoPosto(chave), posto, codigo, hoje, KV2004RotinasBase::TextoSQL(UserFact().CODIGO),
                 fecho));
}

void DadosImp::AcertarEntradasLotesPosto() {
    // The lot's row at the post counts in what it received the entries the post's documents
    // made, and the posting of those documents puts each into the lot again. The post's opening
    // entry is therefore what no document of this post brought; recomputed from the ledger after
    // every posting, so documents posted by a later run (or a run that stopped) keep it right, and
    // the openings of other posts that made the same lot stay theirs. It follows the post's first
    // posted line of the lot (by its line) when none of the post's posted lines of the lot is in
    // the warehouse that received it: the line it was received by did not post (its document
    // waits), and the lot's sales there are elsewhere; the warehouse row left with nothing, and
    // no ledger row, goes.
    if (!TemLotes) return;
    const QString chave =
        QStringLiteral("D.CodLote = %1 AND D.IdProduto = O.IdProduto").arg(interno::CodigoGuardado(QStringLiteral("O.CodLote")));
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    const QString fecho = Config().LotesClose ? clsMoveStock::RegraFechoLote(QStringLiteral("(P.QtInLote + T.Devida - T.Abertura)"),
                                                                             QStringLiteral("P.QtOutLote"), QStringLiteral("P.QtDevLote"))
                                              : QStringLiteral("P.CloseLote");
    const QString hoje = MotorSQL(AdoImp).DataServidor();
    // The posting has just written the lots' ledger: planned on the statistics taken before it,
    // the statement below would nest a loop over the lots in a loop over their lines.
    AnalisarLotes();
    platform::Transaction t(AdoImp);
    // Each lot's ledger is read once, by the lot (an index probe), whatever the server makes of
    // the number of the file's lots: the post's posted lines of the lot summed (what they brought
    // in), the warehouse of the first, and whether any is in the opening's warehouse. A transfer's
    // line has two ledger rows: the lot was in its source (-9) before it moved, so that one is
    // the first, whatever order the server reads them in.
    AdoImp.execute(
        QStringLiteral(
            "WITH Lotes AS (%1), "
            "Alvo AS (SELECT L.IdLote, L.IdProduto, A.IdArmazem AS De, A.QtMovLT AS Abertura, "
            "CASE WHEN E.Primeiro IS NOT NULL AND NOT E.Ali THEN E.Primeiro ELSE A.IdArmazem END AS Para, "
            "GREATEST(L.Recebido - COALESCE(E.Trazido, 0), 0) AS Devida "
            "FROM Lotes AS L INNER JOIN MovimentoLote AS A ON A.IdLote = L.IdLote AND A.IdProduto = L.IdProduto AND %3 "
            "CROSS JOIN LATERAL (SELECT SUM(CASE WHEN M.OpMovLT IN (4, 7) THEN M.QtMovLT ELSE 0 END) AS Trazido, "
            "(ARRAY_AGG(M.IdArmazem ORDER BY M.IdLinhaDoc, M.OpMovLT <> -9, M.IdArmazem))[1] AS Primeiro, COALESCE(BOOL_OR(M.IdArmazem = A.IdArmazem), FALSE) AS Ali "
            "FROM MovimentoLote AS M INNER JOIN LinhaDocumento AS LD ON LD.IdLinhaDoc = M.IdLinhaDoc "
            "WHERE M.IdLote = L.IdLote AND M.IdProduto = L.IdProduto AND M.IdLinhaDoc > 0 AND COALESCE(LD.CodPosto, '') = %2) AS E), "
            "Mudar AS (SELECT * FROM Alvo WHERE Para <> De OR Devida <> Abertura), "
            "Livro AS (UPDATE MovimentoLote AS A SET IdArmazem = T.Para, QtMovLT = T.Devida FROM Mudar AS T "
            "WHERE A.IdLote = T.IdLote AND A.IdProduto = T.IdProduto AND %3 RETURNING 1), "
            "Cartao AS (UPDATE ProdutoLote AS P SET QtInLote = P.QtInLote + T.Devida - T.Abertura, CloseLote = %4 FROM Mudar AS T "
            "WHERE P.IdLote = T.IdLote AND P.IdProduto = T.IdProduto RETURNING 1) "
            // The warehouse rows: the opening leaves the one it was in and goes into the one it
            // moves to (the same row when it stays), as one change per row.
            "INSERT INTO ArmazemLote (IdLote, IdProduto, IdArmazem, QtInLote, QtOutLote, QtDevLote, Registo, ControloData, "
            "ControloUser) SELECT IdLote, IdProduto, IdArmazem, SUM(Qt), 0, 0, CAST(%5 AS DATE), CAST(%5 AS DATE), 'SYS' "
            "FROM (SELECT IdLote, IdProduto, De AS IdArmazem, -Abertura AS Qt FROM Mudar UNION ALL "
            "SELECT IdLote, IdProduto, Para, Devida FROM Mudar) AS X GROUP BY IdLote, IdProduto, IdArmazem "
            "ON CONFLICT (IdLote, IdProduto, IdArmazem) DO UPDATE SET QtInLote = ArmazemLote.QtInLote + EXCLUDED.QtInLote")
            .arg(LotesDoPosto(chave), posto, AberturaDoPosto(posto), fecho, hoje));
    // A warehouse row an opening left with nothing, where the lot's ledger has no row.
    AdoImp.execute(QStringLiteral("DELETE FROM ArmazemLote AS W USING (%1) AS L WHERE L.IdLote = W.IdLote AND L.IdProduto = W.IdProduto "
                                  "AND W.QtInLote = 0 AND W.QtOutLote = 0 AND W.QtDevLote = 0 "
                                  "AND NOT EXISTS (SELECT 1 FROM MovimentoLote AS M WHERE M.IdLote = W.IdLote AND M.IdProduto = W.IdProduto "
                                  "AND M.IdArmazem = W.IdArmazem)")
                       .arg(LotesDoPosto(chave)));
    t.commit();
}

}  // namespace exchange

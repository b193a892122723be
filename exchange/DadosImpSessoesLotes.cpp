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

}  // namespace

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

void DadosImp::InserirLotesPosto(const QString& chave, const QString& codigo) {
    // A new lot starts with what it received at the post and nothing out: its exits and returns
    // are brought by the posting of the documents that made them, each into the lot's ledger,
    // so the post's own out and returned quantities would count them twice. A lot of a product
    // the head office lacks does not go in: every document naming it waits for the product, and
    // the import made once the product exists brings the lot with them. What a lot received is
    // received in a warehouse of the head office where a line the run is to post moves it: the
    // file's first line of the lot in a closed document whose warehouse is central, else the
    // file's first such line of any lot, else the company's first warehouse (where a document
    // without one posts), so that its sales there post like any other; after the posting the
    // entry follows the lot's first posted line when none of its posted lines is in that
    // warehouse (AcertarEntradasLotesPosto). The ledger holds it as the lot's opening entry (an
    // internal entry of no document line), so that the lot's card and its ledger agree. Open
    // until its postings close it. One statement: the lots, their warehouse rows and their
    // ledger go in together (each part of it runs whole, whether the last one reads it or not).
    // The first line of every lot is found at once, by the lot's code and product (two post lots
    // of one code and product are one central lot), so the work grows with the file's lines and
    // lots, not with their product.
    const QString hoje = MotorSQL(AdoImp).DataServidor();
    AdoImp.execute(
        QStringLiteral(
            "WITH Novos AS (INSERT INTO ProdutoLote (IdProduto, CodLote, DtLote, DtValLote, QtInLote, QtOutLote, QtDevLote, "
            "CloseLote, IdEntidade, Registo, ControloData, ControloUser) "
            "SELECT DISTINCT ON (%2, O.IdProduto) O.IdProduto, %2, CAST(O.DtLote AS timestamp), "
            "CAST(O.DtValLote AS timestamp), COALESCE(O.QtInLote, 0), 0, 0, 0, O.IdEntidade, "
            "CAST(O.Registo AS timestamp), CAST(O.ControloData AS timestamp), O.ControloUser "
            "FROM Tmp_ProdutoLote AS O WHERE O.IdLote < 0 "
            "AND NOT EXISTS (SELECT 1 FROM ProdutoLote AS D WHERE %1) "
            "AND EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = O.IdProduto) "
            "ORDER BY %2, O.IdProduto, O.IdLote DESC "
            "RETURNING IdLote, IdProduto, CodLote, QtInLote), "
            // The file's lines the run is to post: of a closed document, in a central warehouse.
            "Postaveis AS (SELECT L.IdLinhaDoc, L.IdLote, L.IdArmazemLinhaDoc AS IdArmazem FROM Tmp_LinhaDocumento AS L "
            "INNER JOIN Tmp_Documento AS DT ON DT.IdDocumento = L.IdDocumento "
            "INNER JOIN Armazem AS A ON A.IdArmazem = L.IdArmazemLinhaDoc WHERE DT.Facturado = 1), "
            "Primeiras AS (SELECT DISTINCT ON (K.CodLote, K.IdProduto) K.CodLote, K.IdProduto, L.IdArmazem "
            "FROM (SELECT %2 AS CodLote, O.IdProduto, O.IdLote FROM Tmp_ProdutoLote AS O) AS K "
            "INNER JOIN Postaveis AS L ON L.IdLote = K.IdLote "
            "ORDER BY K.CodLote, K.IdProduto, L.IdLinhaDoc), "
            "Entradas AS (SELECT D.IdLote, D.IdProduto, D.QtInLote, COALESCE(P.IdArmazem, "
            "(SELECT L.IdArmazem FROM Postaveis AS L ORDER BY L.IdLinhaDoc LIMIT 1), "
            "(SELECT A.IdArmazem FROM Armazem AS A ORDER BY A.CodArmazem LIMIT 1), 0) AS IdArmazem "
            "FROM Novos AS D LEFT JOIN Primeiras AS P ON D.CodLote = P.CodLote AND D.IdProduto = P.IdProduto), "
            "Armazens AS (INSERT INTO ArmazemLote (IdLote, IdProduto, IdArmazem, QtInLote, QtOutLote, QtDevLote, "
            "Registo, ControloData, ControloUser) SELECT IdLote, IdProduto, IdArmazem, QtInLote, 0, 0, "
            "CAST(%3 AS DATE), CAST(%3 AS DATE), 'SYS' FROM Entradas) "
            "INSERT INTO MovimentoLote (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, OpMovLT, ControloData, Registo, "
            "ControloUser) SELECT 0, IdLote, IdProduto, IdArmazem, QtInLote, 7, %3, %3, %4 FROM Entradas "
            "WHERE QtInLote <> 0")
            .arg(chave, codigo, hoje, KV2004RotinasBase::TextoSQL(UserFact().CODIGO)));
}

void DadosImp::AcertarEntradasLotesPosto() {
    // The lot's row at the post counts in what it received the entries the post's documents
    // made, and the posting of those documents puts each into the lot again. The opening entry
    // is therefore what no document of this post brought; recomputed from the ledger after
    // every posting, so documents posted by a later run (or a run that stopped) keep it right.
    if (!TemLotes) return;
    const QString chave =
        QStringLiteral("D.CodLote = %1 AND D.IdProduto = O.IdProduto").arg(interno::CodigoGuardado(QStringLiteral("O.CodLote")));
    const QString fecho = Config().LotesClose ? clsMoveStock::RegraFechoLote(QStringLiteral("(P.QtInLote + T.Devida - T.Abertura)"),
                                                                             QStringLiteral("P.QtOutLote"), QStringLiteral("P.QtDevLote"))
                                              : QStringLiteral("P.CloseLote");
    platform::Transaction t(AdoImp);
    // The opening entry follows the lot's first posted line (by its line) when none of the lot's
    // posted lines is in the warehouse that received it: the line it was received by did not
    // post (its document waits), and the lot's sales are elsewhere. Its ledger row and what its
    // warehouse row held go to the warehouse row of that line, which its posting made; the
    // warehouse row left with nothing goes. One pass over the ledger for every lot.
    AdoImp.execute(
        QStringLiteral(
            "WITH Lotes AS (SELECT DISTINCT D.IdLote, D.IdProduto FROM Tmp_ProdutoLote AS O INNER JOIN ProdutoLote AS D ON %1 "
            "WHERE O.IdLote < 0), "
            "Postados AS (SELECT M.IdLote, M.IdProduto, M.IdArmazem, M.IdLinhaDoc FROM MovimentoLote AS M "
            "WHERE M.IdLinhaDoc > 0 AND M.IdLote IN (SELECT IdLote FROM Lotes)), "
            "Primeiro AS (SELECT DISTINCT ON (IdLote, IdProduto) IdLote, IdProduto, IdArmazem FROM Postados "
            "ORDER BY IdLote, IdProduto, IdLinhaDoc), "
            "Mover AS (SELECT A.IdLote, A.IdProduto, A.IdArmazem AS De, F.IdArmazem AS Para FROM Lotes AS L "
            "INNER JOIN MovimentoLote AS A ON A.IdLote = L.IdLote AND A.IdProduto = L.IdProduto AND A.IdLinhaDoc = 0 "
            "AND A.OpMovLT = 7 INNER JOIN Primeiro AS F ON F.IdLote = L.IdLote AND F.IdProduto = L.IdProduto "
            "WHERE NOT EXISTS (SELECT 1 FROM Postados AS P WHERE P.IdLote = A.IdLote AND P.IdProduto = A.IdProduto "
            "AND P.IdArmazem = A.IdArmazem) AND EXISTS (SELECT 1 FROM ArmazemLote AS W WHERE W.IdLote = A.IdLote "
            "AND W.IdProduto = A.IdProduto AND W.IdArmazem = F.IdArmazem)), "
            "Livro AS (UPDATE MovimentoLote AS M SET IdArmazem = V.Para FROM Mover AS V WHERE M.IdLote = V.IdLote "
            "AND M.IdProduto = V.IdProduto AND M.IdLinhaDoc = 0 AND M.OpMovLT = 7 RETURNING 1), "
            "Somar AS (UPDATE ArmazemLote AS W SET QtInLote = W.QtInLote + X.QtInLote, QtOutLote = W.QtOutLote + X.QtOutLote, "
            "QtDevLote = W.QtDevLote + X.QtDevLote FROM Mover AS V INNER JOIN ArmazemLote AS X ON X.IdLote = V.IdLote "
            "AND X.IdProduto = V.IdProduto AND X.IdArmazem = V.De WHERE W.IdLote = V.IdLote AND W.IdProduto = V.IdProduto "
            "AND W.IdArmazem = V.Para RETURNING 1) "
            "DELETE FROM ArmazemLote AS W USING Mover AS V WHERE W.IdLote = V.IdLote AND W.IdProduto = V.IdProduto "
            "AND W.IdArmazem = V.De")
            .arg(chave));
    AdoImp.execute(
        QStringLiteral(
            "WITH Lotes AS (SELECT DISTINCT ON (D.IdLote) D.IdLote, D.IdProduto, COALESCE(O.QtInLote, 0) AS Recebido "
            "FROM Tmp_ProdutoLote AS O INNER JOIN ProdutoLote AS D ON %1 WHERE O.IdLote < 0 ORDER BY D.IdLote, O.IdLote DESC), "
            // What the post's documents brought into each lot, summed in one pass over the ledger:
            // summed lot by lot, the ledger (not indexed by lot) was read once per lot.
            "Trazido AS (SELECT M.IdLote, M.IdProduto, SUM(M.QtMovLT) AS Qt FROM MovimentoLote AS M "
            "INNER JOIN LinhaDocumento AS LD ON LD.IdLinhaDoc = M.IdLinhaDoc WHERE M.IdLinhaDoc > 0 "
            "AND M.OpMovLT IN (4, 7) AND COALESCE(LD.CodPosto, '') = %2 AND M.IdLote IN (SELECT IdLote FROM Lotes) "
            "GROUP BY M.IdLote, M.IdProduto), "
            "Alvo AS (SELECT L.IdLote, L.IdProduto, A.IdArmazem, A.QtMovLT AS Abertura, "
            "GREATEST(L.Recebido - COALESCE(E.Qt, 0), 0) AS Devida "
            "FROM Lotes AS L INNER JOIN MovimentoLote AS A ON A.IdLote = L.IdLote AND A.IdProduto = L.IdProduto "
            "AND A.IdLinhaDoc = 0 AND A.OpMovLT = 7 "
            "LEFT JOIN Trazido AS E ON E.IdLote = L.IdLote AND E.IdProduto = L.IdProduto), "
            "Livro AS (UPDATE MovimentoLote AS M SET QtMovLT = T.Devida FROM Alvo AS T WHERE M.IdLote = T.IdLote "
            "AND M.IdProduto = T.IdProduto AND M.IdLinhaDoc = 0 AND M.OpMovLT = 7 AND T.Abertura <> T.Devida RETURNING 1), "
            "Armazens AS (UPDATE ArmazemLote AS W SET QtInLote = W.QtInLote + T.Devida - T.Abertura FROM Alvo AS T "
            "WHERE W.IdLote = T.IdLote AND W.IdProduto = T.IdProduto AND W.IdArmazem = T.IdArmazem AND T.Abertura <> T.Devida "
            "RETURNING 1) "
            "UPDATE ProdutoLote AS P SET QtInLote = P.QtInLote + T.Devida - T.Abertura, CloseLote = %3 FROM Alvo AS T "
            "WHERE P.IdLote = T.IdLote AND P.IdProduto = T.IdProduto AND T.Abertura <> T.Devida")
            .arg(chave, KV2004RotinasBase::TextoSQL(CodigoPosto), fecho));
    t.commit();
}

}  // namespace exchange

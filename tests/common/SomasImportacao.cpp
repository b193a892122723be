// The checks of what an import leaves: each a query whose rows break the rule, written as text.
#include "common/SomasImportacao.h"

#include "shell/KV2004RotinasBase.h"

#include <QStringList>

namespace testsupport {

namespace {

// The rows of sql, each as "o_que: v1|v2|..." (NULL as empty), each value read by its position:
// two columns of one name are two values.
void junta(QStringList& d, platform::Connection& cn, const char* o_que, const QString& sql) {
    for (const platform::Record& r : cn.select(sql)) {
        QStringList v;
        // A null stays visible as a gap: 12, NULL, 3 is written "12||3". In the outer joins below
        // this tells a row that one side lacks from a row that holds zero.
        for (int i = 0; i < r.count(); ++i) v << (r.value(i).isNull() ? QString() : r.value(i).toString());
        // The labels hold accented letters, so they are read as UTF-8.
        d << QString::fromUtf8(o_que) + QStringLiteral(": ") + v.join(QLatin1Char('|'));
    }
}

// A number of a post's file as the central money columns hold it.
QString valor(const QString& coluna) { return QStringLiteral("ROUND(CAST(COALESCE(%1, 0) AS numeric), 4)").arg(coluna); }

// Whether the company keeps stock per warehouse: else its stock is on the product cards alone.
bool guardaArmazens(platform::Connection& cn) {
    // MAX over an empty ConfigBase is null, which becomes 0 and so means no warehouses; only the
    // value 1 means yes.
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(TemArmazens), 0) FROM ConfigBase")).toInt() == 1;
}

// The central documents of the post that were posted (D), with their type (T): a FROM item.
QString postados(const QString& posto) {
    // The conditions stand in the ON clause so that callers can add further joins and a WHERE of
    // their own. Callers refer to the aliases D and T by name, so those must stay. Facturado = 1
    // leaves out the negative values that incoerencias reports as unfinished.
    return QStringLiteral("Documento AS D INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
                          "AND D.CodPosto = %1 AND D.Facturado = 1")
        .arg(KV2004RotinasBase::TextoSQL(posto));
}

}  // namespace

// Each check selects the rows that break a rule, so an empty result means that none was found. The
// checks look at the central tables of all posts together and need neither the import's Tmp_
// tables nor the file's lines, unlike several of the comparisons further down.
QString incoerencias(platform::Connection& c) {
    QStringList d;
    // A negative Facturado is a document left halfway; 0 and 1 both pass here.
    junta(d, c, "por acabar", QStringLiteral("SELECT IdDocumento, Facturado FROM Documento WHERE Facturado < 0"));
    junta(d, c, "linha sem cabeçalho",
          QStringLiteral("SELECT IdLinhaDoc FROM LinhaDocumento L WHERE NOT EXISTS "
                         "(SELECT 1 FROM Documento D WHERE D.IdDocumento = L.IdDocumento)"));
    // A post's line still waiting for its source (FlagLinhaDoc 1) holds the post's ids of it.
    junta(d, c, "origem perdida",
          QStringLiteral("SELECT IdLinhaDoc, IdLinOrigem FROM LinhaDocumento L WHERE L.IdLinOrigem > 0 "
                         "AND L.LinProcOrigem = 1 AND COALESCE(L.FlagLinhaDoc, 0) = 0 AND NOT EXISTS "
                         "(SELECT 1 FROM LinhaDocumento O WHERE O.IdLinhaDoc = L.IdLinOrigem)"));
    // Numbers are unique within a document type, so number 12 may stand once under each type.
    junta(d, c, "documento repetido",
          QStringLiteral("SELECT IdTipoDoc, NumDocumento FROM Documento GROUP BY IdTipoDoc, NumDocumento HAVING COUNT(*) > 1"));
    // The two tables are checked one at a time: a code may be in both Cliente and Entidade, but
    // not twice in one. The label is the same for both, so the line does not say which table it
    // came from.
    for (const char* t : {"Cliente", "Entidade"})
        junta(d, c, "código repetido",
              QStringLiteral("SELECT CodEntidade FROM %1 GROUP BY CodEntidade HAVING COUNT(*) > 1").arg(QLatin1String(t)));
    // The same lot code under two products is two lots, not a repetition; chaveLote names a lot by
    // the same pair.
    junta(d, c, "lote repetido",
          QStringLiteral("SELECT IdProduto, CodLote FROM ProdutoLote GROUP BY IdProduto, CodLote HAVING COUNT(*) > 1"));
    // The start is part of the grouping though it is not shown: the same register and sequence
    // with another start is another session.
    junta(d, c, "sessão repetida",
          QStringLiteral("SELECT IdCaixaSessao, NSeqSessao FROM Sessao GROUP BY IdCaixaSessao, NSeqSessao, DtIniSessao "
                         "HAVING COUNT(*) > 1"));
    // Movement ids are the post's own, so two posts may each bring an id 15; one post bringing it
    // twice is the error. Movements without a post id (IdMovOld null or 0) are not compared.
    junta(d, c, "movimento repetido",
          QStringLiteral("SELECT CodPosto, IdMovOld FROM MovimentoContaB WHERE IdMovOld > 0 GROUP BY CodPosto, IdMovOld "
                         "HAVING COUNT(*) > 1"));
    if (guardaArmazens(c)) {
        // Every warehouse card against the ledger rows of its warehouse. A ledger row of no
        // warehouse (a product line naming none) moves the product's card alone, unless the
        // posting moved a card of warehouse 0 with it (a batch's line, whose batch is kept per
        // warehouse): where that card is, it holds the product's rows of no warehouse.
        const QString razao = QStringLiteral("(SELECT IdProduto, COALESCE(IdArmazemMov, 0) AS IdArmazem, "
                                             "SUM(QtInMov - QtOutMov) AS Q FROM Movimento GROUP BY 1, 2)");
        // The full join also finds a card without ledger rows and ledger rows without a card, the
        // missing side counting as 0. A card of 10 against a ledger of 8 is listed. A ledger sum
        // for warehouse 0 with no such card is let through by the last condition, and the next
        // check adds it to the product instead.
        junta(d, c, "ficha <> razão",
              QStringLiteral("SELECT COALESCE(AP.IdProduto, M.IdProduto), COALESCE(AP.IdArmazem, M.IdArmazem), AP.QtStockProduto, M.Q "
                             "FROM ArmProd AP FULL JOIN %1 M ON M.IdProduto = AP.IdProduto AND M.IdArmazem = AP.IdArmazem "
                             "WHERE COALESCE(AP.QtStockProduto, 0) <> COALESCE(M.Q, 0) AND (AP.IdProduto IS NOT NULL OR M.IdArmazem <> 0)")
                  .arg(razao));
        // The product must hold the sum of its warehouse cards plus the ledger rows of no
        // warehouse that no card holds. With cards of 4 and 6 and 3 moved without a warehouse, it
        // must hold 13. Where a card of warehouse 0 exists, those 3 are already in the first sum,
        // and the NOT EXISTS keeps them from counting twice.
        junta(d, c, "produto <> armazéns",
              QStringLiteral("SELECT P.IdProduto, P.QtStockProduto, A.Q, S.Q FROM Produto P LEFT JOIN "
                             "(SELECT IdProduto, SUM(QtStockProduto) AS Q FROM ArmProd GROUP BY IdProduto) A "
                             "ON A.IdProduto = P.IdProduto LEFT JOIN (SELECT M.IdProduto, M.Q FROM %1 M WHERE M.IdArmazem = 0 "
                             "AND NOT EXISTS (SELECT 1 FROM ArmProd Z WHERE Z.IdProduto = M.IdProduto AND Z.IdArmazem = 0)) S "
                             "ON S.IdProduto = P.IdProduto WHERE P.QtStockProduto <> COALESCE(A.Q, 0) + COALESCE(S.Q, 0)")
                  .arg(razao));
    }
    // Holds with or without warehouses, so it stands outside the condition. The full join also
    // lists a ledger balance whose product has no card.
    junta(d, c, "produto <> razão",
          QStringLiteral("SELECT P.IdProduto, P.QtStockProduto, M.Q FROM Produto P FULL JOIN "
                         "(SELECT IdProduto, SUM(QtInMov - QtOutMov) AS Q FROM Movimento GROUP BY IdProduto) M "
                         "ON M.IdProduto = P.IdProduto WHERE COALESCE(P.QtStockProduto, 0) <> COALESCE(M.Q, 0)"));
    // Debit and credit are compared one by one, not as a balance: an account holding 110 and 50
    // against movements of 100 and 40 is listed, though both balances are 60. Movements with
    // PendenteMov set are not part of these totals.
    junta(d, c, "conta <> movimentos",
          QStringLiteral("SELECT C.IdContaB, C.AcumDebContaB, C.AcumCreContaB, M.D, M.C FROM Contabanco C LEFT JOIN "
                         "(SELECT IdMovConta, SUM(DebMovConta) AS D, SUM(CreMovConta) AS C FROM MovimentoContaB "
                         "WHERE COALESCE(PendenteMov, 0) = 0 GROUP BY IdMovConta) M ON M.IdMovConta = C.IdContaB "
                         "WHERE C.AcumDebContaB <> COALESCE(M.D, 0) OR C.AcumCreContaB <> COALESCE(M.C, 0)"));
    // Empty when no check found a row.
    return d.join(QLatin1Char('\n'));
}

// Compares the stock cards with what the file's quantities add up to. linhasFicheiro goes into the
// SQL as it stands, as the name of a table with the file's lines, and those are matched to central
// lines through IdLinhaDocOld. The cards are compared whole, not by how much they changed, so
// stock that came from elsewhere shows as a difference. File lines that name a source line
// (LinProcOrigem 1 with IdLinOrigem above 0) add nothing to the expected stock.
QString stockDiferenteDoFicheiro(platform::Connection& cn, const QString& posto, const QString& linhasFicheiro) {
    // The file's lines of the posted documents whose type moves quantities, with the file's
    // product, warehouse and quantity.
    const QString linhas = QStringLiteral(
                               "FROM %1 AND T.MovStockDoc = 1 AND T.ActQuantDoc = 1 "
                               "INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento AND L.CodPosto = D.CodPosto "
                               "INNER JOIN %2 AS F ON F.IdLinhaDoc = L.IdLinhaDocOld "
                               "WHERE F.IdProduto > 0 AND NOT (COALESCE(F.LinProcOrigem, 0) = 1 AND COALESCE(F.IdLinOrigem, 0) > 0)")
                               .arg(postados(posto), linhasFicheiro);
    // A type with TipoMovDoc 1 takes stock out and the others put it in: lines of 10 in and 3 out
    // expect a card of 7. Each quantity is rounded to 4 places before the sum, so three lines of
    // 0.33333 expect 0.9999, not 1.0000.
    QStringList d;
    // Per product, the product's card: a transfer moves none; a line naming no warehouse moves the
    // card alone.
    junta(d, cn, "stock <> ficheiro",
          QStringLiteral("WITH Esperado AS (SELECT F.IdProduto, SUM(CASE WHEN T.TipoStockDoc = 4 THEN 0 "
                         "WHEN T.TipoMovDoc = 1 THEN -%1 ELSE %1 END) AS Q %2 GROUP BY F.IdProduto) "
                         "SELECT COALESCE(E.IdProduto, P.IdProduto) AS produto, E.Q AS ficheiro, P.QtStockProduto AS cartao "
                         "FROM Esperado AS E FULL JOIN Produto AS P ON P.IdProduto = E.IdProduto "
                         "WHERE COALESCE(E.Q, 0) <> COALESCE(P.QtStockProduto, 0) ORDER BY 1")
              .arg(valor(QStringLiteral("F.QuantLinhaDoc")), linhas));
    // Without stock per warehouse there are no warehouse cards to compare, and the product
    // differences are the whole answer.
    if (!guardaArmazens(cn)) return d.join(QLatin1Char('\n'));
    // A transfer counts twice here: 5 moved from warehouse 1 to 2 gives -5 for the line's
    // warehouse and +5 for the document's entity, which is the destination. UNION ALL is needed
    // because a plain UNION would merge two equal lines into one and lose a quantity. Both halves
    // add their condition with AND, so the text in linhas must end inside its WHERE clause.
    junta(d, cn, "stock <> ficheiro",
          QStringLiteral("WITH Ficheiro AS (SELECT F.IdProduto, F.IdArmazemLinhaDoc AS IdArmazem, "
                         "CASE WHEN T.TipoStockDoc = 4 OR T.TipoMovDoc = 1 THEN -%1 ELSE %1 END AS Q %2 "
                         "AND COALESCE(F.IdArmazemLinhaDoc, 0) > 0 "
                         "UNION ALL SELECT F.IdProduto, D.IdEntidade, %1 %2 AND T.TipoStockDoc = 4), "
                         "Esperado AS (SELECT IdProduto, IdArmazem, SUM(Q) AS Q FROM Ficheiro GROUP BY IdProduto, IdArmazem) "
                         "SELECT COALESCE(E.IdProduto, A.IdProduto) AS produto, COALESCE(E.IdArmazem, A.IdArmazem) AS armazem, "
                         "E.Q AS ficheiro, A.QtStockProduto AS cartao FROM Esperado AS E FULL JOIN ArmProd AS A "
                         "ON A.IdProduto = E.IdProduto AND A.IdArmazem = E.IdArmazem "
                         "WHERE COALESCE(E.Q, 0) <> COALESCE(A.QtStockProduto, 0) ORDER BY 1, 2")
              .arg(valor(QStringLiteral("F.QuantLinhaDoc")), linhas));
    return d.join(QLatin1Char('\n'));
}

// Works on the post's documents as they stand centrally; in spite of the label it reads no table
// of the file.
QString saldosDiferentesDoFicheiro(platform::Connection& cn, const QString& posto) {
    QStringList d;
    // A type with TipoCCDoc 1 adds the document's total to the customer's balance and one with 2
    // takes it off: totals of 120 and 20 expect 100. Customers alone are compared
    // (TipoDestDocumento 1). The whole balance counts, so a customer with no such documents must
    // stand at 0, and amounts from another post show as a difference.
    junta(d, cn, "saldo <> ficheiro",
          QStringLiteral("WITH Esperado AS (SELECT D.IdEntidade, SUM(CASE WHEN T.TipoCCDoc = 1 THEN %2 ELSE -%2 END) AS Saldo "
                         "FROM %1 WHERE T.TipoCCDoc IN (1, 2) AND D.TipoDestDocumento = 1 AND D.IdEntidade > 0 "
                         "GROUP BY D.IdEntidade) "
                         "SELECT C.CodEntidade, E.Saldo AS ficheiro, C.AcDebitoEntidade - C.AcCreditoEntidade AS saldo "
                         "FROM Cliente AS C FULL JOIN Esperado AS E ON E.IdEntidade = C.IdEntidade "
                         "WHERE COALESCE(E.Saldo, 0) <> COALESCE(C.AcDebitoEntidade - C.AcCreditoEntidade, 0) ORDER BY 1")
              .arg(postados(posto), valor(QStringLiteral("D.TotDoc"))));
    // An entry is the document's own entity's: a customer's or entity's with the same id is
    // someone else.
    junta(d, cn, "entrada de outra entidade",
          QStringLiteral("SELECT D.TxtNumDocumento, D.TipoDestDocumento, C.TipoEntidadeCC, C.IdEntidade FROM %1 "
                         "INNER JOIN CCorrente AS C ON C.IdDocumento = D.IdDocumento "
                         "WHERE C.TipoEntidadeCC <> D.TipoDestDocumento OR C.IdEntidade <> D.IdEntidade ORDER BY 1")
              .arg(postados(posto)));
    return d.join(QLatin1Char('\n'));
}

// Reads the file's movements from Tmp_MovimentoContaB, so it must run while that table still holds
// the file in question. Both queries below extend the text in chegam with AND; its outer
// parentheses keep the OR inside from taking those conditions in.
QString contasDiferentesDoFicheiro(platform::Connection& cn, const QString& posto) {
    // The file's movements that must arrive: those of no document, and the payments of the
    // documents posted whose type moves cash (the payment of a type that makes no treasury
    // movement has no place in the central treasury).
    const QString chegam = QStringLiteral(
                               "FROM Tmp_MovimentoContaB AS F WHERE (COALESCE(F.IdMovCC, 0) = 0 OR EXISTS (SELECT 1 FROM %1 "
                               "WHERE D.IdDocumentoOld = F.IdMovCC AND T.FazMovTesDoc = 1))")
                               .arg(postados(posto));
    QStringList d;
    // Compares net amounts: movements of 80 in debit and 30 in credit expect an account at 50.
    // Pending movements are left out, as in the account check of incoerencias. The account's whole
    // balance is compared, so an amount it held before the import shows as a difference, and an
    // account the file does not touch must stand at 0.
    junta(d, cn, "conta <> ficheiro",
          QStringLiteral("WITH Esperado AS (SELECT F.IdMovConta, SUM(%2 - %3) AS Saldo %1 AND COALESCE(F.PendenteMov, 0) = 0 "
                         "GROUP BY F.IdMovConta) "
                         "SELECT C.IdContaB, E.Saldo AS ficheiro, C.AcumDebContaB - C.AcumCreContaB AS conta FROM Contabanco AS C "
                         "FULL JOIN Esperado AS E ON E.IdMovConta = C.IdContaB "
                         "WHERE COALESCE(E.Saldo, 0) <> COALESCE(C.AcumDebContaB - C.AcumCreContaB, 0) ORDER BY 1")
              .arg(chegam, valor(QStringLiteral("F.DebMovConta")), valor(QStringLiteral("F.CreMovConta"))));
    // Pending movements count here, since they must arrive as well. The column n tells the two
    // failures apart: 0 for a movement that never arrived, 2 or more for one that arrived
    // repeatedly. The count goes by the post's id alone, whichever post the central row names.
    junta(d, cn, "movimento do ficheiro não central uma vez",
          QStringLiteral("SELECT F.IdMovBanco, (SELECT COUNT(*) FROM MovimentoContaB AS M WHERE M.IdMovOld = F.IdMovBanco) AS n "
                         "%1 AND (SELECT COUNT(*) FROM MovimentoContaB AS M WHERE M.IdMovOld = F.IdMovBanco) <> 1 ORDER BY 1")
              .arg(chegam));
    return d.join(QLatin1Char('\n'));
}

// Keeps the session ids of the post's file for sessoesDesligadas, which reads the three Ficheiro_
// tables. Call it while the Tmp_ tables hold the file, and before that check.
void guardaSessoesDoFicheiro(platform::Connection& cn, const QString& posto) {
    const QString p = KV2004RotinasBase::TextoSQL(posto);
    // This table outlives the call and gathers the sessions of all files and posts, because a
    // later file may refer to a session that an earlier one carried. The INSERT below names no
    // columns, so it depends on the column order given here.
    cn.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Ficheiro_Sessao (CodPosto text, IdSessao integer, IdCaixaSessao integer, "
                              "NSeqSessao integer, DtIniSessao timestamp)"));
    // Clears this post's rows for the ids about to be inserted, so reading a file again replaces
    // them instead of doubling them. Sessions from its earlier files that are absent from this one
    // stay.
    cn.execute(QStringLiteral("DELETE FROM Ficheiro_Sessao WHERE CodPosto = %1 AND IdSessao IN (SELECT IdSessao FROM Tmp_Sessao)").arg(p));
    // The start as the import reads it: a timestamp to the second, whatever the file gave.
    cn.execute(QStringLiteral("INSERT INTO Ficheiro_Sessao SELECT %1, IdSessao, IdCaixaSessao, NSeqSessao, "
                              "DATE_TRUNC('second', CAST(NULLIF(TRIM(CAST(DtIniSessao AS text)), '') AS timestamp)) FROM Tmp_Sessao")
                   .arg(p));
    // Unlike the sessions, the links of documents and movements are made anew on each call. They
    // describe the last file alone, so sessoesDesligadas judges that file's documents and
    // movements and no older ones.
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Ficheiro_SessaoDocumento"));
    cn.execute(QStringLiteral("CREATE TABLE Ficheiro_SessaoDocumento AS SELECT IdDocumento, IdSessao FROM Tmp_Documento"));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Ficheiro_SessaoMovimento"));
    cn.execute(QStringLiteral("CREATE TABLE Ficheiro_SessaoMovimento AS SELECT IdMovBanco, IdSessao FROM Tmp_MovimentoContaB"));
}

// Needs the tables that guardaSessoesDoFicheiro fills. The first two checks concern the given
// post; the last two look at all central sessions.
QString sessoesDesligadas(platform::Connection& cn, const QString& posto) {
    // The central session of a post's session id: the one with the natural key (register,
    // sequence, start) of the post's session row of that id, as this file or an earlier one of
    // the post carried it; none when no file carried it. Never a central id that merely equals
    // the post's.
    const QString daSessao = QStringLiteral(
        "COALESCE((SELECT MIN(S.IdSessao) FROM Sessao AS S INNER JOIN Ficheiro_Sessao AS K ON K.IdCaixaSessao = S.IdCaixaSessao "
        "AND K.NSeqSessao = S.NSeqSessao AND K.DtIniSessao = S.DtIniSessao WHERE K.CodPosto = %1 AND K.IdSessao = %2), 0)")
        .arg(KV2004RotinasBase::TextoSQL(posto));
    // The post's code has taken the place of %1 in daSessao, and %2 is still open. Each query
    // below fills it with its own column for the post's session id, so one text serves both
    // documents and movements.
    QStringList d;
    // Only documents that had a session in the file are judged. If the post's session has no
    // central match the expected value is 0, so a document pointing at some session anyway is
    // listed. The line shows the central, the expected and the post's own id side by side.
    junta(d, cn, "documento fora da sessão",
          QStringLiteral("SELECT D.TxtNumDocumento, D.IdSessao AS central, %2 AS esperada, FD.IdSessao AS no_posto FROM %1 "
                         "INNER JOIN Ficheiro_SessaoDocumento AS FD ON FD.IdDocumento = D.IdDocumentoOld "
                         "WHERE COALESCE(FD.IdSessao, 0) > 0 AND COALESCE(D.IdSessao, 0) <> %2 ORDER BY 1")
              .arg(postados(posto), QString(daSessao).arg(QStringLiteral("FD.IdSessao"))));
    // The same rule for treasury movements. CodPosto is part of the join because another post may
    // have used the same movement id.
    junta(d, cn, "movimento fora da sessão",
          QStringLiteral("SELECT F.IdMovBanco, M.IdSessao AS central, %2 AS esperada, F.IdSessao AS no_posto FROM Ficheiro_SessaoMovimento AS F "
                         "INNER JOIN MovimentoContaB AS M ON M.IdMovOld = F.IdMovBanco AND M.CodPosto = %1 "
                         "WHERE COALESCE(F.IdSessao, 0) > 0 AND COALESCE(M.IdSessao, 0) <> %2 ORDER BY 1")
              .arg(KV2004RotinasBase::TextoSQL(posto), QString(daSessao).arg(QStringLiteral("F.IdSessao"))));
    // Pending movements are included here, unlike in the account check. The closing amount is
    // judged for closed sessions alone (StatusSessao 1): with 150 in debit and 30 in credit it
    // must be 120. A session without movements must hold zeros.
    junta(d, cn, "sessão <> movimentos",
          QStringLiteral("SELECT S.IdSessao, S.DebitoSessao, S.CreditoSessao, S.FechoSessao, M.D, M.C FROM Sessao AS S "
                         "LEFT JOIN (SELECT IdSessao, SUM(DebMovConta) AS D, SUM(CreMovConta) AS C FROM MovimentoContaB "
                         "GROUP BY IdSessao) AS M ON M.IdSessao = S.IdSessao "
                         "WHERE COALESCE(S.DebitoSessao, 0) <> COALESCE(M.D, 0) OR COALESCE(S.CreditoSessao, 0) <> COALESCE(M.C, 0) "
                         "OR (S.StatusSessao = 1 AND COALESCE(S.FechoSessao, 0) <> COALESCE(M.D, 0) - COALESCE(M.C, 0)) ORDER BY 1"));
    // IdFechoSessao is a central movement id, so it is looked up in IdMovBanco and not in
    // IdMovOld. A closed session with 0 there names no closing movement and passes.
    junta(d, cn, "fecho sem movimento",
          QStringLiteral("SELECT S.IdSessao, S.IdFechoSessao FROM Sessao AS S WHERE S.StatusSessao = 1 AND S.IdFechoSessao > 0 "
                         "AND NOT EXISTS (SELECT 1 FROM MovimentoContaB AS M WHERE M.IdMovBanco = S.IdFechoSessao) ORDER BY 1"));
    return d.join(QLatin1Char('\n'));
}

// Compares each lot's card first with the lot ledger, then with the sum of its warehouse rows.
QString lotesIncoerentes(platform::Connection& cn) {
    QStringList d;
    // The operation decides which total a ledger row goes to: 4 and 7 to the entries, 1 and 6 to
    // the exits, 5 and 8 to the returns. Operation 2 lowers the exits instead of raising the
    // entries, so 10 under operation 1 and 3 under 2 expect QtOutLote 7. Transfers (9 and -9) fall
    // to 0, since they leave the lot's card alone.
    junta(d, cn, "lote <> razão",
          QStringLiteral("SELECT P.IdLote, P.QtInLote, P.QtOutLote, P.QtDevLote, M.Entrada, M.Saida, M.Devolucao "
                         "FROM ProdutoLote AS P LEFT JOIN (SELECT IdLote, IdProduto, "
                         "SUM(CASE WHEN OpMovLT IN (4, 7) THEN QtMovLT ELSE 0 END) AS Entrada, "
                         "SUM(CASE WHEN OpMovLT IN (1, 6) THEN QtMovLT WHEN OpMovLT = 2 THEN -QtMovLT ELSE 0 END) AS Saida, "
                         "SUM(CASE WHEN OpMovLT IN (5, 8) THEN QtMovLT ELSE 0 END) AS Devolucao FROM MovimentoLote "
                         "GROUP BY IdLote, IdProduto) AS M ON M.IdLote = P.IdLote AND M.IdProduto = P.IdProduto "
                         "WHERE P.QtInLote <> COALESCE(M.Entrada, 0) OR P.QtOutLote <> COALESCE(M.Saida, 0) "
                         "OR P.QtDevLote <> COALESCE(M.Devolucao, 0) ORDER BY 1"));
    // Balances are compared here, not the three columns. A transfer of 4 raises the entries of one
    // warehouse and the exits of the other, so the column sums differ from the card's while the
    // balance stays the same.
    junta(d, cn, "lote <> armazéns",
          QStringLiteral("SELECT P.IdLote, P.QtInLote - P.QtOutLote - P.QtDevLote, A.Saldo FROM ProdutoLote AS P "
                         "LEFT JOIN (SELECT IdLote, IdProduto, SUM(QtInLote - QtOutLote - QtDevLote) AS Saldo FROM ArmazemLote "
                         "GROUP BY IdLote, IdProduto) AS A ON A.IdLote = P.IdLote AND A.IdProduto = P.IdProduto "
                         "WHERE P.QtInLote - P.QtOutLote - P.QtDevLote <> COALESCE(A.Saldo, 0) ORDER BY 1"));
    return d.join(QLatin1Char('\n'));
}

// Checks where lots are kept: that their products and warehouses exist centrally, and that each
// warehouse row agrees with the ledger rows of that same warehouse.
QString lotesForaDoLugar(platform::Connection& cn) {
    QStringList d;
    // Both conditions refer to the outer table as X, so a query that uses them must give its table
    // that alias.
    const QString semProduto = QStringLiteral("NOT EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = X.IdProduto)");
    const QString semArmazem = QStringLiteral("NOT EXISTS (SELECT 1 FROM Armazem AS W WHERE W.IdArmazem = X.IdArmazem)");
    junta(d, cn, "lote de um produto que a sede não tem",
          QStringLiteral("SELECT X.IdLote, X.IdProduto FROM ProdutoLote AS X WHERE %1 ORDER BY 1").arg(semProduto));
    // Warehouse 0 is where the stock posting puts what a lot line naming no warehouse moves: a
    // ledger row of such a line, and the lot's row of warehouse 0 that such rows add up to.
    const std::pair<const char*, QString> semLugar[] = {
        {"ArmazemLote", QStringLiteral("EXISTS (SELECT 1 FROM MovimentoLote AS M WHERE M.IdLote = X.IdLote AND M.IdArmazem = 0)")},
        {"MovimentoLote", QStringLiteral("EXISTS (SELECT 1 FROM LinhaDocumento AS L WHERE L.IdLinhaDoc = X.IdLinhaDoc "
                                         "AND COALESCE(L.IdArmazemLinhaDoc, 0) = 0)")}};
    // A row is listed when its product is missing, or when its warehouse is missing and the
    // exception for warehouse 0 does not cover it. Warehouse 0 alone is no excuse: the row must
    // also meet its table's own condition from semLugar. A row that fails on both counts still
    // gives one line.
    for (const auto& [t, zero] : semLugar)
        junta(d, cn, "linha de lote fora da sede",
              QStringLiteral("SELECT '%1', X.IdLote, X.IdProduto, X.IdArmazem FROM %1 AS X WHERE %2 OR (%3 AND NOT (X.IdArmazem = 0 AND %4)) "
                             "ORDER BY 2, 4")
                  .arg(QLatin1String(t), semProduto, semArmazem, zero));
    // A transfer's rows (9 into the destination, -9 out of the source) move the warehouses' rows
    // and not the lot's card.
    junta(d, cn, "armazém do lote <> razão",
          QStringLiteral("SELECT COALESCE(A.IdLote, M.IdLote), COALESCE(A.IdArmazem, M.IdArmazem), A.QtInLote, A.QtOutLote, "
                         "A.QtDevLote, M.Entrada, M.Saida, M.Devolucao FROM ArmazemLote AS A FULL JOIN (SELECT IdLote, IdProduto, "
                         "IdArmazem, SUM(CASE WHEN OpMovLT IN (4, 7, 9) THEN QtMovLT ELSE 0 END) AS Entrada, "
                         "SUM(CASE WHEN OpMovLT IN (1, 6, -9) THEN QtMovLT WHEN OpMovLT = 2 THEN -QtMovLT ELSE 0 END) AS Saida, "
                         "SUM(CASE WHEN OpMovLT IN (5, 8) THEN QtMovLT ELSE 0 END) AS Devolucao FROM MovimentoLote "
                         "GROUP BY IdLote, IdProduto, IdArmazem) AS M ON M.IdLote = A.IdLote AND M.IdProduto = A.IdProduto "
                         "AND M.IdArmazem = A.IdArmazem WHERE COALESCE(A.QtInLote, 0) <> COALESCE(M.Entrada, 0) "
                         "OR COALESCE(A.QtOutLote, 0) <> COALESCE(M.Saida, 0) OR COALESCE(A.QtDevLote, 0) <> COALESCE(M.Devolucao, 0) "
                         "ORDER BY 1, 2"));
    // An opening row is one of operation 7 without a document line. If the lot also has rows from
    // document lines, at least one must be in the opening's warehouse: an opening in 1 with all
    // the lines in 2 is listed. A lot with nothing but its opening passes.
    junta(d, cn, "abertura do lote longe das suas linhas",
          QStringLiteral("SELECT A.IdLote, A.IdArmazem FROM MovimentoLote AS A WHERE A.IdLinhaDoc = 0 AND A.OpMovLT = 7 "
                         "AND EXISTS (SELECT 1 FROM MovimentoLote AS M WHERE M.IdLote = A.IdLote AND M.IdLinhaDoc > 0) "
                         "AND NOT EXISTS (SELECT 1 FROM MovimentoLote AS M WHERE M.IdLote = A.IdLote AND M.IdLinhaDoc > 0 "
                         "AND M.IdArmazem = A.IdArmazem) ORDER BY 1"));
    return d.join(QLatin1Char('\n'));
}

// Gives an SQL subquery, not a value: id is the text of an expression from the query around it.
// Type code X and number 12 read "X 12", and an id that names no document reads null. The
// expression must not use the aliases DK or TK, which would then mean the rows of the subquery
// itself.
QString chaveDocumento(const QString& id) {
    return QStringLiteral("(SELECT TK.CodTipoDoc || ' ' || CAST(DK.NumDocumento AS text) FROM Documento AS DK "
                          "INNER JOIN TipoDocumento AS TK ON TK.IdTipoDoc = DK.IdTipoDoc WHERE DK.IdDocumento = %1)")
        .arg(id);
}

namespace {

// The natural keys the picture writes in place of central ids (%1: the id's expression).
QString chaveLinha(const QString& id) {
    return QStringLiteral("(SELECT %2 || '#' || COALESCE(LK.CodPosto, '') || '#' || CAST(COALESCE(LK.IdLinhaDocOld, LK.NumLinhaDoc) AS text) "
                          "FROM LinhaDocumento AS LK WHERE LK.IdLinhaDoc = %1)")
        .arg(id, chaveDocumento(QStringLiteral("LK.IdDocumento")));
}
// Register, sequence and start: the three columns that incoerencias takes to make a session
// unique.
QString chaveSessao(const QString& id) {
    return QStringLiteral("(SELECT CAST(SK.IdCaixaSessao AS text) || '/' || CAST(SK.NSeqSessao AS text) || '/' || "
                          "CAST(SK.DtIniSessao AS text) FROM Sessao AS SK WHERE SK.IdSessao = %1)")
        .arg(id);
}
// The product is part of the key because a lot code is unique within its product only.
QString chaveLote(const QString& id) {
    return QStringLiteral("(SELECT PK.CodLote || '/' || CAST(PK.IdProduto AS text) FROM ProdutoLote AS PK WHERE PK.IdLote = %1)")
        .arg(id);
}
// A party by its kind (1 customer, 0 internal entity; any other kind keeps its id: a warehouse, a
// production order, a work).
QString chaveEntidade(const QString& tipo, const QString& id) {
    // The kind must go along with the id, because the same id in Cliente and in Entidade is two
    // parties. A null kind matches neither test and keeps the id, cast to text so that it can
    // share a column with the codes.
    return QStringLiteral("(CASE WHEN %1 = 1 THEN (SELECT CK.CodEntidade FROM Cliente AS CK WHERE CK.IdEntidade = %2) "
                          "WHEN %1 = 0 THEN (SELECT EK.CodEntidade FROM Entidade AS EK WHERE EK.IdEntidade = %2) "
                          "ELSE CAST(%2 AS text) END)")
        .arg(tipo, id);
}
// A line's source: by its natural key (chave), or, while a post's line still waits for its
// source (FlagLinhaDoc 1), the post's id it holds (id), which names no central row.
QString origemDaLinha(const QString& chave, const QString& id) {
    // A waiting line with source 57 reads "no posto 57". The flag is read from alias X, so this
    // fits only a query that gives LinhaDocumento that name.
    return QStringLiteral("(CASE WHEN COALESCE(X.FlagLinhaDoc, 0) = 1 THEN 'no posto ' || CAST(%2 AS text) ELSE %1 END)").arg(chave, id);
}
QString chaveMovimento(const QString& id) {
    // Movement 15 of post P1 reads "P1#15". A missing post becomes an empty text, but a null
    // IdMovOld makes the whole key null.
    return QStringLiteral("(SELECT COALESCE(MK.CodPosto, '') || '#' || CAST(MK.IdMovOld AS text) FROM MovimentoContaB AS MK "
                          "WHERE MK.IdMovBanco = %1)")
        .arg(id);
}

}  // namespace

// Writes the tables an import touches with natural keys in place of the central ids it hands out,
// so two imports that number their rows differently can still give equal pictures. The result has
// the same form as that of retratoStock, and diferencasRetrato can compare two of them.
std::map<QString, QStringList> retratoImportacao(platform::Connection& cn) {
    // Products, warehouses, accounts and currencies are written by their ids as they are, so the
    // databases compared must agree on those. Documents, lines, sessions, lots and movements go
    // through the key functions above.
    const std::pair<const char*, QString> consultas[] = {
        {"Documento",
         QStringLiteral("SELECT %1 AS Documento, X.CodPosto, X.IdDocumentoOld, X.Facturado, X.ImportDoc, X.PrintDoc, "
                        "X.TipoDestDocumento, %2 AS Entidade, %3 AS Sessao, X.IdArmazemRef, X.IdMoedaDocumento, X.TotIli, "
                        "X.TotIva, X.TotDoc FROM Documento AS X")
             .arg(chaveDocumento(QStringLiteral("X.IdDocumento")),
                  chaveEntidade(QStringLiteral("X.TipoDestDocumento"), QStringLiteral("X.IdEntidade")),
                  chaveSessao(QStringLiteral("X.IdSessao")))},
        {"LinhaDocumento",
         QStringLiteral("SELECT %1 AS Linha, X.IdProduto, X.IdArmazemLinhaDoc, X.QuantLinhaDoc, X.QuantGastaLinhaDoc, "
                        "X.ProcLinhaDoc, X.LiquidoLinhaDoc, %2 AS Lote, X.LinProcOrigem, %3 AS Origem, %4 AS DocOrigem, "
                        "X.FlagLinhaDoc FROM LinhaDocumento AS X")
             .arg(chaveLinha(QStringLiteral("X.IdLinhaDoc")), chaveLote(QStringLiteral("X.IdLote")),
                  origemDaLinha(chaveLinha(QStringLiteral("X.IdLinOrigem")), QStringLiteral("X.IdLinOrigem")),
                  origemDaLinha(chaveDocumento(QStringLiteral("X.IdDocOrigem")), QStringLiteral("X.IdDocOrigem")))},
        {"Movimento",
         QStringLiteral("SELECT %1 AS Documento, %2 AS Linha, X.IdProduto, X.IdArmazemMov, X.TipoEntMov, %3 AS Entidade, "
                        "X.TipoOpMov, X.QtInMov, X.QtOutMov, X.PvpMov, %4 AS Lote FROM Movimento AS X")
             .arg(chaveDocumento(QStringLiteral("X.IdDocQtMov")), chaveLinha(QStringLiteral("X.IdLinDocQtMov")),
                  chaveEntidade(QStringLiteral("X.TipoEntMov"), QStringLiteral("X.IdEntidade")), chaveLote(QStringLiteral("X.IdLote")))},
        {"ArmProd",
         QStringLiteral("SELECT X.IdArmazem, X.IdProduto, X.QtStockProduto, X.QtResProduto, X.AcQtCompProduto, X.AcQtDevForProduto, "
                        "X.AcQtVendProduto, X.ValAcVendProduto, X.AcQtDevCliProduto, X.AcQtExiProduto, X.AcQtInProduto, "
                        "X.AcQtOutProduto FROM ArmProd AS X")},
        {"Produto",
         QStringLiteral("SELECT X.IdProduto, X.QtStockProduto, X.QtResProduto, X.AcQtCompProduto, X.AcQtDevForProduto, "
                        "X.AcQtVendProduto, X.ValAcVendProduto, X.AcQtDevCliProduto, X.AcQtExiProduto, X.AcQtInProduto, "
                        "X.AcQtOutProduto FROM Produto AS X")},
        {"CCorrente",
         QStringLiteral("SELECT %1 AS Documento, X.TipoEntidadeCC, %2 AS Entidade, X.SituacaoCC, X.TipoLancCC, X.ValorDebCC, "
                        "X.ValorCreCC, X.PagoDebCC, X.PagoCreCC, X.DatVencDocCC FROM CCorrente AS X")
             .arg(chaveDocumento(QStringLiteral("X.IdDocumento")),
                  chaveEntidade(QStringLiteral("X.TipoEntidadeCC"), QStringLiteral("X.IdEntidade")))},
        {"Cliente", QStringLiteral("SELECT X.CodEntidade, X.NomeEntidade, X.AcDebitoEntidade, X.AcCreditoEntidade FROM Cliente AS X")},
        {"Entidade", QStringLiteral("SELECT X.CodEntidade, X.NomeEntidade, X.AcDebitoEntidade, X.AcCreditoEntidade FROM Entidade AS X")},
        {"MovimentoContaB",
         QStringLiteral("SELECT %1 AS Movimento, X.IdMovConta, X.IdTipoMovInterno, X.DtMovConta, X.DebMovConta, X.CreMovConta, "
                        "X.PendenteMov, X.SituacaoMov, X.TotalMov, X.TrocoMov, %2 AS Sessao, "
                        "(SELECT %3 FROM CCorrente AS CC WHERE CC.IdCC = X.IdMovCC) AS Documento, %4 AS Associado, "
                        "%5 AS Referencia FROM MovimentoContaB AS X")
             .arg(chaveMovimento(QStringLiteral("X.IdMovBanco")), chaveSessao(QStringLiteral("X.IdSessao")),
                  chaveDocumento(QStringLiteral("CC.IdDocumento")), chaveMovimento(QStringLiteral("X.IdMovAss")),
                  chaveMovimento(QStringLiteral("X.IdMovRef")))},
        {"Sessao",
         QStringLiteral("SELECT %1 AS Sessao, X.StatusSessao, X.DebitoSessao, X.CreditoSessao, X.FechoSessao, %2 AS Fecho "
                        "FROM Sessao AS X")
             .arg(chaveSessao(QStringLiteral("X.IdSessao")), chaveMovimento(QStringLiteral("X.IdFechoSessao")))},
        {"Contabanco",
         QStringLiteral("SELECT X.IdContaB, X.AcumDebContaB, X.AcumCreContaB, X.AcumDebPendente, X.AcumCrePendente FROM Contabanco AS X")},
        {"ProdutoLote",
         QStringLiteral("SELECT X.CodLote, X.IdProduto, X.QtInLote, X.QtOutLote, X.QtDevLote, X.CloseLote FROM ProdutoLote AS X")},
        {"ArmazemLote",
         QStringLiteral("SELECT %1 AS Lote, X.IdArmazem, X.QtInLote, X.QtOutLote, X.QtDevLote FROM ArmazemLote AS X")
             .arg(chaveLote(QStringLiteral("X.IdLote")))},
        {"MovimentoLote",
         QStringLiteral("SELECT %1 AS Lote, X.IdArmazem, %2 AS Linha, X.CodPosto, X.OpMovLT, X.QtMovLT FROM MovimentoLote AS X")
             .arg(chaveLote(QStringLiteral("X.IdLote")), chaveLinha(QStringLiteral("X.IdLinhaDoc")))},
        {"SacoTes",
         QStringLiteral("SELECT %1 AS Documento, X.IdMovConta, X.TotalMov, %2 AS Sessao FROM SacoTes AS X")
             .arg(chaveDocumento(QStringLiteral("X.IdDocumento")), chaveSessao(QStringLiteral("X.IdSessao")))},
    };
    std::map<QString, QStringList> r;
    for (const auto& [tabela, sql] : consultas) {
        QStringList linhas;
        for (const platform::Record& rec : cn.select(sql)) {
            QStringList v;
            // Values are read by column name here, where junta reads them by position, so each
            // query must give its columns different names; the keys get theirs with AS.
            for (int i = 0; i < rec.count(); ++i) v << rec.name(i) + QLatin1Char('=') + rec.text(rec.name(i));
            linhas << v.join(QLatin1Char('|'));
        }
        // The queries set no order, and the database may return the rows in whichever it likes.
        // Sorting the finished texts makes equal contents equal lists, and repeated rows stay in.
        linhas.sort();
        // Stored even when the table is empty, so every picture has the same tables.
        r[QString::fromLatin1(tabela)] = linhas;
    }
    return r;
}

}  // namespace testsupport

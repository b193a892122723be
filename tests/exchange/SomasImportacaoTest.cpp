// The checks the import suites compare a central database with, each shown a small state with the
// fault it guards against: a fault a check passes over passes every suite that relies on it.
#include "common/Documentos.h"
#include "common/Importacao.h"
#include "common/LinhasTipoDocumento.h"
#include "common/RetratoStock.h"
#include "common/SomasImportacao.h"
#include "common/TestDb.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace testsupport;

namespace {

// Two pictures differ by every row one holds more often than the other: a row written twice with
// the same content is a row too many.
TEST(DiferencasRetrato, EachCopyOfARowOneSideHoldsMoreOftenIsADifference) {
    const struct {
        const char* nome;
        QStringList antes, depois;
        QString diferencas;
    } casos[] = {
        {"iguais", {"a", "b"}, {"a", "b"}, ""},
        {"uma linha duas vezes depois", {"a", "b"}, {"a", "a", "b"}, "T + a"},
        {"uma linha duas vezes antes", {"a", "a", "b"}, {"a", "b"}, "T - a"},
        {"uma linha três vezes depois", {"a"}, {"a", "a", "a"}, "T + a\nT + a"},
        {"uma linha trocada por outra já presente", {"a", "a", "b"}, {"a", "b", "b"}, "T - a\nT + b"},
        {"uma linha trocada por outra", {"a"}, {"b"}, "T - a\nT + b"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(diferencasRetrato({{"T", c.antes}}, {{"T", c.depois}}), c.diferencas);
    }
}

class SomasImportacao : public PgTest {};
VELMORA_PG_TEST(SomasImportacao);

// A document and its payment are in the central session of the natural key the post's file gives
// their session, the file that now brings them or an earlier one that carried the session (a
// document an earlier import held back keeps the session it came with): a central session whose
// id merely equals the post's is another session.
TEST_P(SomasImportacao, ADocumentsSessionIsTheOneTheFileNamesByItsNaturalKey) {
    const SessaoTeste s1{.IdCaixaSessao = 1, .NSeqSessao = 1, .DtIniSessao = QDate(2026, 1, 5), .StatusSessao = 0};
    const SessaoTeste s2{.IdCaixaSessao = 1, .NSeqSessao = 2, .DtIniSessao = QDate(2026, 1, 6), .StatusSessao = 0};
    const SessaoTeste s3{.IdCaixaSessao = 1, .NSeqSessao = 3, .DtIniSessao = QDate(2026, 1, 7), .StatusSessao = 0};
    // Central ids apart from the post's (1, 2 and 3 there): the post's 3 is the central id of
    // another session.
    const auto central = [&](int id, const SessaoTeste& s) {
        cn.execute("INSERT INTO Sessao (IdSessao, IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao) VALUES (?, ?, ?, ?, 0)",
                   {id, s.IdCaixaSessao, s.NSeqSessao, s.DtIniSessao});
        return id;
    };
    const int c3 = central(5, s3), c1 = central(3, s1);
    central(4, s2);
    // The post's first file brought a sale of its session 3 (held back there, with its payment) and
    // another of its session 1, and carried its three sessions (ids 1 to 3 at the post); the next
    // file brings both sales again and carries the first two sessions only.
    const auto carrega = [&](const std::vector<SessaoTeste>& sessoes) {
        estagiaSessoes(cn, sessoes);
        estagiaDocumentos(cn, {{.IdDocumento = 10}, {.IdDocumento = 11}});
        cn.execute("ALTER TABLE Tmp_Documento ADD COLUMN IdSessao INTEGER");
        cn.execute("UPDATE Tmp_Documento SET IdSessao = CASE IdDocumento WHEN 10 THEN 3 ELSE 1 END");
        estagiaMovimentos(cn, {{.IdMovBanco = 20, .IdMovCC = 10}});
        cn.execute("UPDATE Tmp_MovimentoContaB SET IdSessao = 3");
        guardaSessoesDoFicheiro(cn, QStringLiteral("P01"));
    };
    carrega({s1, s2, s3});
    carrega({s1, s2});
    // What the import leaves: each staged session paired with its central one, the staged rows
    // pointed at the central session the import gave them, and the central rows in it.
    cn.execute("ALTER TABLE Tmp_Sessao ADD COLUMN CTR INTEGER");
    cn.execute("UPDATE Tmp_Sessao AS T SET CTR = S.IdSessao FROM Sessao AS S WHERE S.IdCaixaSessao = T.IdCaixaSessao "
               "AND S.NSeqSessao = T.NSeqSessao AND S.DtIniSessao = T.DtIniSessao");
    const LinhaTipoDocumento tipo(1, QStringLiteral("VD"));
    tipo.grava(cn);
    const struct {
        const char* nome;
        int retido, outro, pagamento;  // the central sessions of the held sale, another sale, the payment
        const char* falta;
    } casos[] = {
        {"como o ficheiro diz", c3, c1, c3, ""},
        {"a venda retida na sessão cujo id central é o do posto", 3, c1, c3, "documento fora da sessão"},
        {"o pagamento da venda retida na sessão cujo id central é o do posto", c3, c1, 3, "movimento fora da sessão"},
        {"a venda retida sem sessão", 0, c1, c3, "documento fora da sessão"},
        {"uma venda noutra sessão do ficheiro", c3, c3, c3, "documento fora da sessão"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute("DELETE FROM MovimentoContaB");
        cn.execute("DELETE FROM Documento");
        cn.execute(QStringLiteral("UPDATE Tmp_Documento SET IdSessao = CASE IdDocumento WHEN 10 THEN %1 ELSE %2 END")
                       .arg(c.retido)
                       .arg(c.outro));
        cn.execute(QStringLiteral("UPDATE Tmp_MovimentoContaB SET IdSessao = %1").arg(c.pagamento));
        int numero = 0;
        for (const auto& [old, sessao] : {std::pair{10, c.retido}, std::pair{11, c.outro}})
            gravaDocumento(cn, DocumentoTeste{.IdTipoDoc = tipo.id(), .NumDocumento = ++numero, .Facturado = 1,
                                              .CodPosto = QStringLiteral("P01"), .IdDocumentoOld = old, .IdSessao = sessao});
        const int m = criaMovimento(cn, {.IdMovOld = 20, .CodPosto = QStringLiteral("P01")});
        cn.execute(QStringLiteral("UPDATE MovimentoContaB SET IdSessao = %1 WHERE IdMovBanco = %2").arg(c.pagamento).arg(m));
        const QString d = sessoesDesligadas(cn, QStringLiteral("P01"));
        if (QString::fromUtf8(c.falta).isEmpty()) EXPECT_EQ(d, QString());
        else EXPECT_TRUE(d.contains(QString::fromUtf8(c.falta) + QStringLiteral(": "))) << qPrintable(d);
    }
}

}  // namespace

// The state change of a stored document on PostgreSQL: the guarded state update with its flags
// and audit row, the refusals in their order, the web order that follows the document and the
// treasury data discarded on annulment.
#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "common/Documentos.h"
#include "common/EncomendasWeb.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Periodos.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

// Stores documents in a chosen state, calls MudarEstado with the state expected and the state
// wanted, and reads back the document, its audit rows, its web order and its held treasury data.
// The fixture puts this text in DescErro first, so a test can tell a call that left no reason from
// one that wrote or cleared it. The state and the audit row are written before the web order is
// touched, so a late failure relies on the caller's transaction to undo them. A header left in d
// by ActualizarDoc also bears on the next change.
const QString kIntacta = QStringLiteral("intacta");

class MudaEstado : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        d.AdoDoc = &cn;
        d.DescErro = kIntacta;
    }
    // ANA is the user the refusal test later enters in UserDoc.
    Repor<QString> utilizador_{UserFact().CODIGO, QStringLiteral("ANA")};
    Repor<bool> armazens_{Config().TemArmazens, false};

    // A type (the plain one with these columns) and a document of it in state facturado.
    int documento(short facturado, const std::vector<std::pair<const char*, QVariant>>& tipo = {},
                  DocumentoTeste doc = {}) {
        // Each document gets a type of its own, so the columns set for one test case do not reach
        // the documents stored before. ultimoTipo_ keeps the id of the latest type, which the
        // refusal test uses to name it, to allow a user on it and to delete it.
        const int idTipo = ++ultimoTipo_;
        LinhaTipoDocumento l(idTipo, QStringLiteral("T%1").arg(idTipo));
        for (const auto& [c, v] : tipo) l.com(QString::fromLatin1(c), v);
        l.grava(cn);
        doc.IdTipoDoc = idTipo;
        doc.Facturado = facturado;
        // The total auditoria() expects in each audit row it reads; change both together.
        doc.TotDoc = Money::parse(QStringLiteral("12.34"));
        return gravaDocumento(cn, doc);
    }
    // The column name is put into the SQL text because an identifier cannot be a bound value. A
    // NULL would read as 0 here.
    int coluna(int id, const char* c) {
        return cn.scalar(QStringLiteral("SELECT %1 FROM Documento WHERE IdDocumento = %2").arg(QString::fromLatin1(c)).arg(id))
            .toInt();
    }
    // The document's audit rows: state and text.
    std::vector<std::pair<int, QString>> auditoria(int id) {
        // Rows come in the order of IdST, so a test can compare the whole list. The total is
        // checked along the way, which makes each call of this helper a check of ValorST as well.
        std::vector<std::pair<int, QString>> r;
        for (const platform::Record& x :
             cn.select(QStringLiteral("SELECT EstadoST, DescST, ValorST FROM InfoBase WHERE IdRefST = %1 AND LocalST = 1 "
                                      "ORDER BY IdST")
                           .arg(id))) {
            r.emplace_back(x.value(0).toInt(), x.value(1).toString());
            EXPECT_EQ(Money::parse(x.text(QStringLiteral("ValorST"))), Money::parse(QStringLiteral("12.34")));
        }
        return r;
    }
    int saco(int id) { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = %1").arg(id)).toInt(); }

    // Records what would be shown to the user; the tests look at its "erro" entries.
    RecordingPresenter presenter;
    clsDocumento d;
    int ultimoTipo_ = 0;
};
VELMORA_PG_TEST(MudaEstado);

TEST_P(MudaEstado, TheStateFlagsAndAuditRowAreWritten) {
    // Both flags start at 1, so the zeros read after the change can only come from the change
    // itself.
    DocumentoTeste marcado;
    marcado.ExportDoc = 1;
    marcado.PrintDoc = 1;
    struct Caso {
        short anterior, novo;
        bool livre;
        const char* texto;
    };
    // The last argument, livre, changes nothing but the audit text, which gains "(*)". Negative
    // states are accepted on either side, as in 0 to -1 and -2 to 1.
    const Caso casos[] = {{0, 1, false, "ESTADO"}, {0, 1, true, "ESTADO(*)"}, {0, -1, false, "ESTADO"}, {-2, 1, false, "ESTADO"}};
    for (const Caso& c : casos) {
        const int id = documento(c.anterior, {}, marcado);
        ASSERT_TRUE(d.MudarEstado(id, c.anterior, c.novo, c.livre)) << c.novo << d.DescErro.toStdString();
        EXPECT_EQ(coluna(id, "Facturado"), c.novo);
        EXPECT_EQ(coluna(id, "ExportDoc"), 0);
        EXPECT_EQ(coluna(id, "PrintDoc"), 0);
        // Comparing the whole list also proves that one change writes exactly one row.
        EXPECT_EQ(auditoria(id), (std::vector<std::pair<int, QString>>{{c.novo, QString::fromLatin1(c.texto)}}));
        EXPECT_EQ(d.DescErro, kIntacta);
    }
    EXPECT_EQ(presenter.count(QStringLiteral("erro")), 0);
}

TEST_P(MudaEstado, ADocumentNotInTheExpectedStateOrMissingIsRefusedSilently) {
    const int id = documento(1);
    // The document is in state 1 while the caller expects 0. The guard on the old state refuses,
    // so a change based on an outdated reading does not overwrite the current state.
    EXPECT_FALSE(d.MudarEstado(id, 0, 1, false));
    EXPECT_FALSE(d.MudarEstado(id + 100, 0, 1, false));
    EXPECT_EQ(d.DescErro, kIntacta);
    EXPECT_EQ(coluna(id, "Facturado"), 1);
    EXPECT_TRUE(auditoria(id).empty());
}

TEST_P(MudaEstado, RefusalsComeInTheirOrder) {
    // A closed period is refused before the user is looked at.
    const int fechado = documento(0, {{"TodosUsamDoc", 0}, {"CtrDataDoc", 1}});
    gravaPeriodo(cn, {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31), .aberto = 0});
    EXPECT_FALSE(d.MudarEstado(fechado, 0, 1, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Período Encerrado para este Documento. Não pode efectuar esta operação."));

    DocumentoTeste outubro;
    // October lies outside the closed March period, so this document passes the period check and
    // reaches the one on the user.
    outubro.Data = QDate(2024, 10, 1);
    const int semUtilizador = documento(0, {{"TodosUsamDoc", 0}, {"CtrDataDoc", 1}}, outubro);
    EXPECT_FALSE(d.MudarEstado(semUtilizador, 0, 1, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Utilizador actual não pode manipular T%1").arg(ultimoTipo_));
    // The row in UserDoc is all that was lacking: the same document, refused a moment ago, now
    // changes.
    cn.execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (%1, 'ANA')").arg(ultimoTipo_));
    EXPECT_TRUE(d.MudarEstado(semUtilizador, 0, 1, false)) << d.DescErro.toStdString();

    DocumentoTeste comissao;
    comissao.EstadoComissaoDoc = 1;
    const int comComissao = documento(0, {}, comissao);
    EXPECT_FALSE(d.MudarEstado(comComissao, 0, 1, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Documento já processou comissão. Não pode efectuar alteração!"));

    const int semTipo = documento(0);
    // Deleted only after the document was stored with it, which leaves a document whose type can
    // no longer be read.
    cn.execute(QStringLiteral("DELETE FROM TipoDocumento WHERE IdTipoDoc = %1").arg(ultimoTipo_));
    EXPECT_FALSE(d.MudarEstado(semTipo, 0, 1, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Tipo de Documento não existe."));

    // semUtilizador is left out because its second attempt succeeded and wrote its state and audit
    // row.
    for (int id : {fechado, comComissao, semTipo}) {
        EXPECT_EQ(coluna(id, "Facturado"), 0);
        EXPECT_TRUE(auditoria(id).empty());
    }
}

TEST_P(MudaEstado, TheWebOrderFollowsTheDocument) {
    struct Caso {
        short anterior, novo;
        int status;
    };
    // The new state alone decides the order's status: 1 gives 2, 0 gives 1, 2 gives 5 and -1 gives
    // 7. Going back to 0 gives 1 whether the document comes from 1 or from 2.
    const Caso casos[] = {{0, 1, 2}, {1, 0, 1}, {1, 2, 5}, {0, -1, 7}, {2, 0, 1}};
    for (const Caso& c : casos) {
        DocumentoTeste web;
        // Origin 11 with the order's id in IdOriDocumento is the link that
        // ClsEncWeb::ActualizarDoc writes; MudarEstado follows it to find the order.
        web.TipoOriDocumento = 11;
        web.IdOriDocumento = gravaEncomendaWeb(cn, 7);
        const int id = documento(c.anterior, {}, web);
        EXPECT_TRUE(d.MudarEstado(id, c.anterior, c.novo, false)) << c.novo << d.DescErro.toStdString();
        EXPECT_EQ(leStatusEncWeb(cn, web.IdOriDocumento), c.status) << c.novo;
    }
    // Another origin carries no web order along.
    DocumentoTeste outra;
    outra.TipoOriDocumento = 10;
    outra.IdOriDocumento = gravaEncomendaWeb(cn, 7);
    EXPECT_TRUE(d.MudarEstado(documento(0, {}, outra), 0, 1, false));
    EXPECT_EQ(leStatusEncWeb(cn, outra.IdOriDocumento), 7);
}

TEST_P(MudaEstado, AMissingWebOrderFailsAfterTheStateAndAuditForTheCallersRollback) {
    DocumentoTeste web;
    web.TipoOriDocumento = 11;
    // No web order has this id, so the change fails at its last step.
    web.IdOriDocumento = 4242;
    const int id = documento(0, {}, web);
    {
        // Never committed, so leaving the block rolls back. Inside it the same connection still
        // sees the new state and the audit row, which shows that MudarEstado does not undo them
        // itself; a caller that gets false must not commit.
        platform::Transaction tr(cn);
        EXPECT_FALSE(d.MudarEstado(id, 0, 1, false));
        EXPECT_EQ(d.DescErro, QStringLiteral("Encomenda nº 4242 não foi encontrada."));
        EXPECT_EQ(coluna(id, "Facturado"), 1);
        EXPECT_EQ(auditoria(id).size(), 1u);
    }
    EXPECT_EQ(coluna(id, "Facturado"), 0);
    EXPECT_TRUE(auditoria(id).empty());
}

TEST_P(MudaEstado, HeldTreasuryDataGoesOnlyWhenATreasuryTypesDocumentIsAnnulled) {
    struct Caso {
        int fazTesouraria;
        short anterior, novo;
        int ficam;
    };
    // The data goes only when both conditions hold: a type with FazMovTesDoc at 1 and a change to
    // state 2. The second case has the type but another state, the third the state but another
    // type, and both keep their row.
    const Caso casos[] = {{1, 1, 2, 0}, {1, 0, 1, 1}, {0, 1, 2, 1}};
    clsTesouraria tes;
    tes.setAdoCn(&cn);
    for (const Caso& c : casos) {
        const int id = documento(c.anterior, {{"FazMovTesDoc", c.fazTesouraria}});
        // No document is stored under this id; it only keys a second set of held data, which must
        // outlive the annulment of the first.
        const int outro = id + 1000;
        ASSERT_TRUE(tes.GuardarMovimentoSaco(id, clsDadTesouraria()));
        ASSERT_TRUE(tes.GuardarMovimentoSaco(outro, clsDadTesouraria()));
        EXPECT_TRUE(d.MudarEstado(id, c.anterior, c.novo, false)) << d.DescErro.toStdString();
        EXPECT_EQ(saco(id), c.ficam) << c.fazTesouraria << " " << c.novo;
        EXPECT_EQ(saco(outro), 1);
    }
}

TEST_P(MudaEstado, AChangeAfterAPostingChecksTheHeaderOfTheDocumentItChanges) {
    const int postado = documento(0);
    DocumentoTeste comissao;
    comissao.EstadoComissaoDoc = 1;
    // Its commission is already processed, unlike that of postado. If the change used the header
    // left by the posting, it would find nothing to object to and go through.
    const int outro = documento(0, {}, comissao);
    std::unique_ptr<clsDadTesouraria> tes;
    ASSERT_TRUE(d.ActualizarDoc(postado, tes, false, false)) << d.DescErro.toStdString();
    // Another document than the one posted: its own header refuses it.
    EXPECT_FALSE(d.MudarEstado(outro, 0, 1, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Documento já processou comissão. Não pode efectuar alteração!"));
    EXPECT_EQ(coluna(outro, "Facturado"), 0);

    // The posted one changes, its audit row with the total its header holds.
    d.DescErro = kIntacta;
    // Posted again so that the header held by d is that of postado when the change comes.
    ASSERT_TRUE(d.ActualizarDoc(postado, tes, false, false)) << d.DescErro.toStdString();
    ASSERT_TRUE(d.MudarEstado(postado, 0, 1, false)) << d.DescErro.toStdString();
    EXPECT_EQ(coluna(postado, "Facturado"), 1);
    EXPECT_EQ(auditoria(postado), (std::vector<std::pair<int, QString>>{{1, QStringLiteral("ESTADO")}}));
    EXPECT_EQ(d.DescErro, kIntacta);
    // The posting's header served one change: the next one reads the document again.
    EXPECT_TRUE(d.MudarEstado(postado, 1, 2, false)) << d.DescErro.toStdString();
    EXPECT_EQ(coluna(postado, "Facturado"), 2);
}

TEST_P(MudaEstado, AMissingAuditTableInsideTheCallersTransactionIsMadeAndTheChangeGoesOn) {
    const int id = documento(0);
    // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback, at
    // least to a savepoint. The change must therefore get over the missing table without losing
    // the state it has already written.
    cn.execute(QStringLiteral("DROP TABLE InfoBase"));
    {
        platform::Transaction tr(cn);
        ASSERT_TRUE(d.MudarEstado(id, 0, 1, false)) << d.DescErro.toStdString();
        tr.commit();
    }
    // Read after the commit, so the state, the new table and its row are known to have lasted
    // together.
    EXPECT_EQ(coluna(id, "Facturado"), 1);
    EXPECT_EQ(auditoria(id), (std::vector<std::pair<int, QString>>{{1, QStringLiteral("ESTADO")}}));
    EXPECT_EQ(d.DescErro, kIntacta);
}

TEST_P(MudaEstado, AnUnexpectedFailureIsShownAndLeftInDescErro) {
    const int id = documento(0);
    // The commission check needs this column, so without it the database raises an error where the
    // other tests get an orderly refusal.
    cn.execute(QStringLiteral("ALTER TABLE Documento DROP COLUMN EstadoComissaoDoc"));
    EXPECT_FALSE(d.MudarEstado(id, 0, 1, false));
    const QString texto = QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada.");
    // DescErro holds the fixed text, a carriage return and then the detail, while the user is
    // shown the fixed text alone. The + 1 below stands for the carriage return, so the check asks
    // for at least one character of detail.
    EXPECT_TRUE(d.DescErro.startsWith(texto + QStringLiteral("\r"))) << d.DescErro.toStdString();
    EXPECT_GT(d.DescErro.size(), texto.size() + 1);
    EXPECT_EQ(presenter.texts(QStringLiteral("erro")), QStringList({texto}));

    // AdoDoc is not set, a case with a text of its own instead of the general one above.
    clsDocumento semLigacao;
    EXPECT_FALSE(semLigacao.MudarEstado(id, 0, 1, false));
    EXPECT_EQ(semLigacao.DescErro, QStringLiteral("Ligação não estabelecida."));
}

}  // namespace

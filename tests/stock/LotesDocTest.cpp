// The stock record's batch-only posting of a stored document on PostgreSQL: only the lines of
// products kept by batch move, each on warehouse 0 and without a balance check, and a failed
// line leaves the others posted.
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/Lotes.h"
#include "common/ProgressoGravado.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int Cliente = 21;

// Three kinds of product cover the cases a document line can meet: kept by batch with a batch on
// file, kept by batch without one, and not kept by batch at all.
class LotesDocumento : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // PapelariaProduto is the flag that sets ED-1 and ED-2 apart from COM-1, whose lines the
        // posting passes over.
        porLote = gravaProduto(cn, {.RefProduto = QStringLiteral("ED-1"), .PapelariaProduto = true});
        semLote = gravaProduto(cn, {.RefProduto = QStringLiteral("ED-2"), .PapelariaProduto = true});
        comum = gravaProduto(cn, {.RefProduto = QStringLiteral("COM-1")});
        // Only 1 goes in, so the 5 taken out later would be refused if the balance were checked.
        lote = gravaLote(cn, porLote, {.QtInLote = Money::fromInt(1)});
        // A sale moves its batch out.
        Cls2004NumeracaoCarga(tipo).Valores().LotesIsolados = 1;
    }

    int documento(std::vector<LinhaTeste> linhas) {
        DocumentoTeste d{.IdEntidade = Cliente};
        d.linhas = std::move(linhas);
        return gravaDocumento(cn, d);
    }

    int porLote = 0, semLote = 0, comum = 0, lote = 0;
    Cls2004Numeracao tipo;

private:
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(LotesDocumento);

}  // namespace

TEST_P(LotesDocumento, ADocumentWithoutBatchKeptProductsPostsNothing) {
    const int doc = documento({{.IdProduto = comum, .Quantidade = Money::fromInt(5), .IdArmazem = 3}});
    clsMoveStock r;
    r.setAdoST(&cn);
    ProgressoGravado barra;
    r.setObjBarra(&barra);
    // With no batch line to post the call still succeeds, and the progress bar ends on the last
    // argument, 7.
    EXPECT_TRUE(r.ActualizarLotesDoc(doc, tipo, nullptr, 1, QDate(2024, 3, 15), 0, 7));
    EXPECT_EQ(barra.value(), 7);
    EXPECT_EQ(r.nLinhasErro(), 0);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoLote").toInt(), 0);
}

TEST_P(LotesDocumento, EachBatchLineIsPostedOnWarehouseZeroAndAFailedOneDoesNotStopTheOthers) {
    const int doc = documento({
        {.IdProduto = porLote, .RefProduto = QStringLiteral("ED-1"), .Quantidade = Money::fromInt(2), .IdArmazem = 3, .IdLote = lote},
        {.IdProduto = semLote, .RefProduto = QStringLiteral("ED-2"), .Quantidade = Money::fromInt(1), .IdArmazem = 3},
        {.IdProduto = comum, .Quantidade = Money::fromInt(9), .IdArmazem = 3},
        {.IdProduto = porLote, .RefProduto = QStringLiteral("ED-1"), .Quantidade = Money::fromInt(3), .IdArmazem = 3, .IdLote = lote},
    });
    const auto ids = linhasDoDocumento(cn, doc);
    clsMoveStock r;
    r.setAdoST(&cn);
    ProgressoGravado barra;
    r.setObjBarra(&barra);
    EXPECT_FALSE(r.ActualizarLotesDoc(doc, tipo, nullptr, 1, QDate(2024, 3, 15), 0, 10));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Linha Nº2: Lote/edição não encontrado."));
    EXPECT_EQ(barra.value(), 10);

    // Line results: number, id and flag of each batch line, in order.
    ASSERT_EQ(r.nLinhasErro(), 3);
    const int esperado[][3] = {{1, ids[0], 0}, {2, ids[1], 1}, {4, ids[3], 0}};
    for (short i = 1; i <= 3; ++i) {
        // Starting iErro at -1 keeps an entry that was never filled in from passing as a success,
        // which is 0.
        short nLin = 0, iErro = -1;
        int idLin = 0;
        r.ReadValoresErros(i, nLin, idLin, iErro);
        EXPECT_EQ(nLin, esperado[i - 1][0]);
        EXPECT_EQ(idLin, esperado[i - 1][1]);
        EXPECT_EQ(iErro, esperado[i - 1][2]);
    }
    // Every row on warehouse 0; 5 out of a batch that held 1, with no balance check.
    EXPECT_EQ(cn.scalar("SELECT string_agg(IdArmazem || '/' || IdLote || '/' || QtMovLT || '/' || OpMovLT, ' ' ORDER BY IdLinhaDoc) "
                        "FROM MovimentoLote")
                  .toString(),
              QStringLiteral("0/%1/2.0000/1 0/0/1.0000/1 0/%1/3.0000/1").arg(lote));
    // Out is 2 + 3 = 5; the failed line adds nothing.
    EXPECT_EQ(cn.scalar("SELECT QtInLote || '/' || QtOutLote FROM ProdutoLote").toString(), "1.0000/5.0000");
    // A single row, for warehouse 0, shows that the lines' own warehouse 3 was not used.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(IdArmazem || '/' || QtOutLote, ' ') FROM ArmazemLote WHERE IdLote = %1")
                            .arg(lote))
                  .toString(),
              "0/5.0000");
    // The stock cards did not move.
    EXPECT_EQ(cn.scalar("SELECT SUM(QtStockProduto) FROM Produto").toString(), "0.0000");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ArmProd").toInt(), 0);
}

TEST_P(LotesDocumento, AnUnexpectedFailureEndsThePosting) {
    clsMoveStock r;
    // The record was given no connection through setAdoST, so the posting fails as a whole and
    // reports a general message instead of one for a line.
    EXPECT_FALSE(r.ActualizarLotesDoc(1, tipo, nullptr, 1, QDate(2024, 3, 15)));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FALHA AO ACTUALIZAR LOTES!\r\n(Object variable or With block variable not set)"));
}

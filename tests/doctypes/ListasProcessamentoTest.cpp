// The in-memory processing links and line table: links grouped and numbered per line, removal,
// look-ups that miss, the quantity's four decimals, and reads bounded by the rows held.
#include "doctypes/clsLinhasDoc.h"
#include "doctypes/clsProcessa.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// (line, order, source document, source line, quantity) of every link, in list order, read
// the way the processing of source lines reads them.
using Lig = std::tuple<short, short, int, int, double>;

std::vector<Lig> ligacoes(const clsProcessa& p, std::initializer_list<short> linhas) {
    std::vector<Lig> out;
    for (short l : linhas) {
        const short n = p.NumeroDocProcessados(l);
        for (short o = 1; o <= n; ++o) {
            int doc = -1, lin = -1;
            double qt = -1;
            EXPECT_TRUE(p.DocumentoProcessado(l, o, doc, lin, qt));
            out.emplace_back(l, o, doc, lin, qt);
        }
    }
    return out;
}

}  // namespace

TEST(clsProcessa, LinksOfALineStayTogetherNumberedFromOne) {
    clsProcessa p;
    EXPECT_TRUE(p.InserirProcessamento(5, 100, 1000, 1.5));
    EXPECT_TRUE(p.InserirProcessamento(3, 300, 3000, 3));
    EXPECT_TRUE(p.InserirProcessamento(5, 200, 2000, 2.5));
    EXPECT_EQ(ligacoes(p, {5, 3}),
              (std::vector<Lig>{{5, 1, 100, 1000, 1.5}, {5, 2, 200, 2000, 2.5}, {3, 1, 300, 3000, 3}}));
    EXPECT_EQ(p.NumeroDocProcessados(4), 0);

    EXPECT_TRUE(p.EliminarLinha(5));
    EXPECT_EQ(p.NumeroDocProcessados(5), 0);
    EXPECT_EQ(ligacoes(p, {3}), (std::vector<Lig>{{3, 1, 300, 3000, 3}}));
    // A line without links: False, the list as it was.
    EXPECT_FALSE(p.EliminarLinha(5));
    EXPECT_EQ(ligacoes(p, {3}), (std::vector<Lig>{{3, 1, 300, 3000, 3}}));

    // A line added again after its removal starts at 1.
    p.InserirProcessamento(5, 7, 70, 1);
    EXPECT_EQ(ligacoes(p, {5}), (std::vector<Lig>{{5, 1, 7, 70, 1}}));
    p.Limpar();
    EXPECT_EQ(p.NumeroDocProcessados(3), 0);
}

TEST(clsProcessa, MissedLookUpLeavesOutputsAndQuantityHasFourDecimals) {
    clsProcessa p;
    p.InserirProcessamento(2, 10, 20, 1.23456);
    int doc = -1, lin = -1;
    double qt = -1;
    EXPECT_FALSE(p.DocumentoProcessado(2, 2, doc, lin, qt));
    EXPECT_FALSE(p.DocumentoProcessado(1, 1, doc, lin, qt));
    EXPECT_EQ(std::make_tuple(doc, lin, qt), std::make_tuple(-1, -1, -1.0));
    ASSERT_TRUE(p.DocumentoProcessado(2, 1, doc, lin, qt));
    EXPECT_EQ(std::make_tuple(doc, lin, qt), std::make_tuple(10, 20, 1.2346));
}

TEST(clsProcessa, TheCountIsASixteenBitInteger) {
    clsProcessa p;
    for (int i = 0; i < 32767; ++i) p.InserirProcessamento(1, i, i, 1);
    try {
        p.InserirProcessamento(1, 1, 1, 1);
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.Number, platform::ErrOverflow);
    }
    EXPECT_EQ(p.NumeroDocProcessados(1), 32767);
}

TEST(clsLinhasDoc, ReadsStayWithinTheRowsHeld) {
    clsLinhasDoc t;
    t.LoadValores(1, 11, 5.5, 2, "FT 1", 1, 7, "L7");
    t.LoadValores(2, 12, 6, 3, "FT 2", 0, 0, "");
    EXPECT_EQ(t.nLinhas(), 2);

    short nLin = -9, procEnc = -9;
    int idLin = -9, loteId = -9;
    double qtDisp = -9, qtProc = -9;
    QString refDoc = "x", loteCod = "y";
    auto le = [&](short i) { t.ReadValores(i, nLin, idLin, qtDisp, qtProc, refDoc, procEnc, loteId, loteCod); };
    auto intacto = [&] {
        return nLin == -9 && idLin == -9 && qtDisp == -9 && qtProc == -9 && refDoc == "x" && procEnc == -9 && loteId == -9 &&
               loteCod == "y";
    };
    // Rows 0, 3 and, with the count raised by hand, a row never loaded: nothing is read.
    for (short i : {0, -1, 3}) {
        le(i);
        EXPECT_TRUE(intacto()) << i;
    }
    t.setnLinhas(5);
    le(4);
    EXPECT_TRUE(intacto());
    t.setnLinhas(2);

    le(1);
    EXPECT_EQ(nLin, 1);
    EXPECT_EQ(idLin, 11);
    EXPECT_EQ(qtDisp, 5.5);
    EXPECT_EQ(qtProc, 2);
    EXPECT_EQ(refDoc, QStringLiteral("FT 1"));
    EXPECT_EQ(procEnc, 1);
    EXPECT_EQ(loteId, 7);
    EXPECT_EQ(loteCod, QStringLiteral("L7"));

    // A batch row: the other fields read 0 and empty.
    t.LoadLotes(55, 4.25, 9, "LOTE9");
    EXPECT_EQ(t.nLinhas(), 3);
    le(3);
    EXPECT_EQ(nLin, 0);
    EXPECT_EQ(qtDisp, 0);
    EXPECT_EQ(procEnc, 0);
    EXPECT_EQ(refDoc, QString());
    EXPECT_EQ(idLin, 55);
    int produto = 0, lote = 0;
    double qt = 0;
    QString codigo;
    t.ReadLotes(3, produto, qt, lote, codigo);
    EXPECT_EQ(std::make_tuple(produto, qt, lote, codigo), std::make_tuple(55, 4.25, 9, QStringLiteral("LOTE9")));
    t.ReadLotes(4, produto, qt, lote, codigo);
    EXPECT_EQ(produto, 55);

    t.Limpar();
    EXPECT_EQ(t.nLinhas(), 0);
    t.ReadLotes(1, produto, qt, lote, codigo);
    EXPECT_EQ(codigo, QStringLiteral("LOTE9"));
}

TEST(clsLinhasDoc, ALoadGoesAfterTheCount) {
    clsLinhasDoc t;
    t.LoadValores(1, 11, 0, 0, "A", 0, 0, "");
    t.LoadValores(2, 12, 0, 0, "B", 0, 0, "");
    // The count lowered by hand: the next row takes position 2 and the count is 2 again.
    t.setnLinhas(1);
    t.LoadValores(3, 13, 0, 0, "C", 0, 0, "");
    EXPECT_EQ(t.nLinhas(), 2);
    short nLin = 0, procEnc = 0;
    int idLin = 0, loteId = 0;
    double qtDisp = 0, qtProc = 0;
    QString refDoc, loteCod;
    t.ReadValores(2, nLin, idLin, qtDisp, qtProc, refDoc, procEnc, loteId, loteCod);
    EXPECT_EQ(refDoc, QStringLiteral("C"));
    // The count raised by hand: the row lands after it, the gap reads empty.
    t.setnLinhas(4);
    t.LoadLotes(99, 1, 1, "L");
    EXPECT_EQ(t.nLinhas(), 5);
    refDoc = "x";
    idLin = -1;
    t.ReadValores(3, nLin, idLin, qtDisp, qtProc, refDoc, procEnc, loteId, loteCod);
    EXPECT_EQ(refDoc, QString());
    EXPECT_EQ(idLin, 0);
    t.ReadValores(5, nLin, idLin, qtDisp, qtProc, refDoc, procEnc, loteId, loteCod);
    EXPECT_EQ(idLin, 99);
}

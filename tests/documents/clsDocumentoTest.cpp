// The document object without a database: its starting state and its progress control.
#include "common/ProgressoGravado.h"
#include "documents/clsDocumento.h"

#include <gtest/gtest.h>

namespace {

// The document with its progress routines opened to the tests.
class Documento : public clsDocumento {
public:
    using clsDocumento::AvancarBarra;
    using clsDocumento::FecharBarra;
    using clsDocumento::IniciarBarra;
    using clsDocumento::MaximoBarra;
};

TEST(clsDocumentoBase, StartsWithoutConnectionAndWithItsFixedError) {
    clsDocumento d;
    EXPECT_EQ(d.AdoDoc, nullptr);
    EXPECT_EQ(d.ObjBarra, nullptr);
    EXPECT_EQ(d.DescErro, QStringLiteral("Ligação não estabelecida."));
    EXPECT_EQ(d.Erro, -2);
    EXPECT_EQ(d.IDCC, 0);
}

// False here means that no control is set; a control that is set but refuses still gives true, as
// the last test shows.
TEST(clsDocumentoBase, ProgressRoutinesDoNothingWithoutAControl) {
    Documento d;
    EXPECT_FALSE(d.IniciarBarra(5));
    EXPECT_FALSE(d.MaximoBarra(5));
    EXPECT_FALSE(d.AvancarBarra(1));
    EXPECT_FALSE(d.FecharBarra());
}

TEST(clsDocumentoBase, ProgressRoutinesDriveTheControl) {
    testsupport::ProgressoGravado barra;
    // Starts away from zero, so the later check for 0 proves that IniciarBarra resets the value.
    barra.fixaValor(7);
    Documento d;
    // The control is declared before the document, so it is destroyed after it and this pointer
    // stays valid for the document's whole life.
    d.ObjBarra = &barra;
    EXPECT_TRUE(d.IniciarBarra(10));
    EXPECT_EQ(barra.minimo(), 0);
    EXPECT_EQ(barra.maximum(), 10);
    EXPECT_EQ(barra.value(), 0);
    EXPECT_TRUE(barra.visivel);
    EXPECT_TRUE(d.MaximoBarra(12));
    EXPECT_EQ(barra.maximum(), 12);
    // The argument is a step, not a position: from 0, steps of 3 and 2 give 5.
    EXPECT_TRUE(d.AvancarBarra(3));
    EXPECT_TRUE(d.AvancarBarra(2));
    EXPECT_EQ(barra.value(), 5);
    EXPECT_TRUE(d.FecharBarra());
    EXPECT_FALSE(barra.visivel);
}

TEST(clsDocumentoBase, AFailingControlIsIgnoredAndTheNextAccessStillTried) {
    testsupport::ProgressoGravado barra;
    barra.recusa = true;
    Documento d;
    d.ObjBarra = &barra;
    // The refusal must neither change the result nor stop the maximum and visibility from being
    // set.
    EXPECT_TRUE(d.IniciarBarra(4));
    EXPECT_EQ(barra.maximum(), 4);
    EXPECT_TRUE(barra.visivel);
    EXPECT_TRUE(d.AvancarBarra(1));
    // One start and one advance must leave this count at 2, despite the refusals.
    EXPECT_EQ(barra.vezesValor, 2);
}

}  // namespace

// The program's scratch layout: one for the program, its tag always empty, copies of it
// independent of it, and the print models that load their layout into it.
#include "LayoutCompleto.h"
#include "common/TestDb.h"
#include "config/clsConfigMapa.h"
#include "platform/Failure.h"
#include "shell/GrelhaLogo.h"
#include "views/GrelhaLogo.h"

#include <gtest/gtest.h>

using views::GrelhaLogo;
using views::LayoutGrelha;

namespace {

LayoutGrelha comColunas(std::initializer_list<const char*> chaves) {
    LayoutGrelha l;
    for (const char* c : chaves) l.Columns.Add(QString::fromLatin1(c), QString::fromLatin1(c)).Width = 1000;
    return l;
}

}  // namespace

TEST(GrelhaLogo, UmaSoParaOProgramaETagSempreVazia) {
    EXPECT_EQ(&GrelhaLogo(), &GrelhaLogo());

    // A layout saved from a list with its title in the tag: the scratch layout takes the rest.
    LayoutGrelha lista = testeviews::layoutCompleto();
    ASSERT_FALSE(lista.Tag.isEmpty());
    views::CarregaGrelhaLogo(lista.LayoutString());
    EXPECT_EQ(GrelhaLogo().Columns.Count(), 3);
    EXPECT_EQ(GrelhaLogo().PrinterProperties.HeaderString(3), QStringLiteral("Segundo título"));
    EXPECT_TRUE(GrelhaLogo().Tag.isEmpty());
    GrelhaLogo().Tag = QStringLiteral("título");
    EXPECT_TRUE(GrelhaLogo().Tag.isEmpty());
    lista.Tag.clear();
    EXPECT_TRUE(GrelhaLogo() == lista);
}

TEST(GrelhaLogo, UmaCopiaNaoMudaQuandoAGrelhaVoltaACarregar) {
    views::CarregaGrelhaLogo(comColunas({"Documento", "Total"}).LayoutString());
    const LayoutGrelha copia = GrelhaLogo();
    views::CarregaGrelhaLogo(comColunas({"Artigo"}).LayoutString());
    ASSERT_EQ(GrelhaLogo().Columns.Count(), 1);  // the scratch layout did change
    ASSERT_EQ(copia.Columns.Count(), 2);
    EXPECT_EQ(copia.Columns.Item(1).Key, QStringLiteral("Documento"));
    EXPECT_EQ(copia.Columns.Item(2).Key, QStringLiteral("Total"));
}

TEST(GrelhaLogo, TextoRecusadoLevantaFalhaESemMudanca) {
    views::CarregaGrelhaLogo(comColunas({"Documento", "Total"}).LayoutString());
    const LayoutGrelha antes = GrelhaLogo();
    for (const QString& mau : {QString(), QStringLiteral("{\"Formato\":\"Outro\"}"), QStringLiteral("<layout colunas=\"3\"/>")}) {
        EXPECT_THROW(views::CarregaGrelhaLogo(mau), platform::Failure) << mau.toStdString();
        EXPECT_TRUE(GrelhaLogo() == antes) << mau.toStdString();
    }
}

class ModeloComGrelha : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        views::InstalaGrelhaLogo();
    }
    void TearDown() override {
        shell::setGrelhaLogo({});
        PgTest::TearDown();
    }
    void modelo(const QString& codigo, const QString& layout) {
        cn.execute(QStringLiteral("INSERT INTO Modelos (CodModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, TipoModelo, ConfModelo) "
                                  "VALUES (?, 10, 20, 30, 40, 2, ?)"),
                   {codigo, layout});
    }
};
VELMORA_PG_TEST(ModeloComGrelha);

TEST_P(ModeloComGrelha, OModeloCarregaOSeuLayoutNaGrelhaLogo) {
    views::CarregaGrelhaLogo(comColunas({"Antiga"}).LayoutString());
    LayoutGrelha listagem = testeviews::layoutCompleto();
    listagem.Tag.clear();
    modelo(QStringLiteral("VENDAS"), QStringLiteral("  ") + listagem.LayoutString() + QStringLiteral("\r\n"));
    modelo(QStringLiteral("ESTRAGADO"), QStringLiteral("<GridEXLayoutData>...</GridEXLayoutData>"));

    clsConfigMapa m;
    ASSERT_TRUE(m.LoadMapa(QStringLiteral("VENDAS"), cn));
    EXPECT_EQ(m.TipoMapa, 2);
    EXPECT_TRUE(GrelhaLogo() == listagem);

    // A model whose layout the grid refuses: False, and the scratch layout keeps the last one.
    clsConfigMapa estragado;
    EXPECT_FALSE(estragado.LoadMapa(QStringLiteral("ESTRAGADO"), cn));
    EXPECT_TRUE(GrelhaLogo() == listagem);
}

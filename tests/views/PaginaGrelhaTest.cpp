// The print-flags text of a list's layout, the print page set-up of a grid, and the saved
// views' table as a fresh company database has it.
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "views/KV2004RotinasGrelha.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using KV2004RotinasGrelha::ColunaActiva;
using KV2004RotinasGrelha::DefineColunaActiva;

// Positions count from 1, and the cases take 25 as the last valid one: 0 and 26 read as off and
// are refused on writing, even where character 26 of the text is "1". Writing also brings the text
// to forty characters, padding with "0" or cutting: "0101" with position 2 turned off becomes
// "0001" and thirty-six zeros.
TEST(FlagsImpressao, ReadAndSetOnePosition) {
    const QString quarenta(40, '0');
    const QString cinquenta = QStringLiteral("1").repeated(50);
    struct Caso {
        QString texto;
        int n;
        bool lida;           // ColunaActiva
        bool valor;          // given to DefineColunaActiva
        bool definida;       // its answer
        QString depois;      // the text it leaves
    };
    const Caso casos[] = {
        {"", 1, false, true, true, "1" + QString(39, '0')},
        {"1", 1, true, false, true, quarenta},
        {"", 0, false, true, false, quarenta},
        {"0101", 2, true, false, true, "0001" + QString(36, '0')},
        {"0000000000000000000000001", 25, true, false, true, quarenta},
        {"x", 1, false, true, true, "1" + QString(39, '0')},  // anything but "1" is off
        {QString(30, '1'), 26, false, false, false, QString(30, '1') + QString(10, '0')},
        {cinquenta, 3, true, false, true, "110" + QString(37, '1')},
        {cinquenta, 26, false, true, false, QString(40, '1')},  // cut to 40 whatever the position
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " @" + std::to_string(c.n));
        EXPECT_EQ(ColunaActiva(c.texto, c.n), c.lida);
        // DefineColunaActiva rewrites the text it is given, so it works on a copy and the case
        // stays as declared.
        QString t = c.texto;
        EXPECT_EQ(DefineColunaActiva(t, c.n, c.valor), c.definida);
        // Checked for refused positions too: an empty text with position 0 answers false and still
        // comes back as forty zeros.
        EXPECT_EQ(t, c.depois);
    }
}

class PaginaGrelha : public ::testing::Test {
protected:
    // The printer source is shared by the whole process. Left set, one test's printer would reach
    // the next, and the A4 test needs none.
    void TearDown() override { views::setImpressoraPredefinida({}); }
    // The expected numbers and texts rest on these values: zero margins give the bare 800 of the
    // A4 test, and the company name and working date reappear in the header and footer.
    testsupport::Repor<float> topo{UserFact().TopMargin, 0.0f}, esquerda{UserFact().LeftMargin, 0.0f},
        direita{UserFact().RightMargin, 0.0f}, fundo{UserFact().BottomMargin, 0.0f};
    testsupport::Repor<QString> empresa{Config().DesignacaoEmpresa, QStringLiteral("Quendar 1 Lda")};
    testsupport::Repor<QDate> data{Globais::DataTrabalho, QDate(2026, 3, 9)};
    testsupport::RecordingPresenter presenter;
};

// The bottom margin adds the strip the printer cannot reach, 16838 - 16000 = 838, to the rounded
// user margin and a fixed 800: for 250.5 that is 838 + 250 + 800 = 1888. The top adds 800 before
// rounding, and the sides take the rounded margin alone.
TEST_F(PaginaGrelha, PaperMarginsTitlesAndIssueDate) {
    // A printer whose page is 16838 twips high and prints 16000 of them.
    views::setImpressoraPredefinida([] { return views::MedidasImpressora{16838, 11906, 16000}; });
    struct Caso {
        float margem;
        int topo, lado, fundo, distancia;
    };
    // Halves go to the even neighbour: 250.5 + 800 gives 1050, 251.5 + 800 gives 1052.
    const Caso casos[] = {{0, 800, 0, 838 + 800, 0}, {500, 1300, 500, 838 + 500 + 800, 500},
                          {250.5f, 1050, 250, 838 + 250 + 800, 250}, {251.5f, 1052, 252, 838 + 252 + 800, 252}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.margem);
        UserFact().TopMargin = UserFact().LeftMargin = UserFact().RightMargin = UserFact().BottomMargin = c.margem;
        views::ModeloGrelha grelha;
        // Starts at a unit other than the expected 1, so the check below can only pass if
        // ConfiguraPagina sets it.
        grelha.Layout().PrinterProperties.MeasurementUnits = 3;
        grelha.Layout().PrinterProperties.setHeaderString(2, QString(40, '0'));
        views::cls2004ViewGrelha v;
        v.grelha = &grelha;
        v.ConfiguraPagina();
        const views::PropriedadesImpressao& p = grelha.Layout().PrinterProperties;
        EXPECT_EQ(p.MeasurementUnits, 1);
        EXPECT_EQ(p.PaperHeight, 16838);
        EXPECT_EQ(p.PaperWidth, 11906);
        EXPECT_EQ(p.TopMargin, c.topo);
        EXPECT_EQ(p.LeftMargin, c.lado);
        EXPECT_EQ(p.RightMargin, c.lado);
        EXPECT_EQ(p.BottomMargin, c.fundo);
        EXPECT_EQ(p.HeaderDistance, c.distancia);
        EXPECT_EQ(p.FooterDistance, c.fundo);
        EXPECT_EQ(p.HeaderString(2), "Quendar 1 Lda");
        EXPECT_EQ(p.FooterString(2), Globais::NomeAplicacao() + "\r");
        // The date is Globais::DataTrabalho, fixed by the fixture, written day first; it does not
        // follow the computer's clock.
        EXPECT_EQ(p.FooterString(1), "Emitido : 09-03-2026");
        // Header text 2 now holds the company name: only its "1" reads as an option.
        EXPECT_TRUE(KV2004RotinasGrelha::ColunaActiva(p.HeaderString(2), 9));
        // Counted from 1, "Quendar 1 Lda" has "Q" at position 1 and its digit at 9, after seven
        // letters and a space.
        EXPECT_FALSE(KV2004RotinasGrelha::ColunaActiva(p.HeaderString(2), 1));
    }
    EXPECT_TRUE(presenter.entries.isEmpty());
}

// 16838 by 11906 twips is 297 by 210 mm at 1440 twips to the inch. No unprintable strip is added
// here, so with a zero margin the bottom is just 800.
TEST_F(PaginaGrelha, WithoutAPrinterAnA4PageStandsIn) {
    views::ModeloGrelha grelha;
    grelha.Layout().PrinterProperties.PaperHeight = 100;
    views::cls2004ViewGrelha v;
    v.grelha = &grelha;
    v.ConfiguraPagina();
    EXPECT_EQ(grelha.Layout().PrinterProperties.PaperHeight, 16838);
    EXPECT_EQ(grelha.Layout().PrinterProperties.PaperWidth, 11906);
    EXPECT_EQ(grelha.Layout().PrinterProperties.BottomMargin, 800);
}

// The exception does not leave ConfiguraPagina: it becomes a presented error, and the settings
// already written are not rolled back.
TEST_F(PaginaGrelha, AFailureKeepsWhatWasSetBefore) {
    views::setImpressoraPredefinida([]() -> views::MedidasImpressora {
        throw platform::Failure(platform::ErrDatabase, QStringLiteral("Impressora indisponível"));
    });
    views::ModeloGrelha grelha;
    // A reference into the grid's own layout, so the checks after the call see what
    // ConfiguraPagina changed.
    views::PropriedadesImpressao& p = grelha.Layout().PrinterProperties;
    p.MeasurementUnits = 3;
    p.PaperHeight = 100;
    views::cls2004ViewGrelha v;
    v.grelha = &grelha;
    v.ConfiguraPagina();
    EXPECT_EQ(p.MeasurementUnits, 1);  // set before the printer was asked
    EXPECT_EQ(p.PaperHeight, 100);
    // The footer is written only after the printer has answered, so it is still empty.
    EXPECT_EQ(p.FooterString(1), "");
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO CONFIGURAR PÁGINA DE IMPRESSÃO."});
    EXPECT_EQ(presenter.entries[0].description, "Impressora indisponível");

    // No grid: the same message.
    presenter.entries.clear();
    views::cls2004ViewGrelha semGrelha;
    semGrelha.ConfiguraPagina();
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO CONFIGURAR PÁGINA DE IMPRESSÃO."});
}

class TabelaVistas : public testsupport::PgTest {};
VELMORA_PG_TEST(TabelaVistas);

TEST_P(TabelaVistas, AFreshDatabaseHoldsTheViewsTable) {
    std::map<QString, QString> tipos;
    // PostgreSQL folds unquoted names to lower case, hence 'layout'. identity_generation is NULL
    // for a column that is not an identity, and COALESCE turns that into the empty text tested
    // below.
    for (const auto& r : cn.select("SELECT column_name, udt_name, COALESCE(identity_generation, '') AS geracao "
                                   "FROM information_schema.columns WHERE table_name = 'layout'"))
        tipos[r.text("column_name")] = r.text("udt_name") + (r.text("geracao").isEmpty() ? "" : " " + r.text("geracao"));
    const std::map<QString, QString> esperados = {
        {"idlayout", "int4 BY DEFAULT"}, {"idform", "int4"},       {"usolayout", "int2"},
        {"codusr", "citext"},            {"desclayout", "citext"}, {"txtlayout", "bytea"},
    };
    // Comparing whole maps makes a missing, additional or retyped column fail alike.
    EXPECT_EQ(tipos, esperados);
    // An id given explicitly is kept (a table copied from another database).
    cn.execute("INSERT INTO Layout (IdLayout, IdForm, CodUsr) VALUES (40, 1, 'ANA')");
    // CodUsr is citext, so 'ana' finds the row stored as 'ANA'. The id stays 40 because the
    // identity is BY DEFAULT; an ALWAYS identity would reject a plain INSERT that names it.
    EXPECT_EQ(conta("SELECT IdLayout FROM Layout WHERE CodUSR = 'ana'"), 40);
}

}  // namespace

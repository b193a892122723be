// The grid configuration dialog's tabs "&Outros" and "F&erramentas", offscreen: print options
// to and from the print-flags text, titles, heights, fonts and colours, the SQL text, and the
// export and import of layout files.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "views/GrelhaLogo.h"
#include "views/KV2004RotinasGrelha.h"
#include "views/ModeloGrelha.h"
#include "views/forms/PaginaFerramentas.h"
#include "views/forms/PaginaOutros.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using views::PaginaOutros;

// A text with "1" at the positions given, 40 characters.
QString flags(std::initializer_list<int> uns, int comprimento = 40) {
    // Positions count from 1, as in the flags text, so p lands at index p - 1: flags({1, 9}) has
    // "1" at indexes 0 and 8 and "0" elsewhere. A position must lie between 1 and comprimento,
    // since the index is not checked here.
    QString t(comprimento, '0');
    for (int p : uns) t[p - 1] = '1';
    return t;
}

// Takes a flags text through one fill and one write of an untouched page. The grid and page are
// new on each call, so any difference between entrada and the result is the page's own doing and
// not a leftover.
QString aplica(const QString& entrada) {
    views::ModeloGrelha g;
    g.Layout().PrinterProperties.setHeaderString(2, entrada);
    PaginaOutros p;
    p.Preenche(g);
    p.Escreve(g);
    return g.Layout().PrinterProperties.HeaderString(2);
}

TEST(PaginaOutros, FlagPositionsAndTheirControls) {
    // One page serves all the passes below, so Preenche must also switch off what the previous
    // position had switched on.
    PaginaOutros p;
    // Each option position shown by its own control, read and written back.
    const std::pair<int, std::function<bool(PaginaOutros&)>> controlos[] = {
        {1, [](PaginaOutros& x) { return x.optHorizontal->isChecked(); }},
        {2, [](PaginaOutros& x) { return x.chkPrimeiroGrupo->isChecked(); }},
        {3, [](PaginaOutros& x) { return x.chkJunto[0]->isChecked(); }},
        {6, [](PaginaOutros& x) { return x.chkJunto[3]->isChecked(); }},
        {9, [](PaginaOutros& x) { return x.chkLinhasGrelha->isChecked(); }},
        {10, [](PaginaOutros& x) { return x.chkSoResumo->isChecked(); }},
        {11, [](PaginaOutros& x) { return x.chkTotaisGerais->isChecked(); }},
        {12, [](PaginaOutros& x) { return x.chkLinhas[0]->isChecked(); }},
        {15, [](PaginaOutros& x) { return x.chkLinhas[3]->isChecked(); }},
        {18, [](PaginaOutros& x) { return x.chkLimitesSQL->isChecked(); }},
        {19, [](PaginaOutros& x) { return x.chkIcons->isChecked(); }},
        {20, [](PaginaOutros& x) { return x.chkRodape[0]->isChecked(); }},
        {23, [](PaginaOutros& x) { return x.chkRodape[3]->isChecked(); }},
    };
    for (const auto& [posicao, ligado] : controlos) {
        SCOPED_TRACE(posicao);
        views::ModeloGrelha g;
        g.Layout().PrinterProperties.setHeaderString(2, flags({posicao}));
        p.Preenche(g);
        EXPECT_TRUE(ligado(p));
        // Looks at the other controls too. With only posicao set, one that is still on has either
        // been tied to the wrong position or been left over from the pass before.
        for (const auto& [outra, ligadoOutra] : controlos)
            if (outra != posicao) EXPECT_FALSE(ligadoOutra(p)) << outra;
        // The single flag must also survive the way back, position 2 included, which is dropped
        // only when position 3 accompanies it.
        EXPECT_EQ(aplica(flags({posicao})), flags({posicao}));
    }
    struct Caso {
        const char* nome;
        QString entrada, saida;
    };
    // These positions belong to none of the controls in the table above. A write must carry them
    // over from the stored text instead of rebuilding it from the controls alone, which would turn
    // them to "0".
    const QString naoMexidas = flags({7, 8, 16, 17, 24, 25, 26, 30, 40});
    // A short text counts as "0" from its end on, so "1" comes back as 40 characters with position
    // 1 set, and an empty one as 40 zeros. With all 40 set, only position 2 is lost, by the same
    // exclusion as in the first case.
    const Caso casos[] = {
        // Positions 2 and 3 both on: only group 1 beside its details; an apply writes "0" at 2.
        {"2 e 3", flags({2, 3}), flags({3})},
        {"posições que o separador não mostra", naoMexidas, naoMexidas},
        {"texto curto", "1", flags({1})},
        {"vazio", "", flags({})},
        {"todas", QString(40, '1'), flags({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                          27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40})},
    };
    for (const Caso& c : casos) EXPECT_EQ(aplica(c.entrada), c.saida) << c.nome;

    // Checking one of the two excluding boxes clears the other.
    p.chkPrimeiroGrupo->setChecked(true);
    // Each check here is a real change of state, which is what makes a check box emit toggled. The
    // line after next can test the opposite direction because this one has just cleared
    // chkPrimeiroGrupo.
    p.chkJunto[0]->setChecked(true);
    EXPECT_FALSE(p.chkPrimeiroGrupo->isChecked());
    p.chkPrimeiroGrupo->setChecked(true);
    EXPECT_FALSE(p.chkJunto[0]->isChecked());
}

TEST(PaginaOutros, TitlesHeightsAndHeaders) {
    struct Caso {
        QString guardado, mostrado;
        double altura;
        int aplicada;
    };
    // The leading carriage return of a stored title is dropped on display and is not put back on
    // writing. The heights are halves on purpose: they round to the even neighbour, 250.5 to 250
    // and 251.5 to 252, where rounding halves up would give 251 for the first.
    const Caso casos[] = {{"\rVendas do mês", "Vendas do mês", 250.5, 250}, {"Vendas", "Vendas", 251.5, 252}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mostrado.toStdString());
        views::ModeloGrelha g;
        g.Layout().PrinterProperties.setHeaderString(1, c.guardado);
        g.Layout().PrinterProperties.setHeaderString(3, "Loja 1");
        g.Layout().RowHeight = 300;
        g.Layout().ColumnHeaderHeight = 330;
        g.Layout().ColumnHeaders = true;
        PaginaOutros p;
        p.Preenche(g);
        EXPECT_EQ(p.txtTituloCentro->text(), c.mostrado);
        EXPECT_EQ(p.txtTituloEsquerda->text(), "Loja 1");
        EXPECT_EQ(p.txtAlturaLinhas->value(), 300);
        EXPECT_EQ(p.txtAlturaTitulos->value(), 330);
        EXPECT_TRUE(p.chkTitulosVisiveis->isChecked());
        p.txtAlturaLinhas->setValue(c.altura);
        p.txtAlturaTitulos->setValue(c.altura);
        p.chkTitulosVisiveis->setChecked(false);
        p.Escreve(g);
        EXPECT_EQ(g.Layout().PrinterProperties.HeaderString(1), c.mostrado);  // nothing added
        EXPECT_EQ(g.Layout().RowHeight, c.aplicada);
        EXPECT_EQ(g.Layout().ColumnHeaderHeight, c.aplicada);
        EXPECT_FALSE(g.Layout().ColumnHeaders);
    }
}

// Covers three stages: the dialog is cancelled, a font is accepted into the page's working copy,
// and Escreve carries that copy to the grid.
TEST(PaginaOutros, FontsChosenReachTheGridOnlyWhenApplied) {
    views::ModeloGrelha g;
    const QFont antes("DejaVu Sans", 9);
    g.Layout().HeaderFont = antes;
    g.Layout().Font = antes;
    g.Layout().ForeColor = Qt::black;
    QFont escolhida("DejaVu Serif", 12);
    escolhida.setBold(true);
    escolhida.setUnderline(true);
    bool aceita = false;
    // Stands in for the font dialog. It returns false for a cancel and leaves f and c alone;
    // otherwise it fills both and returns true. It reads aceita at each call, so the test can
    // change the answer between calls.
    views::setDialogoFonte([&](QFont& f, QColor& c, QWidget*) {
        if (!aceita) return false;
        f = escolhida;
        c = QColor(200, 0, 0);
        return true;
    });
    PaginaOutros p;
    p.Preenche(g);
    EXPECT_EQ(p.lblFonte[1]->text(), "9 pt. DejaVu Sans");
    p.TipoLetra(1);  // cancelled: the working font stays
    EXPECT_EQ(p.Fonte(1), antes);
    aceita = true;
    p.TipoLetra(1);
    EXPECT_EQ(p.lblFonte[1]->text(), "12 pt. DejaVu Serif");
    EXPECT_TRUE(p.lblFonte[1]->font().bold());
    // The dialog closed with "Cancelar": nothing written, the grid keeps its fonts.
    EXPECT_EQ(g.Layout().Font, antes);
    // Slot 1 goes to the layout's Font and ForeColor. HeaderFont started out equal to Font, so
    // finding it unchanged below shows that the slots are kept apart.
    p.Escreve(g);
    EXPECT_EQ(g.Layout().Font.family(), "DejaVu Serif");
    EXPECT_TRUE(g.Layout().Font.bold());
    EXPECT_TRUE(g.Layout().Font.underline());
    EXPECT_EQ(g.Layout().ForeColor, QColor(200, 0, 0));
    EXPECT_EQ(g.Layout().HeaderFont, antes);
    // The replacement refers to locals of this test, so it has to be taken out before they go out
    // of scope.
    views::setDialogoFonte({});
}

// A grid of three columns with titles and options, as a list window configures it.
void preparaGrelha(views::ModeloGrelha& g) {
    // The key doubles as the data field, and the titles derive from it, as in "Coluna Total".
    for (const char* k : {"Numero", "Data", "Total"}) g.Columns().Add(k, QStringLiteral("Coluna %1").arg(k)).DataField = k;
    g.Columns().Item("Total")->SQLQualifier = "D";
    g.Layout().PrinterProperties.setHeaderString(1, "Título");
    g.Layout().PrinterProperties.setHeaderString(2, flags({1, 9}));
}

TEST(PaginaFerramentas, ExportThenImportRestoresTheGrid) {
    testsupport::RecordingPresenter presenter;
    QTemporaryDir dir;
    views::ModeloGrelha g;
    preparaGrelha(g);
    g.Columns().Item("Data")->Caption = "Emissão";
    // Moves the third column, Total, to the front, so that the file has an order to restore as
    // well as texts.
    g.Columns().setColPosition(3, 1);
    views::PaginaFerramentas f;
    f.setGrelha(&g);
    const QString ficheiro = dir.filePath("Lista.CFS");
    ASSERT_TRUE(f.ExportarPara(ficheiro));
    // Taken before any of the changes below; it is the reference for the comparison at the end.
    const QString guardado = g.LayoutString();

    // The grid changed afterwards, the file imported: back as it was exported.
    g.Columns().Item("Data")->Caption = "Outra";
    // Puts Numero in front again, so that finding Total at position 1 after the import can only
    // come from the file.
    g.Columns().setColPosition(1, 1);
    g.Layout().PrinterProperties.setHeaderString(1, "Mudado");
    g.Layout().PrinterProperties.setHeaderString(2, flags({}));
    g.Columns().Item("Total")->SQLQualifier = "(SELECT 1)";  // set by the window: the file does not change it
    // A spy records from its creation on, so it must exist before the import runs.
    QSignalSpy importada(&f, &views::PaginaFerramentas::Importada);
    ASSERT_TRUE(f.ImportarDe(ficheiro));
    EXPECT_EQ(importada.count(), 1);
    EXPECT_EQ(g.Columns().Item("Data")->Caption, "Emissão");
    EXPECT_EQ(g.Columns().ItemPorPosicao(1).Key, "Total");
    EXPECT_EQ(g.Layout().PrinterProperties.HeaderString(1), "Título");
    EXPECT_EQ(g.Layout().PrinterProperties.HeaderString(2), flags({1, 9}));
    EXPECT_EQ(g.Columns().Item("Total")->SQLQualifier, "(SELECT 1)");
    // The qualifier is the one change the import left standing. It is put back by hand so that the
    // whole layout can be compared as one text.
    g.Columns().Item("Total")->SQLQualifier = "D";
    EXPECT_EQ(g.LayoutString(), guardado);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST(PaginaFerramentas, FilesThatAreNoLayoutOfOursLeaveTheGrid) {
    QTemporaryDir dir;
    views::ModeloGrelha g;
    preparaGrelha(g);
    // The whole layout as text: comparing against it after each failure also shows a file that was
    // applied halfway.
    const QString antes = g.LayoutString();
    views::PaginaFerramentas f;
    f.setGrelha(&g);
    struct Caso {
        const char* nome;
        QByteArray conteudo;  // empty with criar false: no file
        bool criar;
    };
    const Caso casos[] = {{"vazio", "", true}, {"doutro programa", "\x00\x01GridEX layout", true}, {"texto", "olá", true}, {"inexistente", "", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new presenter for each case, so that exactly one error is expected each time, without
        // those of earlier cases.
        testsupport::RecordingPresenter presenter;
        const QString caminho = dir.filePath(QString::fromUtf8(c.nome) + ".CFS");
        if (c.criar) {
            // The file object lives in this block alone. Its destruction closes the file, so the
            // bytes are on disk before the import opens it.
            QFile ficheiro(caminho);
            ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
            ficheiro.write(c.conteudo);
        }
        QSignalSpy importada(&f, &views::PaginaFerramentas::Importada);
        EXPECT_FALSE(f.ImportarDe(caminho));
        EXPECT_EQ(importada.count(), 0);
        EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO IMPORTAR CONFIGURAÇÃO"});
        EXPECT_EQ(g.LayoutString(), antes);
    }
    // A file that cannot be written: the error, and no file left.
    testsupport::RecordingPresenter presenter;
    // The temporary folder has no "nao-ha" inside it, and opening a file for writing does not
    // create folders, so the export fails at the opening.
    const QString semPasta = dir.filePath("nao-ha/Lista.CFS");
    EXPECT_FALSE(f.ExportarPara(semPasta));
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO EXPORTAR CONFIGURAÇÃO"});
    EXPECT_FALSE(QFile::exists(semPasta));
}

class FerramentasPg : public testsupport::PgTest {};
VELMORA_PG_TEST(FerramentasPg);

TEST_P(FerramentasPg, TheSqlTextIsShownOnly) {
    views::ModeloGrelha g;
    const QString sql = "SELECT 1 AS Numero, 'a' AS Nome";
    // The grid needs its recordset before setGrelha, as the page is expected to show the SQL text
    // straight after that call.
    ASSERT_TRUE(g.SetRecordset(cn, sql));
    views::PaginaFerramentas f;
    f.setGrelha(&g);
    EXPECT_EQ(f.txtSQL->toPlainText(), sql);
    EXPECT_TRUE(f.txtSQL->isReadOnly());
}

}  // namespace

// The filter and find dialogs of a list grid, offscreen: the filter rows written into the
// columns' filter texts and read back on reopening, the row layouts, the keys, the find
// dialog's searches through the grid, and the older variants' differences.
#include "common/ColunasTeste.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "shell/Globais.h"
#include "views/FiltroColuna.h"
#include "views/ModeloGrelha.h"
#include "views/TabelaGrelha.h"
#include "views/forms/frm2004Filtrar.h"
#include "views/forms/frm2004Procurar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using views::frm2004Filtrar;
using views::frm2004Procurar;

const QChar CR(13);

// Builds a stored filter text from row, operator, value, limit and joining: def(1, 2, "5") is
// "(1", "2", "5", an empty limit and "-1)", with a CR between the fields. The joining is -1 on row
// 1, 0 for "E" and 1 for "Ou". The casts are needed because braces refuse to narrow an int to a
// short.
QString def(int linha, int op, const QString& valor, const QString& limite = {}, int juncao = -1) {
    return views::TextoDefinicaoFiltro({static_cast<short>(linha), static_cast<short>(op), valor, limite, static_cast<short>(juncao)});
}

// A list's grid: a number, a value-list state, a column kept out of the filter ("-"), a
// zero-width one, and two customer columns with the same caption.
struct Grelha {
    views::ModeloGrelha m;
    views::TabelaGrelha t;
    Grelha() {
        // The first text is the key and the second the caption; Oculta also gives its visibility
        // and a width of 0. It stays visible, so it is the width that keeps it out of the filter
        // dialog.
        testsupport::adicionaColunas(m.Columns(), {{"Numero", "Número"},
                                                   {"Estado", "Estado"},
                                                   {"Interno", "Interno"},
                                                   {"Oculta", "Oculta", true, 0},
                                                   {"Cliente", "Cliente"},
                                                   {"Cliente2", "Cliente"}});
        views::ColunaGrelha& estado = *m.Columns().Item(QStringLiteral("Estado"));
        estado.HasValueList = true;
        // The values 1 to 3 stand at entries 0 to 2, so a test that mixes up the entry and the
        // value fails: "Fechado" is entry 1 but value 2.
        estado.ValueList = {{1, "Aberto", 0}, {2, "Fechado", 0}, {3, "Anulado", 0}};
        m.Columns().Item(QStringLiteral("Interno"))->SQLQualifier = "-";
        // Grid rows count from 1, so row 1 holds 10 and row 4 holds 40. "Lisboa" stands on row 1
        // of Cliente but on row 2 of Cliente2, so the row where a search stops tells which of the
        // two columns was read.
        t.AddRow({10, 1, "a", "b", "Lisboa", "zzz"});
        t.AddRow({20, 2, "a", "b", "Porto", "Lisboa"});
        t.AddRow({30, 1, "a", "b", "Faro", "x"});
        t.AddRow({40, 2, "a", "b", "Lisbon", "y"});
        m.SetTabela(&t);
    }
    QString filtro(const char* key) { return m.Columns().Item(QString::fromLatin1(key))->FilterText; }
};

// ------------------------------------------------------------------ filter dialog

class Filtro : public ::testing::Test {
protected:
    // The dialog is constructed without a grid. The columns and the model must be in place before
    // show, because the rows are expected to be loaded once the pending events have run.
    void abre(frm2004Filtrar& d) {
        d.grid = &g.m.Columns();
        d.Obj = &g.m;
        d.show();
        QApplication::processEvents();
    }
    // k is the row number as the filter texts store it, from 1; the dialog's own array starts at
    // 0.
    frm2004Filtrar::Linha& linha(frm2004Filtrar& d, int k) { return d.linhas[static_cast<size_t>(k - 1)]; }
    // Fills a row in the order a user would: tick it, choose the column, then the operator and the
    // texts. PreparaColuna is called directly, with the row counted from 0, so that the row is
    // laid out for its column before any value goes in. For "Cliente", findText gives the first of
    // the two equal captions.
    void escolhe(frm2004Filtrar& d, int k, const QString& coluna, int op, const QString& valor = {}, const QString& limite = {}) {
        auto& r = linha(d, k);
        if (k > 1) r.Check1->setChecked(true);
        r.cbfield->setCurrentIndex(r.cbfield->findText(coluna));
        d.PreparaColuna(k - 1);
        r.Operador->setCurrentIndex(op);
        r.txtValor->setText(valor);
        r.txtLimite->setText(limite);
    }
    Grelha g;
    testsupport::RecordingPresenter presenter;
};

TEST_F(Filtro, AFreshGridOpensOnTheFirstColumnAndApplyingWritesRowOneOnly) {
    // A filter on a column the dialog does not offer. Applying is expected to empty it along with
    // the rest, which the loop at the end checks.
    g.m.Columns().Item("Oculta")->FilterText = def(1, 2, "x");
    frm2004Filtrar d;
    abre(d);
    EXPECT_EQ(d.windowTitle(), "Definição do filtro");
    EXPECT_EQ(d.lblTitulo->text(), "Definir filtro a aplicar na grelha");
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto& r = linha(d, k);
        // Of the six columns, Interno is left out by its "-" and Oculta by its zero width.
        EXPECT_EQ(r.cbfield->count(), 4);  // Número, Estado and the two Cliente
        EXPECT_EQ(r.cbfield->currentText(), "Número");
        EXPECT_EQ(r.Operador->count(), 10);
        EXPECT_EQ(r.Operador->currentText(), "No Intervalo ");
        EXPECT_TRUE(r.txtValor->isVisibleTo(&d));
        EXPECT_TRUE(r.txtLimite->isVisibleTo(&d));
        EXPECT_TRUE(r.lblLimite->isVisibleTo(&d));
        EXPECT_FALSE(r.ListaValor->isVisibleTo(&d));
        // Rows 2 to 4 stay disabled until their box is ticked; row 1 is enabled from the start.
        EXPECT_EQ(r.cbfield->isEnabled(), k == 1);
        if (k > 1) EXPECT_FALSE(r.Check1->isChecked());
    }
    EXPECT_EQ(linha(d, 1).lblComecar->text(), " Começar por");
    // The position in this list is the operator number that the filter text stores, so the order
    // matters as much as the wording. The texts are compared with their trailing spaces.
    EXPECT_EQ(views::OperadoresFiltro(), QStringList({"No Intervalo ", "Contem ", "Iqual a ", "Maior ou Iqual a ", "Menor ou Iqual a ",
                                                      "Maior do que ", "Menor do que ", "Diferente de ", "Fora do Intervalo ",
                                                      "Não Contem "}));
    d.botao[0]->click();
    EXPECT_TRUE(d.Ok);
    EXPECT_FALSE(d.isVisible());
    // Spelled out instead of built with def, so that the stored format is checked by itself.
    // Operator 0 with an empty value and limit still counts as a definition. Rows 2 to 4 also
    // stand on "Número" but are not ticked, so they write nothing.
    EXPECT_EQ(g.filtro("Numero"), "(1" + QString(CR) + "0" + CR + CR + CR + "-1)");
    for (const char* k : {"Estado", "Interno", "Oculta", "Cliente", "Cliente2"}) EXPECT_EQ(g.filtro(k), "") << k;
}

TEST_F(Filtro, RowsAreWrittenAndReadBack) {
    {
        frm2004Filtrar d;
        abre(d);
        // Rows 1 and 3 both choose Cliente. A column holds one filter text and the rows are
        // written in order, so the definition of row 1 is lost when row 3 is written.
        escolhe(d, 1, "Cliente", 2, "  Ana  ");
        escolhe(d, 2, "Número", 5, "100");
        // Gives row 2 the joining 1. Row 3 keeps its initial "E", which is stored as 0.
        linha(d, 2).OptionOu->setChecked(true);
        escolhe(d, 3, "Cliente", 1, "x", " limite ");
        d.botao[0]->click();
    }
    // Rows 1 and 3 on one column: row 3's definition stays. The value is trimmed, the limit not.
    EXPECT_EQ(g.filtro("Cliente"), def(3, 1, "x", " limite ", 0));
    EXPECT_EQ(g.filtro("Cliente2"), "");  // two captions alike: the lower index
    EXPECT_EQ(g.filtro("Numero"), def(2, 5, "100", "", 1));

    // A second dialog on the same grid: all it knows comes from the columns' filter texts.
    frm2004Filtrar d;
    abre(d);
    EXPECT_TRUE(presenter.entries.isEmpty());
    EXPECT_EQ(linha(d, 1).cbfield->currentText(), "Número");  // back to the load state
    EXPECT_EQ(linha(d, 1).Operador->currentIndex(), 0);
    EXPECT_EQ(linha(d, 1).txtValor->text(), "");
    // The row number inside the text decides where a definition is shown. Row 2 is therefore
    // filled from Número while row 1, for which nothing is stored, stays at its defaults.
    auto& r2 = linha(d, 2);
    EXPECT_TRUE(r2.Check1->isChecked());
    EXPECT_TRUE(r2.cbfield->isEnabled());
    EXPECT_TRUE(r2.OptionOu->isChecked());
    EXPECT_EQ(r2.Operador->currentText(), "Maior do que ");
    EXPECT_EQ(r2.txtValor->text(), "100");
    auto& r3 = linha(d, 3);
    EXPECT_TRUE(r3.Check1->isChecked());
    EXPECT_TRUE(r3.OptionE->isChecked());
    EXPECT_EQ(r3.cbfield->currentText(), "Cliente");
    EXPECT_EQ(r3.txtLimite->text(), " limite ");
    EXPECT_FALSE(linha(d, 4).Check1->isChecked());
}

TEST_F(Filtro, ColumnsOutOfTheListsAndValueLists) {
    // A "-" column's definition loads into its row on the first offered column; a zero-width
    // column's does not load; Aplicar empties both.
    g.m.Columns().Item("Interno")->FilterText = def(2, 2, "7", "", 1);
    // Both definitions are valid and name free rows, so the different outcomes below come from the
    // columns alone.
    g.m.Columns().Item("Oculta")->FilterText = def(3, 2, "9", "", 0);
    {
        frm2004Filtrar d;
        abre(d);
        EXPECT_TRUE(linha(d, 2).Check1->isChecked());
        EXPECT_EQ(linha(d, 2).cbfield->currentText(), "Número");
        EXPECT_EQ(linha(d, 2).txtValor->text(), "7");
        EXPECT_FALSE(linha(d, 3).Check1->isChecked());
        // A value-list column: both lists show the captions; the chosen item's value is kept.
        escolhe(d, 1, "Estado", 0);
        auto& r = linha(d, 1);
        EXPECT_TRUE(r.ListaValor->isVisibleTo(&d));
        EXPECT_TRUE(r.ListaLimite->isVisibleTo(&d));
        EXPECT_FALSE(r.txtValor->isVisibleTo(&d));
        EXPECT_EQ(r.ListaValor->itemText(1), "Fechado");
        // Entry 1 is "Fechado" with value 2 and entry 2 is "Anulado" with value 3. The filter text
        // must hold the values, def(1, 0, "2", "3"), and not the entries or the captions.
        r.ListaValor->setCurrentIndex(1);
        r.ListaLimite->setCurrentIndex(2);
        d.botao[0]->click();
    }
    EXPECT_EQ(g.filtro("Estado"), def(1, 0, "2", "3"));
    // Row 2 was loaded from Interno but stood on "Número", so applying moves the definition there
    // and leaves Interno empty.
    EXPECT_EQ(g.filtro("Numero"), def(2, 2, "7", "", 1));
    EXPECT_EQ(g.filtro("Interno"), "");
    EXPECT_EQ(g.filtro("Oculta"), "");
    frm2004Filtrar d;
    abre(d);
    EXPECT_EQ(linha(d, 1).ListaValor->currentText(), "Fechado");
    EXPECT_EQ(linha(d, 1).ListaLimite->currentText(), "Anulado");
    // The text box is hidden behind the list but still carries the stored value, 2, while the list
    // shows its caption.
    EXPECT_EQ(linha(d, 1).txtValor->text(), "2");
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_F(Filtro, StoredDefinitionsTheRowsCannotShow) {
    struct Caso {
        const char* nome;
        QString texto;
        bool mensagem;
    };
    // The dialog has rows 1 to 4 and operators 0 to 9, so row 5 and operator 12 fit nowhere. 70000
    // is beyond a short, whose largest value is 32767, and is written out by hand because def
    // would cut it down. A text without its closing bracket is passed over without a message.
    const Caso casos[] = {
        // An empty value on a value-list column (what "&Aplicar" writes at once) takes the first entry.
        {"valor vazio numa lista", def(1, 2, ""), false},
        {"valor não numérico numa lista", def(1, 2, "abc"), true},
        {"linha 5", def(5, 2, "1"), true},
        {"operador 12", def(1, 12, "1"), true},
        {"número de 17 bits", "(1" + QString(CR) + "70000" + CR + "1" + CR + CR + "-1)", true},
        {"mal formada", "(1" + QString(CR) + "2" + CR + "1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The presenter belongs to the fixture and gathers over all the cases, so it is emptied
        // before each one.
        presenter.entries.clear();
        g.m.Columns().Item("Estado")->FilterText = c.texto;
        frm2004Filtrar d;
        abre(d);
        EXPECT_EQ(presenter.texts("erro"), c.mensagem ? QStringList{"LISTA DE CAMPOS NÃO DEFINIDA"} : QStringList{});
        // A definition that fails to load does not stop the dialog from opening, with or without
        // the message.
        EXPECT_TRUE(d.isVisible());
    }
    g.m.Columns().Item("Estado")->FilterText = def(1, 2, "");
    frm2004Filtrar d;
    abre(d);
    EXPECT_EQ(linha(d, 1).ListaValor->currentText(), "Aberto");
}

// A date column given a date that does not exist, or no date, is said and the dialog stays
// open with the row as typed; a date in the program's forms is written as typed.
TEST_F(Filtro, ADateColumnRefusesAnImpossibleDate) {
    // The fixture's grid has no date column, so this test builds its own and connects the dialog
    // by hand, since abre would give it the other one.
    views::ModeloGrelha m;
    views::TabelaGrelha t;
    testsupport::adicionaColunas(m.Columns(), {{"Numero", "Número"}, {"Dia", "Dia"}});
    t.AddRow({10, QDate(2024, 2, 1)});
    t.AddRow({20, QDate(2024, 1, 2)});
    m.SetTabela(&t);
    // Nothing in the column's definition says it holds dates; that has to follow from the rows.
    // Without this type the checks below would not apply, so the test stops here if it is wrong.
    ASSERT_EQ(m.TipoColuna(2), views::TipoValor::Data);
    frm2004Filtrar d;
    d.grid = &m.Columns();
    d.Obj = &m;
    d.show();
    QApplication::processEvents();
    // The first two are well formed but name a day that does not exist, as February 2024 ends on
    // the 29th. The third is no date at all. The dialog stays open after each refusal, so the same
    // one serves for the whole loop.
    for (const char* errada : {"2024-02-30", "30/02/2024", "ontem"}) {
        SCOPED_TRACE(errada);
        presenter.entries.clear();
        escolhe(d, 1, "Dia", views::FiltroIgual, QString::fromUtf8(errada));
        d.botao[0]->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Ok);
        // Must stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(presenter.count("info"), 1);
        EXPECT_TRUE(presenter.entries[0].text.startsWith("Data inválida no filtro")) << presenter.entries[0].text.toStdString();
        EXPECT_EQ(m.Columns().Item(QStringLiteral("Dia"))->FilterText, "");
    }
    // A range checks its limit too.
    presenter.entries.clear();
    // The first date is valid here, so the message can only come from the limit.
    escolhe(d, 1, "Dia", views::FiltroNoIntervalo, "01/02/2024", "31-02-2024");
    d.botao[0]->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(presenter.count("info"), 1);
    // Texts on other columns are never read as dates.
    presenter.entries.clear();
    // The same dialog, still open after the refusals, accepts the corrected row. The impossible
    // date on row 2 passes because "Número" is not a date column.
    escolhe(d, 1, "Dia", views::FiltroIgual, "01/02/2024");
    escolhe(d, 2, "Número", views::FiltroIgual, "2024-02-30");
    d.botao[0]->click();
    EXPECT_TRUE(presenter.entries.isEmpty());
    EXPECT_TRUE(d.Ok);
    // The date is stored in the form it was typed in, not converted to another notation.
    EXPECT_EQ(m.Columns().Item(QStringLiteral("Dia"))->FilterText, def(1, views::FiltroIgual, "01/02/2024"));
}

TEST_F(Filtro, ClearCancelEnterAndEsc) {
    g.m.Columns().Item("Numero")->FilterText = def(1, 2, "5");
    {
        frm2004Filtrar d;
        abre(d);
        linha(d, 1).txtValor->setText("6");
        // The third button cancels: the typed 6 is dropped and the stored 5 remains.
        d.botao[2]->click();
        EXPECT_FALSE(d.Ok);
    }
    EXPECT_EQ(g.filtro("Numero"), def(1, 2, "5"));
    {
        frm2004Filtrar d;
        abre(d);
        d.activateWindow();
        // Without an active window focusWidget() would be null, and the key presses below would
        // have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto& r = linha(d, 1);
        r.txtValor->setFocus();
        // Return moves the focus on to another field; it must not apply the dialog or close it.
        QTest::keyClick(r.txtValor, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), r.txtValor);
        EXPECT_TRUE(d.isVisible());
        // Sent to whichever widget Return has moved the focus to, since Esc must close the dialog
        // from there as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.Ok);
    }
    EXPECT_EQ(g.filtro("Numero"), def(1, 2, "5"));
    frm2004Filtrar d;
    abre(d);
    d.botao[1]->click();
    // Clearing counts as accepted, like applying and unlike cancelling, so Ok is true.
    EXPECT_TRUE(d.Ok);
    EXPECT_EQ(g.filtro("Numero"), "");
}

TEST(DisposicaoValores, WidthsOfTheFourModes) {
    struct Caso {
        bool lista, limite;
        int x;
        views::DisposicaoValores esperada;
    };
    const int w = 8865;
    // With a limit, its label starts 30 after the value box and the limit box 210 after the label.
    // For the lists that is 5055 + 1680 + 30 = 6765 and 6765 + 210 = 6975; for the texts, 5100 +
    // 1697 + 30 = 6827 and 7037. Without a limit the value takes the wider size and the three
    // limit measures are 0.
    const Caso casos[] = {
        {true, true, 5055, {1680, true, 6765, 1680, 6975}},
        {true, false, 5055, {3570, false, 0, 0, 0}},
        {false, true, 5100, {1697, true, 6827, 1697, 7037}},
        {false, false, 5100, {3625, false, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        // Names the case by its two switches: "10" is a list without a limit.
        SCOPED_TRACE(std::to_string(c.lista) + std::to_string(c.limite));
        const views::DisposicaoValores d = views::DispoeValores(c.lista, c.limite, w, c.x, 150);
        EXPECT_EQ(d.LarguraValor, c.esperada.LarguraValor);
        EXPECT_EQ(d.ComLimite, c.esperada.ComLimite);
        EXPECT_EQ(d.EsquerdaRotulo, c.esperada.EsquerdaRotulo);
        EXPECT_EQ(d.LarguraLimite, c.esperada.LarguraLimite);
        EXPECT_EQ(d.EsquerdaLimite, c.esperada.EsquerdaLimite);
    }
}

TEST_F(Filtro, TheOlderDialogsDifferences) {
    testsupport::Repor<QString> geral(Globais::AjudaGeral, "/ajuda/geral.chm");
    testsupport::Repor<QString> actual(Globais::AjudaActual, "/ajuda/outra.chm");
    // Row 7 does not exist in either dialog. The older one passes over it in silence, while the
    // newer one reports it once.
    g.m.Columns().Item("Numero")->FilterText = def(7, 2, "5");  // a Load failure
    views::frmFiltrar antigo;
    frm2004Filtrar novo;
    abre(antigo);
    EXPECT_EQ(presenter.count("erro"), 0);
    abre(novo);
    EXPECT_EQ(presenter.count("erro"), 1);
    // Showing may have activated a window already: the older one's activation alone first.
    Globais::AjudaActual = "/ajuda/outra.chm";
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(&antigo, &activa);
    // Copied at once, because activating the newer dialog changes the same global.
    const QString depoisAntigo = Globais::AjudaActual;
    QApplication::sendEvent(&novo, &activa);
    struct Caso {
        const char* o;
        QString antigo, novo;
    };
    const Caso casos[] = {
        {"título", antigo.windowTitle(), novo.windowTitle()},
        {"faixa", antigo.lblTitulo->text(), novo.lblTitulo->text()},
        {"começar por", antigo.linhas[0].lblComecar ? "sim" : "não", novo.linhas[0].lblComecar ? "sim" : "não"},
        {"linha 1 mais estreita", QString::number(antigo.linhas[0].FrmFiltro->width() < antigo.linhas[1].FrmFiltro->width()),
         QString::number(novo.linhas[0].FrmFiltro->width() < novo.linhas[1].FrmFiltro->width())},
        {"ajuda", depoisAntigo, Globais::AjudaActual},
    };
    // The expected texts follow the order of casos, one for each entry, so a new case needs an
    // entry in both lists as well.
    const QStringList esperadoAntigo = {"Filtrar", "Filtrar", "não", "1", "/ajuda/outra.chm"};
    const QStringList esperadoNovo = {"Definição do filtro", "Definir filtro a aplicar na grelha", "sim", "0", "/ajuda/geral.chm"};
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(casos[i].antigo, esperadoAntigo[static_cast<qsizetype>(i)]) << casos[i].o;
        EXPECT_EQ(casos[i].novo, esperadoNovo[static_cast<qsizetype>(i)]) << casos[i].o;
    }
}

// ------------------------------------------------------------------ find dialog

class Procura : public ::testing::Test {
protected:
    // The column index and the place on screen differ in these tests: Estado is index 2 but stands
    // first, which moves Número to second place.
    Procura() {
        // Shown in another order than the index: Estado first.
        g.m.Columns().setColPosition(2, 1);
    }
    void abre(frm2004Procurar& d, int col) {
        // The current column has to be set before showing, because it decides which entry the
        // dialog opens on.
        g.m.setCol(col);
        d.grid = &g.m.Columns();
        d.Obj = &g.m;
        d.show();
        QApplication::processEvents();
    }
    Grelha g;
};

TEST_F(Procura, TheCurrentColumnIsPreselected) {
    {
        frm2004Procurar d;
        abre(d, 5);  // Cliente, visible, wherever it stands
        EXPECT_EQ(d.windowTitle(), " Pesquisa");
        EXPECT_EQ(d.lblTitulo->text(), " Pesquisa de valores na lista de dados");
        QStringList lista;
        for (int i = 0; i < d.cbfield->count(); ++i) lista << d.cbfield->itemText(i);
        // In screen order and with all the visible columns. Interno and Oculta are offered here,
        // although the filter dialog leaves them out.
        EXPECT_EQ(lista, QStringList({"Estado", "Número", "Interno", "Oculta", "Cliente", "Cliente"}));
        // Cliente has column index 5 and stands in fifth place, which is entry 4 of a list that
        // starts at 0.
        EXPECT_EQ(d.cbfield->currentIndex(), 4);
        EXPECT_EQ(d.Operador->currentIndex(), 8);
        EXPECT_EQ(d.Operador->currentText(), "Contem ");
        EXPECT_EQ(d.focusWidget(), d.txtValor);
        EXPECT_FALSE(d.MSG->isVisible());
    }
    {
        // A value-list column: the focus on its list, both lists with the captions in order.
        frm2004Procurar d;
        abre(d, 2);
        EXPECT_TRUE(d.ModoLista());
        EXPECT_EQ(d.focusWidget(), d.ListaValor);
        EXPECT_EQ(d.ListaLimite->itemText(2), "Anulado");
    }
    g.m.Columns().Item("Cliente2")->Visible = false;
    frm2004Procurar d;
    abre(d, 6);  // hidden: the first entry
    EXPECT_EQ(d.cbfield->currentIndex(), 0);
    // The first entry is Estado, a value-list column, so the text box does not get the focus.
    EXPECT_NE(d.focusWidget(), d.txtValor);
}

TEST_F(Procura, SearchesThroughTheGrid) {
    frm2004Procurar d;
    abre(d, 1);
    // posicao is the entry in this dialog's own operator list, whose order is not that of the
    // filter: "Contem " is 8 here and 1 there. A direccao of 1 searches down from inicio and -1
    // searches up.
    struct Caso {
        const char* coluna;
        int posicao;
        QString valor, limite;
        int inicio, direccao, esperada;
        int entrada = -1;  // the column list's entry, when two captions are alike
    };
    // The search leaves out the row it starts on. "LIS" from row 4, "Lisbon", goes up to "Lisboa"
    // on row 1, which also shows that case is ignored. The last case chooses the entry of
    // Cliente2, whose "Lisboa" is on row 2, yet stops on row 1, where Cliente has it.
    const Caso casos[] = {
        {"Número", 0, "20", "", 1, 1, 2},   {"Número", 1, "20", "", 1, 1, 3},     {"Número", 2, "20", "", 4, -1, 2},
        {"Número", 3, "20", "", 4, -1, 1},  {"Número", 4, "30", "", 1, 1, 3},     {"Número", 5, "10", "", 1, 1, 2},
        {"Número", 6, "15", "35", 1, 1, 2}, {"Número", 7, "15", "35", 1, 1, 4},   {"Número", 8, "4", "", 1, 1, 4},
        {"Cliente", 9, "a", "", 1, 1, 2},   {"Cliente", 8, " lis", "", 4, -1, 4},  // spaces passed as typed: none found
        {"Cliente", 8, "LIS", "", 4, -1, 1},
        // Two captions alike: the lower index, whichever entry is chosen.
        {"Cliente", 4, "Lisboa", "", 4, -1, 1, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(c.posicao) + " " + c.valor.toStdString());
        d.cbfield->setCurrentIndex(c.entrada >= 0 ? c.entrada : d.cbfield->findText(c.coluna));
        // The column and operator handlers are called directly after each choice, the column
        // first, so that the row is laid out before the values are typed.
        d.EscolheColuna();
        d.Operador->setCurrentIndex(c.posicao);
        d.EscolheOperador();
        EXPECT_EQ(d.ModoIntervalo(), c.posicao == 6 || c.posicao == 7);
        EXPECT_EQ(d.lblLimite->isVisibleTo(&d), d.ModoIntervalo());
        d.txtValor->setText(c.valor);
        d.txtLimite->setText(c.limite);
        ASSERT_TRUE(g.m.setRow(c.inicio));
        d.Procura(c.direccao);
        EXPECT_EQ(g.m.Row(), c.esperada);
        // The message shows exactly when the row has not moved. As the dialog is reused, the case
        // after the failed " lis" also checks that a successful search takes the message away.
        EXPECT_EQ(d.MSG->isVisible(), c.esperada == c.inicio);
    }
    // A value-list caption is passed and found.
    d.cbfield->setCurrentIndex(d.cbfield->findText("Estado"));
    d.EscolheColuna();
    d.Operador->setCurrentIndex(4);
    d.EscolheOperador();
    // Entry 1 is "Fechado", whose value 2 stands on rows 2 and 4. The first button steps down
    // through them and then stays on 4 with the message; the second goes back up to 2 and clears
    // it.
    d.ListaValor->setCurrentIndex(1);
    ASSERT_TRUE(g.m.setRow(1));
    d.botao[0]->click();
    EXPECT_EQ(g.m.Row(), 2);
    EXPECT_FALSE(d.MSG->isVisible());
    d.botao[0]->click();
    EXPECT_EQ(g.m.Row(), 4);
    d.botao[0]->click();
    EXPECT_EQ(g.m.Row(), 4);
    EXPECT_TRUE(d.MSG->isVisible());
    d.botao[1]->click();
    EXPECT_EQ(g.m.Row(), 2);
    EXPECT_FALSE(d.MSG->isVisible());
    EXPECT_TRUE(d.isVisible());
    d.botao[2]->click();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(Procura, AGridWithoutVisibleColumns) {
    // Item by number gives the column itself and counts from 1, unlike Item by key, which gives a
    // pointer.
    for (int i = 1; i <= g.m.Columns().Count(); ++i) g.m.Columns().Item(i).Visible = false;
    frm2004Procurar d;
    abre(d, 1);
    EXPECT_EQ(d.cbfield->count(), 0);
    // A middle row, so that a search in either direction would have somewhere to go if it ran
    // without a column.
    ASSERT_TRUE(g.m.setRow(2));
    d.botao[0]->click();
    d.botao[1]->click();
    EXPECT_EQ(g.m.Row(), 2);
}

TEST_F(Procura, TheOlderDialogsDifferences) {
    testsupport::Repor<QString> geral(Globais::AjudaGeral, "/ajuda/geral.chm");
    testsupport::Repor<QString> actual(Globais::AjudaActual, "/ajuda/outra.chm");
    views::frmProcurar antigo;
    frm2004Procurar novo;
    abre(antigo, 5);
    abre(novo, 5);
    // Showing may have activated a window already: the older one's activation alone first.
    Globais::AjudaActual = "/ajuda/outra.chm";
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(&antigo, &activa);
    // Kept before the newer dialog is activated, which replaces the global help file with the
    // general one.
    const QString ajudaAntigo = Globais::AjudaActual;
    QApplication::sendEvent(&novo, &activa);
    struct Caso {
        const char* o;
        QString antigo, novo;
    };
    const Caso casos[] = {
        {"título", antigo.windowTitle(), novo.windowTitle()},
        {"faixa", antigo.lblTitulo->text(), novo.lblTitulo->text()},
        {"primeira coluna", antigo.cbfield->itemText(0), novo.cbfield->itemText(0)},
        {"coluna escolhida", antigo.cbfield->currentText(), novo.cbfield->currentText()},
        {"operador", QString::number(antigo.Operador->currentIndex()), QString::number(novo.Operador->currentIndex())},
        {"mensagem", antigo.MSG ? "sim" : "não", novo.MSG ? "sim" : "não"},
        {"ajuda", ajudaAntigo, Globais::AjudaActual},
    };
    // The older dialog lists the columns by index, so Número comes first in spite of the screen
    // order. It opens on operator 0 and has no message label, which is why MSG is tested for null
    // above.
    const QStringList esperadoAntigo = {"Procurar", "Procurar", "Número", "Cliente", "0", "não", "/ajuda/outra.chm"};
    const QStringList esperadoNovo = {" Pesquisa", " Pesquisa de valores na lista de dados", "Estado", "Cliente", "8", "sim",
                                      "/ajuda/geral.chm"};
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(casos[i].antigo, esperadoAntigo[static_cast<qsizetype>(i)]) << casos[i].o;
        EXPECT_EQ(casos[i].novo, esperadoNovo[static_cast<qsizetype>(i)]) << casos[i].o;
    }
    // The older dialog searches the same way and reports nothing when the row stays.
    antigo.Operador->setCurrentIndex(4);
    antigo.EscolheOperador();
    antigo.txtValor->setText("Porto");
    ASSERT_TRUE(g.m.setRow(1));
    // "Porto" is on row 2 of Cliente, the column chosen on opening. The search has to work through
    // the shared code although this dialog has no label to show or hide.
    antigo.Procura(1);
    EXPECT_EQ(g.m.Row(), 2);
}

}  // namespace

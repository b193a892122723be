// The configuration dialog of a list grid, offscreen, on an unbound grid: the configuration
// table as it opens, edits written back, frozen columns, grid lines, totals, the message when
// no column is selected, and where the older dialog differs.
#include "common/ColunasTeste.h"
#include "common/RecordingPresenter.h"
#include "shell/Globais.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/Imagens.h"
#include "views/TabelaGrelha.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/PaginaFerramentas.h"
#include "views/forms/PaginaOutros.h"
#include "views/forms/frm2004VerColunas.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using views::frm2004VerColunas;
using views::GrelhaLista;

// Display order = index order: Documento, Data (hidden), Valor, Cliente (with its own tool
// tip), Zero (no width) and a blank caption; the last two are not configured.
class VerColunas : public ::testing::Test {
protected:
    // Columns 1 to 4 can be configured; 5 has no width and 6 a blank caption. The settings made
    // here are the ones the tests read back or expect to survive, such as the format on column 5,
    // which no apply may touch.
    void SetUp() override {
        testsupport::adicionaColunas(g.Columns(), {{"Numero", "Documento", true, 1500},
                                                   {"Data", "Data", false, 1000},
                                                   {"Total", "Valor", true, 1200},
                                                   {"Cliente", "Cliente", true, 2000},
                                                   {"Zero", "Zero", true, 0},
                                                   {"Branco", "  ", true, 900}});
        g.Columns().Item(4).HeaderToolTip = QStringLiteral("Nome do cliente");
        g.Columns().Item(3).Format = QStringLiteral("#,##0.00");
        g.Columns().Item(5).Format = QStringLiteral("0.0");
        g.Modelo().ColunasAlteradas();
        t.AddRow({QStringLiteral("FT 1"), QDate(2026, 1, 1), 10, QStringLiteral("Ana"), 1, 2});
        g.SetTabela(&t);
        // Two frozen positions cover "Documento" and the hidden "Data", so the dialog has a count
        // of visible columns (1) that differs from the grid's own (2).
        g.setFrozenColumns(2);
        g.setGridLines(2);
    }
    // Opens a dialog on the fixture's grid the way a caller does: columns, grid and operation are
    // set first, since Load reads them to fill the configuration table. With antigo the older
    // dialog is built but handled through the current one's type, from which it derives, so one
    // test body can drive both.
    std::unique_ptr<frm2004VerColunas> abre(short operacao = 0, bool antigo = false) {
        std::unique_ptr<frm2004VerColunas> d(antigo ? new views::frmVerColunas : new frm2004VerColunas);
        d->grid = &g.Columns();
        d->Obj = &g;
        d->Operacao = operacao;
        d->Load();
        return d;
    }
    // Declared before the grid that is bound to it, so it is destroyed after the grid.
    views::TabelaGrelha t;
    GrelhaLista g;
    // Collects the message boxes the dialog raises, so that a refused apply can be checked by its
    // text, mode and caption.
    testsupport::RecordingPresenter presenter;
};

// Checks what Load builds: first the configuration table, then the grid that shows it. Tabela is
// addressed by row and field from 1, in the order of the captions listed below: field 1 is the
// description, 2 "Ver", 3 the title, 4 the format.
TEST_F(VerColunas, AbreComAsColunasConfiguraveis) {
    auto d = abre();
    // One row per configurable column, in display order, its fields as the column has them.
    ASSERT_EQ(d->Tabela.RowCount(), 4);
    EXPECT_EQ(d->Tabela.Row(1), (QVariantList{QStringLiteral("Documento"), 1, QStringLiteral("Documento"), QString(), QString(), 0,
                                              QString(), QString(), 0, 0}));
    // "Data" is hidden in the grid, yet it has a row, with "Ver" at 0: hidden columns must be
    // listed or the user could not bring them back.
    EXPECT_EQ(d->Tabela.Value(2, 2).toInt(), 0);
    EXPECT_EQ(d->Tabela.Value(3, 4).toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(d->Tabela.Value(4, 1).toString(), QStringLiteral("Nome do cliente"));
    // An empty tool tip took the caption, in the grid, and keeps it after "Cancelar".
    d->cmdCancelar->click();
    EXPECT_EQ(g.Columns().Item(1).HeaderToolTip, QStringLiteral("Documento"));
    // Column 5 is not configurable, so opening the dialog does not fill in its tool tip.
    EXPECT_TRUE(g.Columns().Item(5).HeaderToolTip.isEmpty());

    // The configuration grid as built: captions, value lists, frozen columns, header height.
    d = abre();
    GrelhaLista& c = *d->GridColunas;
    ASSERT_EQ(c.Columns().Count(), 10);
    const char* legendas[] = {"Descrição da Coluna", "Ver", "Titulo", "Formato Coluna", "Prefixo Grupo", "Funções", "Formato Totais",
                              "Formato Grupo", "Cabeçalho", "Conteúdo"};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(c.Columns().Item(i).Caption, QString::fromUtf8(legendas[i - 1])) << i;
    EXPECT_EQ(c.Columns().Item(QStringLiteral("Funcao"))->ValueList.size(), 7);
    EXPECT_EQ(c.Columns().Item(QStringLiteral("Cab"))->ValueList.front().Caption, QStringLiteral("Centrado"));
    EXPECT_EQ(c.FrozenColumns(), 3);
    EXPECT_EQ(c.Layout().ColumnHeaderHeight, 285);
    // The model counts from 0, so this is table row 3 ("Valor"), field 6: the stored 0 is shown as
    // its text from the value list.
    EXPECT_EQ(c.Modelo().data(c.Modelo().index(2, 5)).toString(), QStringLiteral("Nenhuma"));
    // Visible among the first two positions: one.
    EXPECT_EQ(d->txtFixas->Value(), 1);
    EXPECT_TRUE(d->OptLinhas[2]->isChecked());
    EXPECT_FALSE(d->chkTotais->isChecked());
    // Without "&Guardar" the apply button is 660 twips high.
    EXPECT_FALSE(d->cmdGuardar->isVisibleTo(d.get()));
    // A twip is 1/1440 of an inch, so 660 twips are 44 pixels at 96 dpi; converting with the
    // dialog's own resolution keeps the check valid on other screens.
    EXPECT_EQ(d->cmdAplicar->height(), PixelsDeTwips(660, d->logicalDpiX()));
    auto guardar = abre(1);
    EXPECT_TRUE(guardar->cmdGuardar->isVisibleTo(guardar.get()));
}

// Follows edits from the configuration table to the grid's columns. They come in by three routes:
// through the grid's model, straight into the table, and through a cell editor still open when the
// button is pressed. The dialog is then reopened to see what it makes of the result.
TEST_F(VerColunas, AplicarEscreveNaGrelha) {
    auto d = abre();
    // What the user types in the configuration grid's cells.
    views::ModeloGrelha& m = d->GridColunas->Modelo();
    // Row 2 and column 2 from 0 are table row 3, field 3: the title of "Valor".
    ASSERT_TRUE(m.setData(m.index(2, 2), QStringLiteral("Total €")));
    const struct {
        int linha, campo;
        QVariant valor;
    } edicoes[] = {
        {3, 4, QStringLiteral("0.00")},  {3, 5, QStringLiteral("Valor: ")}, {3, 6, 2},  {3, 7, QStringLiteral("#,##0.00")},
        {3, 8, QStringLiteral("0")},     {3, 9, 2},                        {3, 10, 1}, {2, 2, -1},  // -1 counts as visible
        {4, 2, 0},                       {4, 9, QStringLiteral("x")},      // a value the grid does not take
        {1, 3, QString()},               // a cleared title
    };
    // Each edit must be accepted by the table, even the "x" given as an alignment; it is the apply
    // that leaves such a value out, as the alignment still at 0 shows further down.
    for (const auto& e : edicoes) ASSERT_TRUE(d->Tabela.setValue(e.linha, e.campo, e.valor));
    d->chkTotais->setChecked(true);
    // A title still in its editor when "&Aplicar" is pressed is applied too.
    d->show();
    views::VistaGrelha& vista = d->GridColunas->Vista();
    // Row 3, column 2 from 0: the title of "Cliente", in table row 4.
    const QModelIndex cliente = vista.model()->index(3, 2);
    vista.setCurrentIndex(cliente);
    vista.edit(cliente);
    auto* editor = qobject_cast<QLineEdit*>(vista.indexWidget(cliente));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Nome"));
    // click() does not move the focus as a mouse press would, so the open editor is not closed by
    // losing it. The new title reaches the grid only if applying commits the editor first.
    d->cmdAplicar->click();
    EXPECT_EQ(g.Columns().Item(4).Caption, QStringLiteral("Nome"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Operacao, 0);
    const views::ColunaGrelha& valor = g.Columns().Item(3);
    EXPECT_EQ(valor.Caption, QStringLiteral("Total €"));
    EXPECT_EQ(valor.Format, QStringLiteral("0.00"));
    EXPECT_EQ(valor.GroupPrefix, QStringLiteral("Valor: "));
    EXPECT_EQ(valor.AggregateFunction, 2);
    EXPECT_EQ(valor.TotalFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(valor.GroupValueFormat, QStringLiteral("0"));
    EXPECT_EQ(valor.HeaderAlignment, 2);
    EXPECT_EQ(valor.TextAlignment, 1);
    // Stored as -1 in "Ver" and read as true; "Cliente", set to 0, is hidden by the same apply.
    EXPECT_TRUE(g.Columns().Item(2).Visible);
    EXPECT_FALSE(g.Columns().Item(4).Visible);
    EXPECT_EQ(g.Columns().Item(4).HeaderAlignment, 0);
    EXPECT_EQ(g.Columns().Item(1).Caption, QString());
    EXPECT_EQ(g.GroupFooterStyle(), 2);
    // Columns not configured keep their settings.
    EXPECT_EQ(g.Columns().Item(5).Format, QStringLiteral("0.0"));
    // The header shown to the user must follow too, not just the column object; section 2 from 0
    // is column 3.
    EXPECT_EQ(g.Vista().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total €"));

    // The cleared title's column is not listed on reopening; "Cancelar" writes nothing.
    d = abre();
    // "Documento" now has a blank caption and drops out, leaving "Data", "Valor" and "Cliente".
    // The rows move up by one, so table row 2 below is "Valor", grid column 3.
    ASSERT_EQ(d->Tabela.RowCount(), 3);
    EXPECT_EQ(d->Tabela.Value(1, 3).toString(), QStringLiteral("Data"));
    d->Tabela.setValue(2, 3, QStringLiteral("Outro"));
    d->chkTotais->setChecked(false);
    d->cmdCancelar->click();
    EXPECT_EQ(g.Columns().Item(3).Caption, QStringLiteral("Total €"));
    EXPECT_EQ(g.GroupFooterStyle(), 2);

    // "&Guardar" returns 1.
    d = abre(1);
    d->cmdGuardar->click();
    EXPECT_EQ(d->Operacao, 1);
}

// The box counts visible columns while the grid counts positions, hidden ones included. In these
// cases the frozen part runs up to the next visible column after those asked for: with 1,
// "Documento" counts, the hidden "Data" is taken along and "Valor" stops it, giving 2.
TEST_F(VerColunas, ColunasFixas) {
    const struct Caso {
        const char* nome;
        std::function<void(frm2004VerColunas&)> prepara;
        int fixas;
    } casos[] = {
        {"visível, oculta, visível, visível com 1", [](frm2004VerColunas&) {}, 2},
        {"0 e as duas primeiras ocultas",
         [](frm2004VerColunas& d) {
             // With "Documento" hidden as well as "Data", the first visible column is "Valor" at
             // position 3, so even 0 visible columns freeze the two positions before it.
             d.Tabela.setValue(1, 2, 0);
             d.txtFixas->setValue(0);
         },
         2},
        {"mais do que as colunas", [](frm2004VerColunas& d) { d.txtFixas->setValue(99); }, 6},
        {"nenhuma", [](frm2004VerColunas& d) { d.txtFixas->setValue(0); }, 0},
    };
    for (const Caso& c : casos) {
        // The cases share one grid and each apply writes to it: the second hides "Documento" and
        // the third leaves 6 frozen. Both settings are put back so that every case opens with 1 in
        // the box.
        g.setFrozenColumns(2);
        g.Columns().Item(1).Visible = true;
        auto d = abre();
        ASSERT_EQ(d->txtFixas->Value(), 1) << c.nome;
        c.prepara(*d);
        ASSERT_TRUE(d->Aplicar()) << c.nome;
        EXPECT_EQ(g.FrozenColumns(), c.fixas) << c.nome;
        // After an apply the box shows the number of positions the grid took, not the number
        // typed: 1 becomes 2, and 99 becomes 6.
        EXPECT_EQ(d->txtFixas->Value(), c.fixas) << c.nome;
    }
}

// Each option button stands for the grid line value at the same place in ValorLinhas. The loop
// checks both directions: option to grid on applying, grid to option on opening.
TEST_F(VerColunas, LinhasDaGrelha) {
    for (size_t i = 0; i < 4; ++i) {
        // Starts each round from a value set here, so what the previous round wrote cannot satisfy
        // the check.
        g.setGridLines(7);
        auto d = abre();
        d->OptLinhas[i]->setChecked(true);
        d->Aplicar();
        EXPECT_EQ(g.GridLines(), frm2004VerColunas::ValorLinhas[i]) << i;
        // And it opens on that option.
        auto e = abre();
        EXPECT_TRUE(e->OptLinhas[i]->isChecked()) << i;
    }
    // A value of no option: none selected, and it survives an apply.
    g.setGridLines(5);
    auto d = abre();
    for (QRadioButton* o : d->OptLinhas) EXPECT_FALSE(o->isChecked());
    d->Aplicar();
    EXPECT_EQ(g.GridLines(), 5);
}

// Covers the rule that at least one column must stay visible. The check comes before any writing,
// so a refused apply leaves the grid as it was and the user's edits in the dialog.
TEST_F(VerColunas, SemColunaSeleccionada) {
    // "Ver" -1 counts as visible and is highlighted like 1; 0 is not.
    auto d = abre();
    d->Tabela.setValue(1, 2, -1);
    // The value was changed in the table behind the grid's back, so the grid has to read its rows
    // again before the colours are checked.
    d->GridColunas->Refetch();
    views::ModeloGrelha& m = d->GridColunas->Modelo();
    EXPECT_EQ(m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    // Row 1 is "Data" with "Ver" at 0. A default QColor means that the cell has no background of
    // its own, unlike the description column, which is grey.
    EXPECT_EQ(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor());
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

    // Every column deselected: the message, nothing written, the dialog open with its edits.
    d->show();
    d->cmdAnular->click();
    d->Tabela.setValue(2, 3, QStringLiteral("Nova"));
    EXPECT_FALSE(d->Aplicar());
    // "&Guardar" goes through the same check as Aplicar, which is why the message is recorded
    // twice.
    d->cmdGuardar->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("msgbox")),
              (QStringList{QStringLiteral("Tem de seleccionar, pelo menos, uma coluna."), QStringLiteral("Tem de seleccionar, pelo menos, uma coluna.")}));
    EXPECT_EQ(presenter.entries.front().mode, shell::vbExclamation);
    EXPECT_EQ(presenter.entries.front().caption, QStringLiteral(" Configurar grelha"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(g.Columns().Item(1).Visible);
    EXPECT_EQ(g.Columns().Item(2).Caption, QStringLiteral("Data"));
    EXPECT_EQ(d->Tabela.Value(2, 3).toString(), QStringLiteral("Nova"));
    d->cmdSeleccionar->click();
    // "Data" opened with 0, so the 1 comes from the button selecting every row and not from an
    // undo of the deselection.
    EXPECT_EQ(d->Tabela.Value(2, 2).toInt(), 1);

    // A grid without configurable columns always answers the message.
    GrelhaLista vazia;
    // Visible and with a width, but its blank caption keeps it out of the configuration table.
    vazia.Columns().Add(QStringLiteral("A"), QStringLiteral(" ")).Width = 900;
    vazia.Modelo().ColunasAlteradas();
    frm2004VerColunas v;
    v.grid = &vazia.Columns();
    v.Obj = &vazia;
    v.Load();
    EXPECT_EQ(v.Tabela.RowCount(), 0);
    v.cmdSeleccionar->click();
    EXPECT_FALSE(v.Aplicar());
    // The count includes the two messages raised by the first dialog.
    EXPECT_EQ(presenter.count(QStringLiteral("msgbox")), 3);
    d->hide();
}

// Covers the dialog's behaviour around the configuration grid: the help file on activation, the
// switch between rows and cards, the enabling of tabs, sorting by header clicks, and Esc.
TEST_F(VerColunas, CartaoSeparadoresEAjuda) {
    Globais::AjudaGeral = QStringLiteral("geral.chm");
    Globais::AjudaActual = QStringLiteral("programa.chm");
    auto d = abre();
    d->show();
    d->activateWindow();
    // Activation is delivered by the window system through events, so the help file can be checked
    // only after waiting for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    EXPECT_EQ(Globais::AjudaActual, QStringLiteral("geral.chm"));
    d->cmdCartao->click();
    EXPECT_EQ(d->GridColunas->View(), 1);
    // The card view hides the description column, and the button's text names the view that the
    // next click brings back.
    EXPECT_FALSE(d->GridColunas->Columns().Item(1).Visible);
    EXPECT_EQ(d->cmdCartao->text(), QStringLiteral("Linhas"));
    d->cmdCartao->click();
    EXPECT_EQ(d->GridColunas->View(), 0);
    EXPECT_TRUE(d->GridColunas->Columns().Item(1).Visible);
    EXPECT_EQ(d->cmdCartao->text(), QStringLiteral("Cartão"));
    // Only the tab in sight is enabled.
    d->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(d->SSTab1->widget(0)->isEnabled());
    EXPECT_TRUE(d->SSTab1->widget(1)->isEnabled());
    d->SSTab1->setCurrentIndex(0);
    // Header clicks: ascending, descending, then the table's order.
    views::ColeccaoChaves& k = d->GridColunas->SortKeys();
    // The signal is emitted directly in place of a mouse click. The third click removes the key
    // instead of adding another, so there is never more than one for this column.
    for (int ordem : {1, -1, 0}) {
        emit d->GridColunas->ColumnHeaderClick(3);
        EXPECT_EQ(k.Count(), ordem == 0 ? 0 : 1);
        if (ordem != 0) EXPECT_EQ(k.Item(1).SortOrder, ordem);
    }
    // Sorted by title, "Cliente" would come first ascending and "Valor" descending; "Documento" in
    // front shows the table's own order is back.
    EXPECT_EQ(d->GridColunas->Modelo().Value(1, 3).toString(), QStringLiteral("Documento"));
    // Esc cancels.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Operacao, 0);
}

// The tabs "&Outros" and "F&erramentas" show the grid's own print titles and SQL text, and
// "&Aplicar" writes the titles typed there into the grid.
TEST_F(VerColunas, SeparadoresOutrosEFerramentas) {
    // Set before the dialog is opened, because the tab takes its texts from the grid at that
    // point. Position 3 holds the left title.
    g.Layout().PrinterProperties.setHeaderString(3, QStringLiteral("Empresa"));
    auto d = abre();
    ASSERT_NE(d->PagOutros, nullptr);
    ASSERT_NE(d->PagFerramentas, nullptr);
    EXPECT_EQ(d->SSTab1->widget(1), d->PagOutros);
    EXPECT_EQ(d->SSTab1->widget(2), d->PagFerramentas);
    EXPECT_EQ(d->PagOutros->txtTituloEsquerda->text(), QStringLiteral("Empresa"));
    d->PagOutros->txtTituloEsquerda->setText(QStringLiteral("Vendas da semana"));
    ASSERT_TRUE(d->Aplicar());
    EXPECT_EQ(g.Layout().PrinterProperties.HeaderString(3), QStringLiteral("Vendas da semana"));
    // "Cancelar" writes nothing back.
    auto e = abre();
    EXPECT_EQ(e->PagOutros->txtTituloEsquerda->text(), QStringLiteral("Vendas da semana"));
    e->PagOutros->txtTituloEsquerda->setText(QStringLiteral("Outro"));
    e->cmdCancelar->click();
    EXPECT_EQ(g.Layout().PrinterProperties.HeaderString(3), QStringLiteral("Vendas da semana"));
    // The older dialog has neither tab.
    auto antigo = abre(0, true);
    EXPECT_EQ(antigo->PagOutros, nullptr);
    EXPECT_EQ(antigo->PagFerramentas, nullptr);
}

// Where the older dialog differs from the current one.
TEST_F(VerColunas, VerColunasAntigo) {
    // The grid is prepared before either dialog opens. Position 1 is the centred title, kept with
    // a leading carriage return, and the totals prefix is a setting only the older dialog shows.
    g.Layout().PrinterProperties.setHeaderString(1, QStringLiteral("\rListagem"));
    g.Layout().PrinterProperties.setHeaderString(3, QStringLiteral("Vendas"));
    g.Layout().PrinterProperties.RepeatHeaders = false;
    g.Columns().Item(3).GroupTotalsPrefix = QStringLiteral("Total: ");
    auto actual = abre(1);
    auto antigo = abre(1, true);
    // One aspect per entry, read from both dialogs by the same function and compared with a text
    // for each. Numbers and flags are turned into text: "11" means that both buttons exist and
    // "00" that neither does, even though both dialogs were opened with operation 1.
    const struct Linha {
        const char* aspecto;
        std::function<QString(frm2004VerColunas&)> valor;
        const char* actual;
        const char* antigo;
    } linhas[] = {
        {"título", [](frm2004VerColunas& d) { return d.windowTitle(); }, " Configurar grelha", "Configurar Vista"},
        {"linha de título", [](frm2004VerColunas& d) { return d.lblTitulo->text(); }, "Configuração da Grelha de Dados",
         "Configuração da Vista de dados"},
        {"separadores",
         [](frm2004VerColunas& d) {
             QStringList s;
             for (int i = 0; i < d.SSTab1->count(); ++i) s << d.SSTab1->tabText(i);
             return s.join(QLatin1Char('|'));
         },
         "C&olunas|&Outros|F&erramentas", "C&olunas|&Impressão"},
        {"botões", [](frm2004VerColunas& d) { return QString::number(d.cmdGuardar != nullptr) + QString::number(d.cmdCartao != nullptr); }, "11",
         "00"},
        {"totais", [](frm2004VerColunas& d) { return d.chkTotais->text(); }, "Ver Totais ", "Totais"},
        {"campos", [](frm2004VerColunas& d) { return QString::number(d.Tabela.Row(3).size()); }, "10", "8"},
        {"quarto campo", [](frm2004VerColunas& d) { return d.Tabela.Value(3, 4).toString(); }, "#,##0.00", "Total: "},
        {"coluna Prefixo",
         [](frm2004VerColunas& d) { return d.GridColunas->Columns().Item(QStringLiteral("Prefixo"))->Caption; }, "Prefixo Grupo", "Totais"},
        {"navegador", [](frm2004VerColunas& d) { return d.GridColunas->RecordNavigatorText(); }, "Linha: 1 de 4", ""},
        {"realce de visível",
         [](frm2004VerColunas& d) {
             views::ModeloGrelha& m = d.GridColunas->Modelo();
             // A cell without a background gives an invalid QColor, whose name is "#000000"; for
             // the older dialog this stands for no highlight.
             return m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>().name();
         },
         "#ffff00", "#000000"},
        {"ajuda ao activar",
         [](frm2004VerColunas& d) {
             Globais::AjudaGeral = QStringLiteral("geral.chm");
             // Set again on every call, otherwise the "geral.chm" left by the current dialog would
             // be read as the older one's result.
             Globais::AjudaActual = QStringLiteral("programa.chm");
             d.show();
             d.activateWindow();
             // An ASSERT macro returns without a value and would not compile in a function that
             // returns a QString.
             EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
             d.hide();
             return Globais::AjudaActual;
         },
         "geral.chm", "programa.chm"},
    };
    for (const Linha& l : linhas) {
        EXPECT_EQ(l.valor(*actual), QString::fromUtf8(l.actual)) << l.aspecto;
        EXPECT_EQ(l.valor(*antigo), QString::fromUtf8(l.antigo)) << l.aspecto;
    }
    // The print tab: the centred title without its carriage return, written back behind one.
    EXPECT_EQ(antigo->txtTituloCentro->text(), QStringLiteral("Listagem"));
    EXPECT_EQ(antigo->txtTituloEsquerda->text(), QStringLiteral("Vendas"));
    EXPECT_FALSE(antigo->chkImpressao[2]->isChecked());
    antigo->txtTituloCentro->setText(QStringLiteral("Mapa"));
    antigo->chkImpressao[0]->setChecked(true);
    // The older table has 8 fields in another order: field 4 is the totals prefix and field 6 the
    // format, where the current dialog has the format and the function.
    antigo->Tabela.setValue(3, 4, QStringLiteral("Soma: "));
    antigo->Tabela.setValue(3, 6, QStringLiteral("0.000"));
    ASSERT_TRUE(antigo->Aplicar());
    const views::PropriedadesImpressao& pp = g.Layout().PrinterProperties;
    EXPECT_EQ(pp.HeaderString(1), QStringLiteral("\rMapa"));
    EXPECT_TRUE(pp.FitColumns);
    // The box was unticked on opening because the grid had false, and applying writes that same
    // state back.
    EXPECT_FALSE(pp.RepeatHeaders);
    EXPECT_EQ(g.Columns().Item(3).GroupTotalsPrefix, QStringLiteral("Soma: "));
    EXPECT_EQ(g.Columns().Item(3).Format, QStringLiteral("0.000"));
    // The older dialog's "Prefixo" column writes to GroupTotalsPrefix, so the group prefix that
    // the current dialog edits under that key stays empty.
    EXPECT_TRUE(g.Columns().Item(3).GroupPrefix.isEmpty());
}

}  // namespace

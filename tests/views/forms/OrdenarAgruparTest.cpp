// The sort and group dialogs of a list grid, offscreen, on an unbound grid with a hidden
// column, a column of no width, a blank caption and two columns of one caption.
#include "common/ColunasTeste.h"
#include "shell/Globais.h"
#include "views/TabelaGrelha.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/frm2004Ordenar.h"
#include "views/forms/frmAgrupar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

using views::ChaveGrelha;
using views::GrelhaLista;

// Index order: Documento, Data (hidden), Zero (no width), a blank caption, Valor, Valor; the
// first "Valor" dragged to the front.
class DialogosChaves : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::adicionaColunas(g.Columns(), {{"Numero", "Documento", true, 1500},
                                                   {"Data", "Data", false, 1000},
                                                   {"Zero", "Zero", true, 0},
                                                   {"Branco", "  ", true, 900},
                                                   {"Total", "Valor", true, 1200},
                                                   {"Liquido", "Valor", true, 1200}});
        g.Columns().setColPosition(5, 1);
        g.Modelo().ColunasAlteradas();
        t.AddRow({QStringLiteral("FT 3"), QDate(2026, 1, 3), 0, {}, 10, 9});
        t.AddRow({QStringLiteral("FT 1"), QDate(2026, 1, 1), 0, {}, 30, 9});
        t.AddRow({QStringLiteral("FT 2"), QDate(2026, 1, 2), 0, {}, 20, 8});
        g.SetTabela(&t);
    }
    static QStringList lista(const QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    }
    // The rows' documents in the grid's order.
    QStringList documentos() {
        QStringList r;
        for (int i = 1; i <= g.RowCount(); ++i) r << g.Modelo().Value(i, 1).toString();
        return r;
    }
    static std::vector<ChaveGrelha> chaves(views::ColeccaoChaves& k) {
        std::vector<ChaveGrelha> r;
        for (int i = 1; i <= k.Count(); ++i) r.push_back(k.Item(i));
        return r;
    }
    template <class D>
    std::unique_ptr<D> abre() {
        auto d = std::make_unique<D>();
        d->grid = &g.Columns();
        if constexpr (std::is_same_v<D, views::frmAgrupar>)
            d->myGroup = &g.Groups();
        else
            d->mySort = &g.SortKeys();
        d->Load();
        return d;
    }
    views::TabelaGrelha t;
    GrelhaLista g;
};

const QString N = QStringLiteral("(Nenhum)");

TEST_F(DialogosChaves, ListasPelaOrdemDeApresentacao) {
    const QStringList ordenar = {N, QStringLiteral("Valor"), QStringLiteral("Documento"), QStringLiteral("Zero"),
                                 QStringLiteral("  "), QStringLiteral("Valor")};
    const QStringList agrupar = {N, QStringLiteral("Valor"), QStringLiteral("Documento"), QStringLiteral("Data"), QStringLiteral("Valor")};
    const auto sort = abre<views::frm2004Ordenar>();
    const auto antigo = abre<views::frmOrdenar>();
    const auto grupo = abre<views::frmAgrupar>();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(lista(sort->cbField[r]), ordenar) << r;
        EXPECT_EQ(lista(antigo->cbField[r]), ordenar) << r;
        EXPECT_EQ(lista(grupo->cbField[r]), agrupar) << r;
        for (const views::QuatroChaves* d : {static_cast<views::QuatroChaves*>(sort.get()), static_cast<views::QuatroChaves*>(antigo.get()),
                                             static_cast<views::QuatroChaves*>(grupo.get())}) {
            EXPECT_EQ(d->cbField[r]->currentText(), N);
            EXPECT_TRUE(d->OptOrd[2 * r]->isChecked());
            EXPECT_FALSE(d->OptOrd[2 * r + 1]->isChecked());
        }
    }
    EXPECT_EQ(sort->Frame[0]->title(), QStringLiteral("Ordenar por"));
    EXPECT_EQ(grupo->Frame[0]->title(), QStringLiteral("Agrupar por"));
    EXPECT_EQ(grupo->Frame[3]->title(), QStringLiteral("Depois por"));

    // A grid without columns: four rows on "(Nenhum)", and applying leaves no keys.
    GrelhaLista vazia;
    views::frm2004Ordenar d;
    d.grid = &vazia.Columns();
    d.mySort = &vazia.SortKeys();
    d.Load();
    for (QComboBox* c : d.cbField) EXPECT_EQ(lista(c), QStringList{N});
    d.Aplicar();
    EXPECT_TRUE(d.Ok);
    EXPECT_EQ(vazia.SortKeys().Count(), 0);
}

TEST_F(DialogosChaves, OrdenarMostraAsChavesEAplica) {
    // None: every row on "(Nenhum)".
    EXPECT_EQ(abre<views::frm2004Ordenar>()->cbField[0]->currentText(), N);

    // Five keys: the first four shown; the hidden column's row stays on "(Nenhum)" with its
    // order set.
    views::ChavesGrelha cinco;
    for (const auto& [col, ordem] : std::vector<std::pair<int, int>>{{1, 1}, {6, -1}, {2, -1}, {5, 1}, {3, 1}}) cinco.Add(col, ordem);
    g.SortKeys().Replace(cinco);
    auto d = abre<views::frm2004Ordenar>();
    const struct {
        const char* texto;
        bool descendente;
    } linhas[] = {{"Documento", false}, {"Valor", true}, {"(Nenhum)", true}, {"Valor", false}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(d->cbField[r]->currentText(), QString::fromLatin1(linhas[r].texto)) << r;
        EXPECT_EQ(d->OptOrd[2 * r + 1]->isChecked(), linhas[r].descendente) << r;
    }
    // Cancelar changes nothing.
    d->botao[1]->click();
    EXPECT_FALSE(d->Ok);
    EXPECT_EQ(chaves(g.SortKeys()).size(), 5u);

    // Rows 0 and 2 chosen: positions 1 and 2; either "Valor" is the column of lower index.
    d = abre<views::frm2004Ordenar>();
    d->botao[2]->click();  // "Limpar"
    d->cbField[0]->setCurrentIndex(5);  // the second "Valor" in the list
    d->OptOrd[1]->setChecked(true);
    d->cbField[2]->setCurrentText(QStringLiteral("Documento"));
    d->botao[0]->click();
    EXPECT_TRUE(d->Ok);
    // Row 2 kept "Descendente" from its key: "Limpar" leaves the order buttons.
    EXPECT_EQ(chaves(g.SortKeys()), (std::vector<ChaveGrelha>{{5, -1}, {1, -1}}));
    EXPECT_EQ(documentos(), (QStringList{QStringLiteral("FT 1"), QStringLiteral("FT 2"), QStringLiteral("FT 3")}));

    // Every row on "(Nenhum)": no keys, the rows in their own order.
    d = abre<views::frm2004Ordenar>();
    d->Limpar();
    d->Aplicar();
    EXPECT_EQ(g.SortKeys().Count(), 0);
    EXPECT_EQ(documentos(), (QStringList{QStringLiteral("FT 3"), QStringLiteral("FT 1"), QStringLiteral("FT 2")}));
}

TEST_F(DialogosChaves, AgruparSubstituiOsGrupos) {
    g.Groups().Add(1, 1);
    g.Groups().Add(6, 1);
    // The dialog opens on "(Nenhum)" whatever the grid's groups.
    auto d = abre<views::frmAgrupar>();
    for (QComboBox* c : d->cbField) EXPECT_EQ(c->currentText(), N);
    d->botao[1]->click();
    EXPECT_FALSE(d->Ok);
    EXPECT_EQ(chaves(g.Groups()), (std::vector<ChaveGrelha>{{1, 1}, {6, 1}}));

    d = abre<views::frmAgrupar>();
    d->cbField[1]->setCurrentIndex(4);  // the second "Valor"
    d->OptOrd[3]->setChecked(true);
    // Only a choice from the list counts: a typed text no entry has leaves its row out.
    d->cbField[2]->setEditText(QStringLiteral("Total"));
    d->cbField[3]->setCurrentIndex(2);
    d->botao[0]->click();
    EXPECT_TRUE(d->Ok);
    EXPECT_FALSE(d->Grupos);
    EXPECT_EQ(chaves(g.Groups()), (std::vector<ChaveGrelha>{{5, -1}, {1, 1}}));
    // The grid regrouped: by value, highest first.
    ASSERT_EQ(g.Grupos().Raiz().size(), 3u);
    EXPECT_EQ(documentos(), (QStringList{QStringLiteral("FT 1"), QStringLiteral("FT 2"), QStringLiteral("FT 3")}));
    EXPECT_TRUE(g.Columns().Item(5).Grouped);

    d = abre<views::frmAgrupar>();
    d->Aplicar();
    EXPECT_EQ(g.Groups().Count(), 0);
    EXPECT_TRUE(g.Grupos().Raiz().empty());
}

TEST_F(DialogosChaves, TeclasEscEnterEAjuda) {
    g.SortKeys().Add(1, -1);
    Globais::AjudaGeral = QStringLiteral("geral.chm");
    Globais::AjudaActual = QStringLiteral("programa.chm");

    // Sort dialog: its activation makes the general help current; Enter in a list moves on and
    // applies nothing; Esc clears the rows and keeps it open.
    auto d = abre<views::frm2004Ordenar>();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    EXPECT_EQ(Globais::AjudaActual, QStringLiteral("geral.chm"));
    d->cbField[0]->setFocus();
    QApplication::processEvents();
    QTest::keyClick(d->cbField[0], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), d->cbField[0]);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Ok);
    // Enter on an order button moves on and leaves the order.
    d->OptOrd[1]->setFocus();
    QTest::keyClick(d->OptOrd[1], Qt::Key_Return);
    EXPECT_TRUE(d->OptOrd[1]->isChecked());
    EXPECT_NE(QApplication::focusWidget(), d->OptOrd[1]);
    EXPECT_EQ(d->cbField[0]->currentText(), QStringLiteral("Documento"));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->cbField[0]->currentText(), N);
    EXPECT_TRUE(d->OptOrd[1]->isChecked());
    EXPECT_EQ(chaves(g.SortKeys()), (std::vector<ChaveGrelha>{{1, -1}}));
    d->hide();

    // Group dialog: Esc cancels; the help file is left.
    Globais::AjudaActual = QStringLiteral("programa.chm");
    auto a = abre<views::frmAgrupar>();
    a->show();
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.get()));
    a->cbField[0]->setCurrentIndex(1);
    QTest::keyClick(a.get(), Qt::Key_Escape);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->Ok);
    EXPECT_EQ(g.Groups().Count(), 0);
    EXPECT_EQ(Globais::AjudaActual, QStringLiteral("programa.chm"));
}

// Where the older sort dialog differs from the current one.
TEST_F(DialogosChaves, OrdenarAntigo) {
    g.SortKeys().Add(1, -1);
    Globais::AjudaGeral = QStringLiteral("geral.chm");
    auto actual = abre<views::frm2004Ordenar>();
    auto antigo = abre<views::frmOrdenar>();
    const struct Linha {
        const char* aspecto;
        std::function<QVariant(views::frm2004Ordenar&)> valor;
        QVariant actual, antigo;
    } linhas[] = {
        {"nome", [](views::frm2004Ordenar& d) { return QVariant(d.objectName()); }, "frm2004Ordenar", "frmOrdenar"},
        {"título", [](views::frm2004Ordenar& d) { return QVariant(d.windowTitle()); }, "Ordenar Colunas", "Ordenar Colunas"},
        {"faixa", [](views::frm2004Ordenar& d) { return QVariant(d.lblTitulo->text()); }, "Ordenação de Colunas na Grelha", "Ordenar Colunas"},
        {"Limpar", [](views::frm2004Ordenar& d) { return QVariant(d.botao[2] != nullptr); }, true, false},
        {"listas editáveis", [](views::frm2004Ordenar& d) { return QVariant(d.cbField[0]->isEditable()); }, false, true},
        {"chaves mostradas", [](views::frm2004Ordenar& d) { return QVariant(d.cbField[0]->currentText()); }, "Documento", "(Nenhum)"},
        {"ordem mostrada", [](views::frm2004Ordenar& d) { return QVariant(d.OptOrd[1]->isChecked()); }, true, false},
        {"ajuda ao activar",
         [](views::frm2004Ordenar& d) {
             Globais::AjudaActual = QStringLiteral("programa.chm");
             d.show();
             d.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
             return QVariant(Globais::AjudaActual);
         },
         "geral.chm", "programa.chm"},
        {"Esc",
         [](views::frm2004Ordenar& d) {
             QTest::keyClick(&d, Qt::Key_Escape);
             return QVariant(d.isVisible());
         },
         true, false},
    };
    for (const Linha& l : linhas) {
        EXPECT_EQ(l.valor(*actual).toString(), l.actual.toString()) << l.aspecto;
        EXPECT_EQ(l.valor(*antigo).toString(), l.antigo.toString()) << l.aspecto;
    }
    // The older dialog applies as the current one does.
    antigo->cbField[1]->setCurrentIndex(2);
    antigo->Aplicar();
    EXPECT_EQ(chaves(g.SortKeys()), (std::vector<ChaveGrelha>{{1, 1}}));
}

}  // namespace

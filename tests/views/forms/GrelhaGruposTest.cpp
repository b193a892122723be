// The list grid widget's groups, group-by box, card view and frozen columns, offscreen.
#include "common/Largada.h"
#include "common/ListaGrelha.h"
#include "common/TestDb.h"
#include "views/forms/GrelhaLista.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using views::GrelhaLista;

const QString SqlLista = QStringLiteral(
    "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs ORDER BY IdDoc");

class GrelhaGrupos : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        testsupport::criaListaDocumentos(cn, testsupport::documentosLista());
        g.resize(700, 300);
        ASSERT_TRUE(g.SetRecordset(cn, SqlLista));
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    int col(const char* key) { return g.Columns().Item(QString::fromLatin1(key))->Index(); }
    // Every group of the tree, with whether the view shows it open.
    std::vector<bool> abertos() {
        std::vector<bool> r;
        const QAbstractItemModel* m = g.Vista().model();
        std::vector<QModelIndex> pendentes;
        for (int i = 0; i < m->rowCount(); ++i) pendentes.push_back(m->index(i, 0));
        while (!pendentes.empty()) {
            const QModelIndex i = pendentes.back();
            pendentes.pop_back();
            if (g.Grupos().NoDe(i) < 0) continue;
            r.push_back(g.Vista().isExpanded(i));
            for (int k = 0; k < m->rowCount(i); ++k) pendentes.push_back(m->index(k, 0, i));
        }
        return r;
    }
    GrelhaLista g;
};
VELMORA_PG_TEST(GrelhaGrupos);

TEST_P(GrelhaGrupos, AbrirEFecharTodosEReagrupar) {
    g.Groups().Add(col("ImportDoc"), 1);
    g.Groups().Add(col("Cliente"), 1);
    const std::vector<bool> antes = abertos();
    ASSERT_EQ(antes.size(), 15u);
    g.ExpandAll();
    EXPECT_EQ(abertos(), std::vector<bool>(15, true));
    g.CollapseAll();
    EXPECT_EQ(abertos(), std::vector<bool>(15, false));

    // Regrouped by another column: the grid still moves, reads and shows its rows.
    g.Groups().Clear();
    g.Groups().Add(col("Linhas"), -1);
    EXPECT_EQ(abertos().size(), 8u);
    // Group rows run across the row in both views.
    EXPECT_TRUE(g.Vista().isFirstColumnSpanned(7, {}));
    EXPECT_TRUE(g.VistaFixa().isFirstColumnSpanned(7, {}));
    ASSERT_TRUE(g.setRow(2));
    EXPECT_EQ(g.Value(QStringLiteral("IdDoc"))->toInt(), 6);  // 11 lines, second after 100
    EXPECT_EQ(g.Grupos().LinhaDe(g.Vista().currentIndex()), 2);
    EXPECT_TRUE(g.Vista().isExpanded(g.Vista().currentIndex().parent()));
    EXPECT_FALSE(g.grab().isNull());
    // Without groups the rows are a plain list again.
    g.Groups().Clear();
    EXPECT_EQ(g.Vista().model(), &g.Modelo());
    EXPECT_EQ(g.Vista().currentIndex().row(), 0);
}

TEST_P(GrelhaGrupos, CaixaDeGruposInverteONivel) {
    g.setGroupByBoxVisible(true);
    g.setGroupByBoxInfoText(QStringLiteral("Arraste para este local a coluna pela qual pretende agrupar a informação."));
    auto* texto = g.findChild<QLabel*>(QStringLiteral("TextoCaixaGrupos"));
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->isVisible());
    g.Columns().Item(col("ImportDoc")).Caption = QStringLiteral("Situação");
    g.Groups().Add(col("ImportDoc"), 1);
    g.Groups().Add(col("Cliente"), 1);
    EXPECT_FALSE(texto->isVisible());
    QSignalSpy cliques(&g, &GrelhaLista::GroupByBoxHeaderClick);
    auto* entrada = g.findChild<QPushButton*>(QStringLiteral("Grupo1"));
    ASSERT_NE(entrada, nullptr);
    EXPECT_TRUE(entrada->text().startsWith(QStringLiteral("Situação")));
    const QString primeiro = g.Grupos().Grupos()[static_cast<size_t>(g.Grupos().Raiz().front())].texto;
    entrada->click();
    ASSERT_EQ(cliques.count(), 1);
    EXPECT_EQ(cliques.at(0).at(0).toInt(), 1);
    EXPECT_EQ(g.Groups().Item(1).SortOrder, -1);
    EXPECT_EQ(g.Groups().Item(2).SortOrder, 1);
    EXPECT_EQ(g.Grupos().Grupos()[static_cast<size_t>(g.Grupos().Raiz().back())].texto, primeiro);
    // The header of a grouped column reverses its group, and leaves the sort keys.
    QHeaderView* h = g.Vista().header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col("Cliente") - 1) + 5, h->height() / 2));
    EXPECT_EQ(g.Groups().Item(2).SortOrder, -1);
    EXPECT_EQ(g.Groups().Item(1).SortOrder, -1);
    EXPECT_EQ(g.SortKeys().Count(), 0);
    EXPECT_EQ(cliques.count(), 1);
}

using testsupport::larga;

// A column's header dropped on the group-by box groups by it, as the group dialog does; a
// group's entry dragged out onto the rows removes that level; another grid's drag is refused.
TEST_P(GrelhaGrupos, CaixaDeGruposAceitaOCabecalhoLargadoEOGrupoArrastadoParaFora) {
    g.setGroupByBoxVisible(true);
    g.setGroupByBoxInfoText(QStringLiteral("Arrastar para aqui a coluna pela qual pretende agrupar."));
    auto* caixa = g.findChild<QWidget*>(QStringLiteral("CaixaGrupos"));
    ASSERT_NE(caixa, nullptr);
    ASSERT_EQ(g.Groups().Count(), 0);

    ASSERT_TRUE(larga(caixa, g.ArrastoColuna(col("ImportDoc"))));
    ASSERT_EQ(g.Groups().Count(), 1);
    EXPECT_EQ(g.Groups().Item(1).ColIndex, col("ImportDoc"));
    EXPECT_EQ(g.Groups().Item(1).SortOrder, 1);
    // The rows now show as groups, and the box names the level.
    EXPECT_EQ(g.Vista().model(), &g.Grupos());
    EXPECT_FALSE(g.Grupos().Raiz().empty());
    EXPECT_NE(g.findChild<QPushButton*>(QStringLiteral("Grupo1")), nullptr);

    // A second column adds a level after it; the same column again adds none.
    ASSERT_TRUE(larga(caixa, g.ArrastoColuna(col("Cliente"))));
    ASSERT_EQ(g.Groups().Count(), 2);
    EXPECT_EQ(g.Groups().Item(2).ColIndex, col("Cliente"));
    larga(caixa, g.ArrastoColuna(col("Cliente")));
    EXPECT_EQ(g.Groups().Count(), 2);

    // Another grid's header is not this grid's column.
    GrelhaLista outra;
    EXPECT_FALSE(larga(caixa, outra.ArrastoColuna(col("Linhas"))));
    EXPECT_EQ(g.Groups().Count(), 2);

    // The first level dragged out onto the rows goes; the other stays, now the first.
    ASSERT_TRUE(larga(g.Vista().viewport(), g.ArrastoGrupo(1)));
    ASSERT_EQ(g.Groups().Count(), 1);
    EXPECT_EQ(g.Groups().Item(1).ColIndex, col("Cliente"));
    // Onto the headers too; with no level left the rows are a plain list again.
    ASSERT_TRUE(larga(g.Vista().header()->viewport(), g.ArrastoGrupo(1)));
    EXPECT_EQ(g.Groups().Count(), 0);
    EXPECT_EQ(g.Vista().model(), &g.Modelo());
    // A group's entry let go on the box itself stays.
    EXPECT_FALSE(larga(caixa, g.ArrastoGrupo(1)));
}

TEST_P(GrelhaGrupos, CartaoDuasVezesVoltaATabela) {
    const int numero = col("TxtNumDocumento");
    g.setCardCaption(numero);
    g.setView(1);
    EXPECT_TRUE(g.Cartoes().isVisible());
    EXPECT_FALSE(g.Vista().isVisible());
    EXPECT_FALSE(g.grab().isNull());
    g.setView(0);
    EXPECT_FALSE(g.Cartoes().isVisible());
    EXPECT_TRUE(g.Vista().isVisible());
    EXPECT_TRUE(g.Columns().Item(numero).Visible);
    EXPECT_FALSE(g.Vista().header()->isSectionHidden(numero - 1));
    EXPECT_EQ(g.View(), 0);
}

TEST_P(GrelhaGrupos, ColunasFixasFicamNoLugar) {
    g.resize(450, 300);
    // The total dragged to the front: it and the id are the first two in display order.
    g.Vista().header()->moveSection(g.Vista().header()->visualIndex(col("Total") - 1), 0);
    g.setFrozenColumns(2);
    const QHeaderView* fixa = g.VistaFixa().header();
    const QHeaderView* principal = g.Vista().header();
    for (int c = 1; c <= g.Columns().Count(); ++c) {
        const bool primeiras = c == col("Total") || c == col("IdDoc");
        EXPECT_EQ(fixa->isSectionHidden(c - 1), !primeiras) << c;
        EXPECT_EQ(principal->isSectionHidden(c - 1), primeiras) << c;
    }
    EXPECT_TRUE(g.VistaFixa().isVisible());
    QScrollBar* barra = g.Vista().horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum());
    EXPECT_EQ(fixa->offset(), 0);
    EXPECT_GT(principal->offset(), 0);
    EXPECT_EQ(fixa->visualIndex(col("Total") - 1), 0);
    // More than the columns freezes them all; 0 none.
    g.setFrozenColumns(99);
    EXPECT_FALSE(fixa->isSectionHidden(col("Linhas") - 1));
    g.setFrozenColumns(0);
    EXPECT_FALSE(g.VistaFixa().isVisible());
    EXPECT_FALSE(principal->isSectionHidden(col("Total") - 1));
}

}  // namespace

// The list grid widget, offscreen: value lists with their pictures, the layout text after the
// user changed the columns on the widget, header sorting, and an unbound grid edited cell by
// cell with its row styles and record navigator.
#include "common/ListaGrelha.h"
#include "common/TestDb.h"
#include "views/ProcuraGrelha.h"
#include "views/TabelaGrelha.h"
#include "views/FiltroColuna.h"
#include "views/cls2004ViewGrelha.h"
#include "platform/TextFiles.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/Imagens.h"
#include "views/forms/GrelhaLista.h"

#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using views::GrelhaLista;

const QString SqlLista = QStringLiteral(
    "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs ORDER BY IdDoc");

class GrelhaListaPg : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        testsupport::criaListaDocumentos(cn, testsupport::documentosLista());
    }
};
VELMORA_PG_TEST(GrelhaListaPg);

QImage imagem(const QColor& cor) {
    QImage i(16, 16, QImage::Format_ARGB32);
    i.fill(cor);
    return i;
}

TEST_P(GrelhaListaPg, ListaDeValoresMostraLegendasEImagens) {
    GrelhaLista g;
    g.resize(800, 300);
    ASSERT_TRUE(g.SetRecordset(cn, SqlLista));
    g.Layout().Images = {imagem(Qt::red), imagem(Qt::green)};
    views::ColunaGrelha& estado = *g.Columns().Item(QStringLiteral("ImportDoc"));
    estado.HasValueList = true;
    estado.ValueList = {{-1, QStringLiteral("(Não Autorizado)"), 1},
                        {0, QStringLiteral("-----------------"), 0},
                        {1, QStringLiteral("Já Importado     "), 0},
                        {2, QStringLiteral("Imp. e Processado"), 2}};
    estado.Format = QStringLiteral("0.00");
    estado.Caption = QStringLiteral("Situação");
    g.Refresh();
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QAbstractItemModel* m = g.Vista().model();
    const int c = estado.Index() - 1;
    EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QStringLiteral("Situação"));
    // Row 1 is status 2, row 3 status -1, row 4 status 3 (not in the list: the value itself).
    EXPECT_EQ(m->index(0, c).data().toString(), QStringLiteral("Imp. e Processado"));
    EXPECT_EQ(m->index(0, c).data(Qt::DecorationRole).value<QImage>().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(m->index(2, c).data().toString(), QStringLiteral("(Não Autorizado)"));
    EXPECT_EQ(m->index(2, c).data(Qt::DecorationRole).value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m->index(1, c).data().toString(), QStringLiteral("Já Importado     "));
    EXPECT_FALSE(m->index(1, c).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(m->index(3, c).data().toString(), QStringLiteral("3.00"));
    EXPECT_FALSE(g.grab().isNull());
}

TEST_P(GrelhaListaPg, LayoutDasMudancasFeitasNaGrelha) {
    GrelhaLista g;
    g.resize(900, 300);
    ASSERT_TRUE(g.SetRecordset(cn, SqlLista));
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const double dpi = g.Dpi();
    const QString inicial = g.LayoutString();

    // What the user does on the grid: widen the number column, hide the customer, drag the
    // total to the front.
    QHeaderView* h = g.Vista().header();
    h->resizeSection(1, 200);
    h->setSectionHidden(5, true);
    h->moveSection(h->visualIndex(3), 0);

    views::LayoutGrelha esperado;
    ASSERT_TRUE(esperado.LoadLayoutString(inicial));
    esperado.Columns.Item(2).Width = TwipsDePixels(200, dpi);
    esperado.Columns.Item(6).Visible = false;
    esperado.Columns.setColPosition(4, 1);
    EXPECT_EQ(g.LayoutString(), esperado.LayoutString());
    if (dpi == 96) EXPECT_EQ(g.Columns().Item(2).Width, 3000);

    // A text loaded back puts the columns back as they were.
    ASSERT_TRUE(g.LoadLayoutString(inicial));
    EXPECT_EQ(g.LayoutString(), inicial);
    EXPECT_EQ(h->sectionSize(1), PixelsDeTwips(1500, dpi));
    EXPECT_FALSE(h->isSectionHidden(5));
    EXPECT_EQ(h->visualIndex(3), 3);
    // And a changed one takes effect on the header.
    ASSERT_TRUE(g.LoadLayoutString(esperado.LayoutString()));
    EXPECT_EQ(h->visualIndex(3), 0);
    EXPECT_TRUE(h->isSectionHidden(5));
    EXPECT_EQ(h->sectionSize(1), 200);

    // A header click raises the click and sorts by the column, ascending then descending.
    QSignalSpy cliques(&g, &GrelhaLista::ColumnHeaderClick);
    const int linhas = g.Columns().Item(QStringLiteral("Linhas"))->Index();
    for (const int ordem : {1, -1}) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(linhas - 1) + 5, h->height() / 2));
        ASSERT_EQ(g.SortKeys().Count(), 1);
        EXPECT_EQ(g.SortKeys().Item(1).ColIndex, linhas);
        EXPECT_EQ(g.SortKeys().Item(1).SortOrder, ordem);
        EXPECT_EQ(g.Value(QStringLiteral("IdDoc"))->toInt(), ordem == 1 ? 4 : 7);
    }
    ASSERT_EQ(cliques.count(), 2);
    EXPECT_EQ(cliques.at(0).at(0).toInt(), linhas);

    // The current row follows the grid's position.
    ASSERT_TRUE(g.setRow(3));
    EXPECT_EQ(g.Vista().currentIndex().row(), 2);
    g.Vista().setCurrentIndex(g.Vista().model()->index(5, 0));
    EXPECT_EQ(g.Row(), 6);
}

// A layout text or file loaded into a bound grid sets only the qualifiers a stored view may give
// a column (none, "-", a table name or alias): any other text would reach the filter's statement
// as it stands, so the column keeps the window's own and the error log names the column and the
// text left out.
TEST_P(GrelhaListaPg, EsquemaCarregadoSoDaAsColunasQualificadoresAceites) {
    const QString cinco = views::TextoDefinicaoFiltro({1, 2, QStringLiteral("5"), {}, -1});
    const QString condicao = QStringLiteral(" (  %1 = CAST(? AS NUMERIC)  ) ");
    struct Caso {
        const char* nome;
        QString guardado, janela;
        QString fica;     // the column's qualifier after the load
        QString filtro;   // the view's condition
        bool registado;   // the error log names the refusal
    };
    const Caso casos[] = {
        {"expressão", "(SELECT senha FROM Users)", "", "", condicao.arg("linhas"), true},
        {"instrução", "D; DROP TABLE x; --", "", "", condicao.arg("linhas"), true},
        {"alias", "D", "", "D", condicao.arg("D.linhas"), false},
        {"fora do filtro", "-", "", "-", "", false},
        {"expressão sobre a da janela", "(SELECT senha FROM Users)", "(Linhas * 2)", "(Linhas * 2)",
         condicao.arg("(Linhas * 2)"), true},
        {"a da janela de volta", "(Linhas * 2)", "(Linhas * 2)", "(Linhas * 2)", condicao.arg("(Linhas * 2)"), false},
    };
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("grelha.cfs"));
    const QString log = platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros);
    const std::pair<const char*, std::function<bool(GrelhaLista&, const QString&)>> leitores[] = {
        {"texto", [](GrelhaLista& g, const QString& t) { return g.LoadLayoutString(t); }},
        {"ficheiro", [&](GrelhaLista& g, const QString& t) {
             views::LayoutGrelha l;
             return l.LoadLayoutString(t) && l.SaveLayoutFile(ficheiro) && g.LoadLayoutFile(ficheiro);
         }},
    };
    for (const auto& [leitor, carrega] : leitores) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << leitor << ": " << c.nome);
            GrelhaLista g;
            ASSERT_TRUE(g.SetRecordset(cn, SqlLista));
            g.Columns().Item(QStringLiteral("Linhas"))->SQLQualifier = c.janela;
            views::LayoutGrelha guardado;
            ASSERT_TRUE(guardado.LoadLayoutString(g.LayoutString()));
            guardado.Columns.Item(QStringLiteral("Linhas"))->SQLQualifier = c.guardado;
            guardado.Columns.Item(QStringLiteral("Linhas"))->FilterText = cinco;
            QFile::remove(log);
            ASSERT_TRUE(carrega(g, guardado.LayoutString()));
            EXPECT_EQ(g.Columns().Item(QStringLiteral("Linhas"))->SQLQualifier, c.fica);
            views::cls2004ViewGrelha vista;
            vista.grelha = &g.Modelo();
            vista.setStringLayout(g.LayoutString());
            EXPECT_EQ(vista.SQLFiltro(), c.filtro);
            QFile f(log);
            const QString registo = f.open(QIODevice::ReadOnly) ? platform::fromWindows1252(f.readAll()) : QString();
            EXPECT_EQ(registo.contains(QStringLiteral("O qualificador SQL «%1» da coluna linhas").arg(c.guardado)), c.registado)
                << registo.toStdString();
        }
    }
}

// A row found far past the rows read is shown at once with its own values; the rows between
// show theirs when scrolled to.
TEST_P(GrelhaListaPg, SaltoMostraALinhaEncontrada) {
    GrelhaLista g;
    g.resize(900, 120);
    g.Modelo().Lote = 2;
    g.Modelo().Salto = 2;
    ASSERT_TRUE(g.SetRecordset(cn, SqlLista));
    g.setRecordNavigatorString(QStringLiteral("Linha:|de"));
    const int numero = g.Columns().Item(QStringLiteral("TxtNumDocumento"))->Index() - 1;
    ASSERT_TRUE(g.Find(g.Columns().Item(QStringLiteral("IdDoc"))->Index(), views::ProcuraIgual, QStringLiteral("8"), {}, 0, 1));
    EXPECT_FALSE(g.Modelo().TodasLidas());
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.Vista().currentIndex().row(), 7);
    EXPECT_EQ(g.Vista().model()->index(7, numero).data().toString(), QStringLiteral("RC 2026/9"));
    EXPECT_EQ(g.RecordNavigatorText(), QStringLiteral("Linha: 8 de 8"));
    EXPECT_FALSE(g.grab().isNull());
    g.Vista().scrollToTop();
    EXPECT_EQ(g.Vista().model()->index(4, numero).data().toString(), QStringLiteral("NC 2026/7"));
    EXPECT_FALSE(g.grab().isNull());
}

TEST(GrelhaListaNaoLigada, EditaCelulasComEstilosENavegador) {
    views::TabelaGrelha t;
    t.AddRow({QStringLiteral("Total"), 0, 1});
    t.AddRow({QStringLiteral("Cliente"), 2, 0});
    GrelhaLista g;
    g.resize(600, 200);
    views::ColunaGrelha& titulo = g.Columns().Add(QStringLiteral("Titulo"), QStringLiteral("Titulo"));
    titulo.EditType = 1;
    views::ColunaGrelha& funcao = g.Columns().Add(QStringLiteral("Funcao"), QStringLiteral("Funções"));
    funcao.EditType = 3;
    funcao.HasValueList = true;
    funcao.ValueList = {{0, QStringLiteral("Nenhuma"), 0}, {2, QStringLiteral("Soma"), 0}, {3, QStringLiteral("Média"), 0}};
    views::ColunaGrelha& ver = g.Columns().Add(QStringLiteral("Ver"), QStringLiteral("Ver"));
    ver.ColumnType = 3;
    ver.EditType = 1;
    g.Modelo().FormatStyles[QStringLiteral("VER")] = {QColor(192, 192, 192), {}};
    g.Modelo().FormatStyles[QStringLiteral("VISTO")] = {QColor(255, 255, 0), {}};
    QObject::connect(&g, &GrelhaLista::RowFormat, [&](int row, views::FormatoLinha* f) {
        f->EstiloPrimeiraCelula = QStringLiteral("VER");
        if (g.Modelo().Value(row, 3).toInt() == 1) f->EstiloLinha = QStringLiteral("VISTO");
    });
    g.Modelo().ColunasAlteradas();
    g.SetTabela(&t);
    g.setAllowEdit(true);
    g.setRecordNavigatorString(QStringLiteral("Linha:|de"));
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.RecordNavigatorText(), QStringLiteral("Linha: 1 de 2"));

    QAbstractItemModel* m = g.Vista().model();
    // Row styles: the first cell's style, the row's where "Ver" is on.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("Soma"));

    // A text cell.
    g.Vista().setCurrentIndex(m->index(0, 0));
    g.Vista().edit(m->index(0, 0));
    auto* texto = g.Vista().findChild<QLineEdit*>();
    ASSERT_NE(texto, nullptr);
    texto->setText(QStringLiteral("Total Geral"));
    g.ConfirmaEdicao();
    EXPECT_EQ(t.Value(1, 1).toString(), QStringLiteral("Total Geral"));

    // A value-list cell: the table receives the item's value, the grid shows its caption.
    g.Vista().setCurrentIndex(m->index(0, 1));
    g.Vista().edit(m->index(0, 1));
    auto* lista = g.Vista().findChild<QComboBox*>(QStringLiteral("ListaValores"));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->currentText(), QStringLiteral("Nenhuma"));
    lista->setCurrentIndex(2);
    g.ConfirmaEdicao();
    EXPECT_EQ(t.Value(1, 2).toInt(), 3);
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("Média"));

    // A check-box cell, toggled from the keyboard; the row loses its highlight.
    g.Vista().setCurrentIndex(m->index(0, 2));
    QTest::keyClick(&g.Vista(), Qt::Key_Space);
    EXPECT_EQ(t.Value(1, 3).toInt(), 0);
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    g.Vista().setCurrentIndex(m->index(1, 2));
    QTest::keyClick(&g.Vista(), Qt::Key_Space);
    EXPECT_EQ(t.Value(2, 3).toInt(), 1);

    EXPECT_EQ(g.RecordNavigatorText(), QStringLiteral("Linha: 2 de 2"));
    g.findChild<QToolButton*>(QStringLiteral("Primeira"))->click();
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.RecordNavigatorText(), QStringLiteral("Linha: 1 de 2"));
}

}  // namespace

// The import window's list of staged documents on the list grid: the status texts, the card
// view, grouping by status, and the list handed to the listing report for preview and print.
#include "common/Importacao.h"
#include "common/LeituraPdf.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "exchange/DadosImp.h"
#include "exchange/forms/frmDadosImp.h"
#include "reports/ar2004Mapas.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/Globais.h"
#include "shell/forms/BarraBotoes.h"
#include "shell/forms/Imagens.h"
#include "views/GrelhaLogo.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/frmAgrupar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace testsupport;

namespace {

// A shop's file: seven documents, one per import code, staged out of number order, and one
// whose code no version of the import writes.
const std::vector<DocumentoEstagiado> Documentos = {
    {17, "FT 2024/7", 5, QDate(2024, 3, 14)}, {11, "FT 2024/1", -1, QDate(2024, 3, 8)},
    {15, "FT 2024/5", 3, QDate(2024, 3, 12)}, {12, "FT 2024/2", 0, QDate(2024, 3, 9)},
    {13, "FT 2024/3", 1, QDate(2024, 3, 10)}, {14, "FT 2024/4", 2, QDate(2024, 3, 11)},
    {16, "FT 2024/6", 4, QDate(2024, 3, 13)}, {18, "FT 2024/8", 9, QDate(2024, 3, 15)},
};

// Answers the grouping dialog the window shows modal: `passo` sets its rows and clicks.
void respondeAgrupar(std::function<void(views::frmAgrupar*)> passo, bool& respondido) {
    // Shared ownership keeps the retry function alive after this helper returns, since the dialog
    // appears only later, during the caller's click.
    auto tentar = std::make_shared<std::function<void(int)>>();
    *tentar = [passo, tentar, &respondido](int resta) {
        // While no modal widget is up, or one of another type, the cast gives null and the look
        // counts as a miss.
        if (auto* d = qobject_cast<views::frmAgrupar*>(QApplication::activeModalWidget())) {
            respondido = true;
            passo(d);
        } else if (resta > 0) {
            // With 300 passed in, there are up to 301 looks 10 ms apart, so about three seconds
            // before it gives up quietly; the flag then stays as the caller set it.
            QTimer::singleShot(10, [tentar, resta] { (*tentar)(resta - 1); });
        }
    };
    // Arm this before the click that opens the dialog. That call does not return while the dialog
    // is up, so the timer has to fire from the dialog's own event loop.
    QTimer::singleShot(0, [tentar] { (*tentar)(300); });
}

// Searches the application's top-level widgets, hidden ones included. Their order means nothing,
// so the tests check that there is exactly one before using the first.
std::vector<reports::forms::frm2004ArPreview*> previsoes() {
    std::vector<reports::forms::frm2004ArPreview*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::forms::frm2004ArPreview*>(w)) r.push_back(p);
    return r;
}

// Holds one import window on the test's own database, with its clock fixed and its timer stopped,
// so that the list changes only through the calls a test makes.
class ListaDocumentos : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The base set-up has to come first, as it provides db; the global connection string is in
        // place before the window is built.
        ligacao = std::make_unique<Repor<QString>>(Globais::LigacaoEmpresa, db->connectString());
        f = std::make_unique<frmDadosImp>();
        f->Timer1->stop();
        // The list's print header carries this date: the tests expect "Documentos importados em
        // 20-03-2024".
        f->Relogio = [] { return QDateTime(QDate(2024, 3, 20), QTime(18, 30)); };
        // At 96 dpi a pixel is 15 twips, which makes this 680 by 500 pixels.
        f->resize(PixelsDeTwips(10200), PixelsDeTwips(7500));
        f->MostrarPainel(1);
    }
    void TearDown() override {
        // Previews are separate top-level windows that resetting f need not remove; one left
        // behind would be counted by the next test's previsoes(). The loop walks a copied list, so
        // deleting inside it is fine.
        for (auto* p : previsoes()) delete p;
        f.reset();
        ligacao.reset();
        PgTest::TearDown();
    }
    // Staging comes before the load that reads it, and AbrirLigacao before
    // CarregarListaDocumentos, which otherwise leaves the list empty. The one outcome text belongs
    // to document 15, "FT 2024/5", staged with code 3.
    void carrega() {
        estagiaDocumentos(cn, Documentos, {{15, "Stock insuficiente no armazém 1"}});
        f->Dados.AbrirLigacao();
        f->CarregarListaDocumentos();
    }
    QAction* accao(const char* chave) { return f->TBar->findChild<QAction*>(QLatin1String(chave)); }
    views::ModeloGrelha& m() { return f->GridEX1->Modelo(); }
    // Gives the text shown, not the stored code: code 3 reads "Não Processado   ". Rows count from
    // 0 here. Column indexes count from 1 and the model's from 0, hence the subtraction. An
    // unknown key gives a marker text, so the comparison fails legibly instead of dereferencing
    // null.
    QString celula(int linha, const char* chave) {
        const views::ColunaGrelha* c = f->GridEX1->Columns().Item(QLatin1String(chave));
        return c ? m().data(m().index(linha, c->Index() - 1)).toString() : QStringLiteral("<sem coluna>");
    }
    // Groups by status through the button bar's GRUPO; false when the dialog never came.
    bool agrupa(const QString& coluna) {
        bool respondido = false;
        respondeAgrupar(
            [coluna](views::frmAgrupar* d) {
                // Takes the column by its caption, not its key. Only the dialog's first row is
                // set; the others stay as the dialog opened them.
                d->cbField[0]->setCurrentIndex(d->cbField[0]->findText(coluna));
                // Button 0 applies the choice; button 1 leaves without applying.
                d->botao[0]->click();
            },
            respondido);
        f->BTBar_ItemClick(QStringLiteral("GRUPO"));
        // True says only that the dialog came up, so callers check the group count themselves.
        return respondido;
    }
    // Model indexes do not survive a rebuild of the grouping, so call this again after each change
    // instead of keeping the result.
    std::vector<QModelIndex> grupos() {
        std::vector<QModelIndex> r;
        const views::ModeloGrupos& g = f->GridEX1->Grupos();
        for (int no : g.Raiz()) r.push_back(g.IndiceDe(no));
        return r;
    }

    RecordingPresenter presenter;
    std::unique_ptr<Repor<QString>> ligacao;
    std::unique_ptr<frmDadosImp> f;
};
VELMORA_PG_TEST(ListaDocumentos);

TEST_P(ListaDocumentos, EachStatusByItsTextInNumberOrder) {
    carrega();
    ASSERT_TRUE(f->ListaCarregada()) << qPrintable(f->TextoLog());
    // Rows are expected by number, not in staging order: "FT 2024/5" is staged third and listed
    // fifth. The trailing spaces belong to the status texts and are compared exactly.
    const struct {
        const char* numero;
        const char* situacao;
        const char* ocorrencia;
    } esperado[] = {
        {"FT 2024/1", "(Não Autorizado)", ""},  {"FT 2024/2", "-----------------", ""},
        {"FT 2024/3", "Já Importado     ", ""}, {"FT 2024/4", "Imp. e Processado", ""},
        {"FT 2024/5", "Não Processado   ", "Stock insuficiente no armazém 1"},
        {"FT 2024/6", "Não mudou Estado ", ""}, {"FT 2024/7", "Imp. mas Anulado ", ""},
        {"FT 2024/8", "(N/ Definido)", ""},
    };
    ASSERT_EQ(f->GridEX1->RowCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(celula(i, "TxtNumDocumento"), QString::fromUtf8(esperado[i].numero)) << i;
        EXPECT_EQ(celula(i, "ImportDoc"), QString::fromUtf8(esperado[i].situacao)) << i;
        // The list's query joins the outcomes with a LEFT JOIN, so a document without one still
        // has its row, with this cell empty.
        EXPECT_EQ(celula(i, "DescErro"), QString::fromUtf8(esperado[i].ocorrencia)) << i;
    }
    EXPECT_EQ(celula(0, "DataEmiDocumento"), "08-03-2024");

    const views::LayoutGrelha& l = f->GridEX1->Layout();
    EXPECT_EQ(l.Tag, "LISTA DE DOCUMENTOS");
    const struct {
        const char* chave;
        const char* titulo;
    } colunas[] = {{"ImportDoc", "Situação"}, {"TxtNumDocumento", "Documento"}, {"DataEmiDocumento", "Dt.Emissão"},
                   {"DescErro", "Ocorrência"}};
    for (const auto& c : colunas) {
        const views::ColunaGrelha* col = l.Columns.Item(QLatin1String(c.chave));
        ASSERT_NE(col, nullptr) << c.chave;
        EXPECT_EQ(col->Caption, QString::fromUtf8(c.titulo));
        EXPECT_EQ(m().headerData(col->Index() - 1, Qt::Horizontal).toString(), QString::fromUtf8(c.titulo));
        EXPECT_FALSE(m().flags(m().index(0, col->Index() - 1)) & Qt::ItemIsEditable) << c.chave;
    }
    const views::ColunaGrelha& situacao = *l.Columns.Item(QStringLiteral("ImportDoc"));
    // At least 1500 twips, and every status text whole ("Imp. e Processado" is not cut).
    EXPECT_GE(situacao.Width, 1500);
    const QFontMetrics medida(l.Font);
    // Widths are kept in twips and text is measured in pixels, so the width is converted at the
    // grid's own resolution: 1500 twips at 96 dpi are 100 pixels.
    const int pixels = PixelsDeTwips(situacao.Width, f->GridEX1->Dpi());
    for (const QString& t : frmDadosImp::TextosSituacao())
        EXPECT_GT(pixels, medida.horizontalAdvance(t)) << t.toStdString();
    // The text for an unknown code is measured separately, so the check does not depend on
    // TextosSituacao() including it.
    EXPECT_GT(pixels, medida.horizontalAdvance(QStringLiteral("(N/ Definido)")));
    EXPECT_EQ(situacao.HeaderToolTip, "Situação Importação");
    EXPECT_EQ(situacao.GroupPrefix, "Situação : ");
    EXPECT_EQ(situacao.HeaderAlignment, 1);
    EXPECT_EQ(situacao.TextAlignment, 1);
    // Widths fitted to what the column shows: the longest outcome needs more than its caption.
    const views::ColunaGrelha& ocorrencia = *l.Columns.Item(QStringLiteral("DescErro"));
    // Made far too narrow first, so that the width found afterwards can only come from the
    // automatic sizing.
    f->GridEX1->Columns().Item(QStringLiteral("DescErro"))->Width = 10;
    f->GridEX1->AutoSizeColumn(ocorrencia.Index());
    EXPECT_GT(ocorrencia.Width, l.Columns.Item(QStringLiteral("TxtNumDocumento"))->Width);
    EXPECT_EQ(l.PrinterProperties.HeaderString(1), "Documentos importados em 20-03-2024");
    EXPECT_EQ(l.PrinterProperties.HeaderString(3), "IMPORTAÇÕES");
    EXPECT_FALSE(f->GridEX1->GroupByBoxVisible());

    // A cell of the current row by its column's key, letter case aside.
    EXPECT_EQ(f->ValorColuna("TxtNumDocumento").toString(), "FT 2024/1");
    // The grid's current row counts from 1, unlike the rows of celula(): row 5 here is row 4
    // there.
    ASSERT_TRUE(f->GridEX1->setRow(5));
    EXPECT_EQ(f->ValorColuna("TXTNUMDOCUMENTO").toString(), "FT 2024/5");
    // ValorColuna gives the stored code, where celula() gives its text.
    EXPECT_EQ(f->ValorColuna("importdoc").toInt(), 3);
    EXPECT_EQ(f->ValorColuna("DescErro").toString(), "Stock insuficiente no armazém 1");
    EXPECT_TRUE(f->ValorColuna("CodTipoDoc").isNull());
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(ListaDocumentos, BeforeTheFirstLoadNothingToPrintOrShowAsCards) {
    // Not loaded: the work tables of an earlier import are there, but this window staged nothing.
    estagiaDocumentos(cn, Documentos);
    f->CarregarListaDocumentos();
    EXPECT_FALSE(f->ListaCarregada());
    EXPECT_EQ(f->GridEX1->RowCount(), 0);
    EXPECT_FALSE(accao("IMPRIMIR")->isEnabled());
    EXPECT_FALSE(accao("PREVIEW")->isEnabled());
    EXPECT_FALSE(f->BTBar->botao("CARTAO")->isEnabled());
    // These calls go straight to the handlers, past the disabled buttons: the handlers must
    // themselves do nothing, and without a message.
    f->ImprimirLista(false);
    f->TBar_ButtonClick("IMPRIMIR");
    f->BTBar_ItemClick("CARTAO");
    EXPECT_TRUE(previsoes().empty());
    EXPECT_EQ(f->GridEX1->View(), 0);
    EXPECT_TRUE(presenter.entries.isEmpty());

    // The staged tables are the same as before; opening the connection is the only thing that
    // changes the result.
    f->Dados.AbrirLigacao();
    f->CarregarListaDocumentos();
    EXPECT_TRUE(accao("IMPRIMIR")->isEnabled());
    EXPECT_TRUE(accao("PREVIEW")->isEnabled());
    EXPECT_TRUE(f->BTBar->botao("CARTAO")->isEnabled());
    // Work tables gone (another window's load dropped them): the list empties and goes off again.
    cn.execute("DROP TABLE Tmp_Erros");
    // A reload that fails must also clear the eight rows already shown, or the window would offer
    // to print a list it no longer has.
    f->CarregarListaDocumentos();
    EXPECT_FALSE(f->ListaCarregada());
    EXPECT_EQ(f->GridEX1->RowCount(), 0);
    EXPECT_FALSE(accao("IMPRIMIR")->isEnabled());
}

TEST_P(ListaDocumentos, CardViewTwiceReturnsToTheTableWithTheNumberColumn) {
    carrega();
    // Child widgets report themselves visible only once their window is shown, and the checks
    // below ask for that.
    f->show();
    views::GrelhaLista& g = *f->GridEX1;
    const views::ColunaGrelha& numero = *g.Columns().Item(QStringLiteral("TxtNumDocumento"));
    f->BTBar_ItemClick("CARTAO");
    ASSERT_EQ(g.View(), 1);
    EXPECT_TRUE(g.Cartoes().isVisible());
    EXPECT_EQ(g.CardCaption(), numero.Index());
    const int largura = TwipsDePixels(g.width(), g.Dpi());
    // Two cards fit side by side, with 500 twips kept back: a grid 10000 twips wide gives cards of
    // 4750.
    EXPECT_EQ(g.CardWidth(), (largura - 500) / 2);

    // The same button switches back, and the number column, used as the cards' caption meanwhile,
    // must be an ordinary visible column again.
    f->BTBar_ItemClick("CARTAO");
    EXPECT_EQ(g.View(), 0);
    EXPECT_EQ(g.CardCaption(), 0);
    EXPECT_TRUE(numero.Visible);
    EXPECT_FALSE(g.Vista().header()->isSectionHidden(numero.Index() - 1));
    EXPECT_TRUE(g.Vista().isVisible());
}

TEST_P(ListaDocumentos, GroupingByStatusOpensEveryGroupAndNoneRemovesThem) {
    carrega();
    f->show();
    views::GrelhaLista& g = *f->GridEX1;
    ASSERT_TRUE(agrupa("Situação"));
    ASSERT_EQ(g.Groups().Count(), 1);
    const views::ModeloGrupos& gm = g.Grupos();
    // Each of the eight documents has a different code, so each makes a group of its own.
    ASSERT_EQ(grupos().size(), 8u);
    QStringList textos;
    for (const QModelIndex& i : grupos()) {
        textos << gm.data(i).toString();
        EXPECT_TRUE(g.Vista().isExpanded(i)) << gm.data(i).toString().toStdString();
    }
    // Each text is the column's group prefix followed by the status text. The order is that of the
    // codes, -1 to 5 and then 9, and not alphabetical, which would put "Imp. e Processado" before
    // "Já Importado".
    EXPECT_EQ(textos, (QStringList{"Situação : (Não Autorizado)", "Situação : -----------------",
                                   "Situação : Já Importado     ", "Situação : Imp. e Processado",
                                   "Situação : Não Processado   ", "Situação : Não mudou Estado ",
                                   "Situação : Imp. mas Anulado ", "Situação : (N/ Definido)"}));

    f->BTBar_ItemClick("FECHAR");
    for (const QModelIndex& i : grupos()) EXPECT_FALSE(g.Vista().isExpanded(i));
    f->BTBar_ItemClick("ABRIR");
    for (const QModelIndex& i : grupos()) EXPECT_TRUE(g.Vista().isExpanded(i));

    // Left without applying: nothing changes.
    bool respondido = false;
    // Calls the helper directly because agrupa() always applies.
    respondeAgrupar([](views::frmAgrupar* d) { d->botao[1]->click(); }, respondido);
    f->BTBar_ItemClick("GRUPO");
    ASSERT_TRUE(respondido);
    EXPECT_EQ(g.Groups().Count(), 1);

    // Every row on "(Nenhum)", applied: no groups, the plain rows in number order.
    ASSERT_TRUE(agrupa(views::QuatroChaves::Nenhum));
    EXPECT_EQ(g.Groups().Count(), 0);
    EXPECT_TRUE(grupos().empty());
    // Without groups the view must be back on the plain model, not on a grouping model that
    // happens to be empty.
    EXPECT_EQ(g.Vista().model(), &g.Modelo());
    EXPECT_EQ(celula(0, "TxtNumDocumento"), "FT 2024/1");
}

TEST_P(ListaDocumentos, PreviewGetsTheListSqlAndHeadersThroughTheScratchLayout) {
    carrega();
    ASSERT_TRUE(agrupa("Situação"));
    // The SQL and the scratch layout are globals shared with the report. They are emptied so that
    // values left by an earlier test cannot satisfy the checks below.
    reports::SQLMapa().clear();
    views::GrelhaLogo() = views::LayoutGrelha();
    f->TBar_ButtonClick("PREVIEW");
    EXPECT_EQ(reports::SQLMapa(), exchange::DadosImp::SqlListaDocumentos());
    EXPECT_TRUE(reports::SQLMapa().contains("FROM Tmp_Documento as D LEFT JOIN Tmp_Erros"));
    const views::LayoutGrelha& logo = views::GrelhaLogo();
    EXPECT_EQ(logo.PrinterProperties.HeaderString(1), "Documentos importados em 20-03-2024");
    EXPECT_EQ(logo.PrinterProperties.HeaderString(3), "IMPORTAÇÕES");
    ASSERT_EQ(logo.Groups.Count(), 1);
    // The group refers to its column by index, so this also shows that the copied layout kept its
    // columns consistent with its groups.
    EXPECT_EQ(logo.Columns.Item(logo.Groups.Item(1).ColIndex).Caption, "Situação");
    EXPECT_EQ(logo.Columns.Item(QStringLiteral("ImportDoc"))->Width, f->GridEX1->Columns().Item(QStringLiteral("ImportDoc"))->Width);
    EXPECT_GE(logo.Columns.Item(QStringLiteral("ImportDoc"))->Width, 1500);
    const auto janelas = previsoes();
    ASSERT_EQ(janelas.size(), 1u);
    // A modal preview could hold up the click above until it was closed, and would block the
    // import window.
    EXPECT_FALSE(janelas[0]->isModal());
    EXPECT_TRUE(janelas[0]->isVisible());
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(ListaDocumentos, PrintedGroupedByStatusToAPdfPrinter) {
    carrega();
    ASSERT_TRUE(agrupa("Situação"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("importacoes.pdf");
    // Supplies the printer for the list; an output file on it sends the pages to a PDF instead of
    // a device.
    f->ImpressoraLista = [pdf] {
        reports::Impressora i = reports::Impressora::A4();
        i.OutputFile = pdf;
        return i;
    };
    f->TBar_ButtonClick("IMPRIMIR");
    ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts("erro").join("|").toStdString();
    // Needs the pdftotext program. Runs of blanks are collapsed, so the texts looked for below
    // leave out the padding that the status texts carry.
    const QString texto = corre("pdftotext", {"-layout", pdf, "-"}).simplified();
    for (const char* esperado : {"IMPORTAÇÕES", "Documentos importados em 20-03-2024", "Situação : Imp. e Processado",
                                 "Situação : (Não Autorizado)", "Stock insuficiente no armazém 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const auto& d : Documentos) EXPECT_TRUE(texto.contains(d.TxtNumDocumento)) << d.TxtNumDocumento.toStdString();
    const int paginas = paginasPdf(pdf);
    // -1 means the page count could not be read, which would make the comparison with the preview
    // meaningless.
    ASSERT_NE(paginas, -1);
    EXPECT_GE(paginas, 1);

    // The preview of the same list opens offscreen with as many pages.
    f->ImprimirLista(false);
    const auto janelas = previsoes();
    ASSERT_EQ(janelas.size(), 1u);
    // The preview loads while events are processed, so the test runs the event loop itself, for at
    // most 20 seconds.
    QDeadlineTimer limite(20000);
    while (janelas[0]->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
    ASSERT_NE(janelas[0]->Report(), nullptr);
    EXPECT_EQ(janelas[0]->Report()->Pages.Count(), paginas);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(ListaDocumentos, PrintAndPreviewFailuresReachTheOperator) {
    carrega();
    // No printer on the system.
    f->ImpressoraLista = [] { return reports::Impressora::A4(); };
    f->TBar_ButtonClick("IMPRIMIR");
    ASSERT_EQ(presenter.count("erro"), 1);
    // Entries are taken by position across all kinds of message, so this also relies on nothing
    // else having been reported before the error.
    EXPECT_EQ(presenter.entries[0].text, "FALHA AO IMPRIMIR LISTAGEM");
    EXPECT_EQ(presenter.entries[0].description, reports::TextoSemImpressora());

    // The work tables dropped under the list: the listing's query fails, and says so.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    f->ImpressoraLista = [pdf] {
        reports::Impressora i = reports::Impressora::A4();
        i.OutputFile = pdf;
        return i;
    };
    // The grid still holds its rows; the failure shows because printing runs the list's SQL again.
    cn.execute("DROP TABLE Tmp_Erros");
    f->TBar_ButtonClick("IMPRIMIR");
    ASSERT_EQ(presenter.count("erro"), 2);
    EXPECT_EQ(presenter.entries[1].text, "FALHA AO IMPRIMIR LISTAGEM");
    // Only the table's name is looked for, letter case aside, since PostgreSQL folds unquoted
    // names to lower case and the rest of the wording is the server's.
    EXPECT_TRUE(presenter.entries[1].description.contains("tmp_erros", Qt::CaseInsensitive))
        << presenter.entries[1].description.toStdString();
    // A listing that fails must not leave a file that could pass for a finished one.
    EXPECT_FALSE(QFile::exists(pdf));

    // The preview of that list opens and says why it has no rows.
    f->ImprimirLista(false);
    const auto janelas = previsoes();
    ASSERT_EQ(janelas.size(), 1u);
    QDeadlineTimer limite(20000);
    while (janelas[0]->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
    // This error comes up while the preview loads, hence the wait before counting.
    ASSERT_EQ(presenter.count("erro"), 3);
    // Here the database's message is the text itself, whereas printing puts it in the description
    // under a fixed text.
    EXPECT_TRUE(presenter.entries[2].text.contains("tmp_erros", Qt::CaseInsensitive)) << presenter.entries[2].text.toStdString();
}

}  // namespace

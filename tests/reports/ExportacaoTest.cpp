// The export filters: a sales listing written to each kind of file and read back; which pages an
// export takes; the HTML file's folder and base name; a file that cannot be written.
#include "Listagem.h"
#include "common/LeituraPdf.h"
#include "common/LimiteTamanhoFicheiro.h"
#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"
#include "reports/FiltrosExportacao.h"
#include "reports/Relatorio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <quazip/quazipfile.h>

using namespace reports;
using namespace listagem;
using testsupport::corre;
using testsupport::paginasPdf;

namespace {

// Reads a whole file as UTF-8. A file that cannot be opened gives a marker text rather than an
// empty one, so a comparison that fails shows in its message that the file was missing.
QString le(const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem ficheiro>");
    return QString::fromUtf8(f.readAll());
}

// Each part of this text means something to one of the formats: a leading equals sign starts a
// formula in a spreadsheet, the semicolon is the separator the text tests use, and braces delimit
// groups in RTF.
const QString Hostil = QStringLiteral("=1+1;{x}");
// The acute accent stands here as a character of its own beside the accented letters, so the RTF
// test sees three different escapes from one text.
const QString Acentos = QStringLiteral("Café d´Ávila");

// A sales listing by zone and shop: accents and a hostile text among the articles, amounts held
// as the database hands a NUMERIC(19,4) over, a grand total, a picture of a value list in each
// detail line. Three body lines per page: several pages.
void mapaVendas(Relatorio& r) {
    prepara(r, 3 * AlturaLinha + 2 * AlturaGrupo);
    grupo(r, 1, QStringLiteral("zona"));
    grupo(r, 2, QStringLiteral("loja"));
    // The amounts come with four decimals, as in 1250.5000, and are shown with two. The text tests
    // look for 10,25 or 10.25, while the spreadsheet test looks for the bare number 1250.5.
    r.Detail().Control(1).OutputFormat = QStringLiteral("#,##0.00");
    Controlo& marca = r.Detail().Add(TipoControlo::Image, QStringLiteral("imgEstado"));
    QImage verde(12, 12, QImage::Format_RGB32);
    verde.fill(Qt::green);
    // The picture belongs to the detail section, so it comes out once for each data row: five
    // rows, hence the five images the HTML test counts.
    marca.Picture = verde;
    marca.Left = 5400, marca.Width = 240, marca.Height = 240;
    Seccao& fim = r.ReportFooter();
    fim.Height = AlturaLinha;
    Controlo& rotulo = fim.Add(TipoControlo::Label, QStringLiteral("lblTotal"));
    rotulo.Caption = QStringLiteral("Total geral");
    rotulo.Left = 300, rotulo.Width = 3000;
    total(fim, QStringLiteral("fTotal"), ResumoGeral, FuncaoSoma, 3300).OutputFormat = QStringLiteral("#,##0.00");
    std::vector<platform::Record> v;
    // The five amounts add up to the grand total the PDF and spreadsheet tests look for: 1250.50 +
    // 10.25 + 7 + 3 + 4 = 1274.75. A row added or changed here changes those expectations, and the
    // image count too.
    v.push_back(linha("Norte", "Porto", "1250.5000", Acentos));
    v.push_back(linha("Norte", "Porto", "10.2500", Hostil));
    v.push_back(linha("Norte", "Braga", "7.0000", QStringLiteral("Pão \"caseiro\"")));
    v.push_back(linha("Sul", "Faro", "3.0000", QStringLiteral("Linha 1")));
    v.push_back(linha("Sul", "Faro", "4.0000", QStringLiteral("Linha 2")));
    r.setDataRows(std::move(v));
}

// A part of an XLSX (zip) file.
QString parteXlsx(const QString& ficheiro, const QString& parte) {
    // The part is opened straight from the archive's path and the part's name inside it. If either
    // is missing, the returned marker names the part, and the test's message then shows which one
    // failed.
    QuaZipFile f(ficheiro, parte);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem %1>").arg(parte);
    return QString::fromUtf8(f.readAll());
}

// Ten pages of two detail lines each: "Linha 1" .. "Linha 20".
void dezPaginas(Relatorio& r) {
    prepara(r, 2 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 20));
}

// Gives each test an empty temporary folder of its own, so a test can compare the folder's whole
// listing with the files it expects. Hidden files are listed too, since a working file left beside
// the target could be one.
class Exportacao : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The files of the folder (what a failed export must not leave behind).
    QStringList ficheiros() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
};

TEST_F(Exportacao, PdfTemAsPaginasDoMapaEOsSeusTextos) {
    Relatorio r;
    mapaVendas(r);
    ASSERT_TRUE(r.Run()) << r.ErrorText.toStdString();
    // The report must break over pages, or the page count compared below would say nothing about
    // page breaks.
    ASSERT_GT(r.Pages.Count(), 1);
    FiltroPdf pdf;
    pdf.FileName = dir.filePath("Mapa.pdf");
    pdf.Export(r.Pages, &r);
    ASSERT_EQ(paginasPdf(pdf.FileName), r.Pages.Count());
    // The text is extracted by an outside program, so what is checked is what a reader of the PDF
    // gets, not the filter's own idea of it.
    const QString texto = corre("pdftotext", {"-layout", pdf.FileName, "-"});
    EXPECT_TRUE(texto.contains(Acentos)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Hostil)) << texto.toStdString();
    // Either pair of thousands and decimal separators is accepted, so the result does not depend
    // on the locale the test runs in.
    EXPECT_TRUE(texto.contains(QStringLiteral("1.274,75")) || texto.contains(QStringLiteral("1,274.75")))
        << texto.toStdString();
    EXPECT_EQ(ficheiros(), QStringList{"Mapa.pdf"});
}

TEST_F(Exportacao, TextoComSeparadorAspaOCampoHostilETextoPlanoFicaNumaLinha) {
    Relatorio r;
    mapaVendas(r);
    ASSERT_TRUE(r.Run());
    FiltroTexto txt;
    txt.TextDelimiter = QStringLiteral(";");
    txt.FileName = dir.filePath("Mapa.txt");
    txt.Export(r.Pages, &r);
    // Lines end in CR LF. Splitting on the pair and dropping empty parts leaves whole lines, so
    // each check below matches a complete line and not a fragment of one.
    const QStringList linhasTxt = le(txt.FileName).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(linhasTxt.contains(QStringLiteral("Vendas por zona"))) << le(txt.FileName).toStdString();
    // The field is quoted because it contains the separator, while the title checked above and the
    // amount beside it stay bare.
    EXPECT_TRUE(linhasTxt.contains(QStringLiteral("\"=1+1;{x}\";10,25")) ||
                linhasTxt.contains(QStringLiteral("\"=1+1;{x}\";10.25")))
        << le(txt.FileName).toStdString();
    // Quotes inside a field are doubled and the field is then quoted as a whole, so a reader can
    // tell them from the closing quote.
    EXPECT_TRUE(linhasTxt.contains(QStringLiteral("\"Pão \"\"caseiro\"\"\";7,00")) ||
                linhasTxt.contains(QStringLiteral("\"Pão \"\"caseiro\"\"\";7.00")))
        << le(txt.FileName).toStdString();
    // The page footer is made of four texts side by side, so with a separator they become four
    // fields, and the page count is the report's own.
    EXPECT_TRUE(linhasTxt.contains(QStringLiteral("Pág.;1;de;%1").arg(r.Pages.Count())));

    FiltroTexto plano;
    plano.TextDelimiter = QString();
    plano.FileName = dir.filePath("Plano.txt");
    plano.Export(r.Pages, &r);
    const QString corpo = le(plano.FileName);
    // Without a separator the fields follow each other with nothing between them and nothing is
    // quoted: the article and its amount read as one run up to the line's end.
    EXPECT_TRUE(corpo.contains(QStringLiteral("=1+1;{x}10,25\r\n")) || corpo.contains(QStringLiteral("=1+1;{x}10.25\r\n")))
        << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("Pág.1de%1\r\n").arg(r.Pages.Count()))) << corpo.toStdString();
}

TEST_F(Exportacao, TextoDeVariasLinhasNumCampo) {
    // A text that breaks over lines inside its field: quoted whole with a separator, on one
    // line with blanks without.
    auto pg = std::make_shared<Pagina>(11906, 16838, 1, nullptr);
    ItemPagina a;
    a.Rect = QRect(300, 500, 3000, 500);
    a.Text = QStringLiteral("Rua das Flores\r\n4000 Porto");
    // Same top and height as the first item, so both belong to one line of text. It starts at
    // 3300, exactly where the first ends (300 + 3000).
    ItemPagina b = a;
    b.Rect.moveLeft(3300);
    b.Text = QStringLiteral("Cliente");
    // The right-hand item is put first on purpose: the expected output has the address before the
    // client, so fields must follow their position on the page and not the order of the items.
    pg->Items = {b, a};
    Paginas ps;
    ps.Add(pg);
    for (const auto& [sep, esperado] : std::vector<std::pair<QString, QString>>{
             {";", "\"Rua das Flores\r\n4000 Porto\";Cliente\r\n"}, {"", "Rua das Flores 4000 PortoCliente\r\n"}}) {
        FiltroTexto t;
        t.TextDelimiter = sep;
        t.FileName = dir.filePath("m.txt");
        // No report is passed here: a collection that has pages is enough for an export.
        t.Export(ps);
        EXPECT_EQ(le(t.FileName), esperado) << sep.toStdString();
    }
}

TEST_F(Exportacao, PaginasEscolhidasColeccaoVaziaCaiNasDoRelatorioSemNenhumaNadaEscreve) {
    Relatorio r;
    dezPaginas(r);
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 10);
    Paginas escolhidas;
    for (int p = 2; p <= 4; ++p) escolhidas.Add(r.Pages.Item(p));

    FiltroTexto t;
    t.TextDelimiter = QStringLiteral(";");
    t.FileName = dir.filePath("escolhidas.txt");
    t.Export(escolhidas, &r);
    const QString corpo = le(t.FileName);
    QStringList vistas;
    // Collects the line numbers in the order they appear in the file, so the comparison catches a
    // missing page, an extra page and a wrong order alike.
    for (const auto& m : QRegularExpression("Linha (\\d+)").globalMatch(corpo)) vistas << m.captured(1);
    EXPECT_EQ(vistas, QStringList({"5", "6", "7", "8", "9", "10"})) << corpo.toStdString();

    FiltroPdf pdf;
    pdf.FileName = dir.filePath("escolhidas.pdf");
    pdf.Export(escolhidas, &r);
    EXPECT_EQ(paginasPdf(pdf.FileName), 3);
    EXPECT_TRUE(corre("pdftotext", {"-f", "1", "-l", "1", pdf.FileName, "-"}).contains("Linha 5"));

    // An empty collection: the report's own pages.
    const Paginas vazia;
    pdf.FileName = dir.filePath("todas.pdf");
    pdf.Export(vazia, &r);
    EXPECT_EQ(paginasPdf(pdf.FileName), 10);

    // Nothing at all: no file, no failure.
    Relatorio semPaginas;
    // This report was never run, so it has no pages to fall back on. Each filter is tried with it
    // and then with no report at all.
    for (FiltroExportacao* f : std::initializer_list<FiltroExportacao*>{&pdf, &t}) {
        pdf.FileName = dir.filePath("nada.pdf");
        t.FileName = dir.filePath("nada.txt");
        EXPECT_NO_THROW(f->Export(vazia, &semPaginas));
        EXPECT_NO_THROW(f->Export(vazia, nullptr));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("nada.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("nada.txt")));
}

TEST_F(Exportacao, NomesDoFicheiroHtml) {
    struct Caso {
        QString caminho, pasta, base;
    };
    // The folder keeps its final slash. An ending of .htm or .html is cut off whatever its case,
    // but any other ending stays in the base name: Mapa.pdf gives the base Mapa.pdf, not Mapa.
    for (const Caso& c : {Caso{"out/Mapa.HTM", "out/", "Mapa"}, Caso{"out/mapa.htm", "out/", "mapa"},
                          Caso{"out/Mapa.html", "out/", "Mapa"}, Caso{"out/Mapa.HtMl", "out/", "Mapa"},
                          Caso{"out/Mapa", "out/", "Mapa"}, Caso{"out/Mapa.pdf", "out/", "Mapa.pdf"},
                          Caso{"/tmp/x/Vendas 2024.htm", "/tmp/x/", "Vendas 2024"}}) {
        QString pasta, base;
        DivideNomeHtml(c.caminho, pasta, base);
        EXPECT_EQ(pasta, c.pasta) << c.caminho.toStdString();
        EXPECT_EQ(base, c.base) << c.caminho.toStdString();
    }
}

TEST_F(Exportacao, HtmlBemFormadoComUmBlocoPorPaginaTextosEscapadosEImagemEmbutida) {
    Relatorio r;
    mapaVendas(r);
    ASSERT_TRUE(r.Run());
    FiltroHtml html;
    // The ending is not asked for here, so the filter keeps its default one: a name given as
    // Mapa.htm is written as Mapa.html.
    DivideNomeHtml(dir.filePath("Mapa.htm"), html.OutputFolder, html.BaseName);
    html.Export(r.Pages, &r);
    ASSERT_EQ(html.FicheiroHtml(), dir.filePath("Mapa.html"));
    const QString corpo = le(html.FicheiroHtml());
    // Well formed: read through to the end, gathering the page blocks and the texts.
    QXmlStreamReader xml(corpo.mid(corpo.indexOf("<html")));
    int paginas = 0, imagens = 0;
    QStringList textos;
    // A syntax error also ends this loop, with the counts cut short. That is why the error is
    // checked before the counts.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.attributes().value("class") == QLatin1String("pagina")) ++paginas;
        if (xml.isStartElement() && xml.name() == QLatin1String("img") &&
            xml.attributes().value("src").startsWith(QLatin1String("data:image/png;base64,")))
            ++imagens;
        if (xml.isCharacters() && !xml.isWhitespace()) textos << xml.text().toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(paginas, r.Pages.Count());
    EXPECT_EQ(imagens, 5);
    EXPECT_TRUE(textos.contains(Acentos));
    EXPECT_TRUE(textos.contains(Hostil));
    // The parser hands the quotes back decoded, whereas the raw file checked below must hold them
    // as entities.
    EXPECT_TRUE(textos.contains(QStringLiteral("Pão \"caseiro\"")));
    EXPECT_TRUE(corpo.contains(QStringLiteral("Pão &quot;caseiro&quot;")));
}

TEST_F(Exportacao, FolhaDeCalculoComValoresNumericosTextosComoTextoECabecalhoUmaVez) {
    Relatorio r;
    mapaVendas(r);
    ASSERT_TRUE(r.Run());
    ASSERT_GT(r.Pages.Count(), 1);
    FiltroExcel xls;
    xls.FileName = dir.filePath("Mapa.xlsx");
    xls.Version = 7;
    xls.Export(r.Pages, &r);
    EXPECT_EQ(ficheiros(), QStringList{"Mapa.xlsx"});
    // Text cells in the sheet hold only an index into the shared strings, so numbers are looked
    // for in the sheet part and texts in the strings part.
    const QString folha = parteXlsx(xls.FileName, "xl/worksheets/sheet1.xml");
    const QString textos = parteXlsx(xls.FileName, "xl/sharedStrings.xml");
    // The amounts and the grand total are numbers; the hostile text is a string, no formula.
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>1250.5</v>"))) << folha.toStdString();
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>1274.75</v>"))) << folha.toStdString();
    // No formula element anywhere in the sheet: a text that begins with an equals sign must not be
    // evaluated when the file is opened.
    EXPECT_FALSE(folha.contains(QStringLiteral("<f>"))) << folha.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("<t>=1+1;{x}</t>"))) << textos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("<t>") + Acentos + QStringLiteral("</t>"))) << textos.toStdString();
    // The page header is one row however many pages there are.
    int cabecalhos = 0;
    QString idCabecalho;
    {
        // The shared string's index, then the cells that refer to it.
        QXmlStreamReader x(textos);
        // Starts at -1 so that the first si element gets index 0, matching the zero-based
        // references in the cells.
        int n = -1;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) ++n;
            if (x.isCharacters() && x.text() == QLatin1String("Vendas por zona")) idCabecalho = QString::number(n);
        }
    }
    // Only cells of type s are matched. A numeric cell whose value happened to equal the index
    // would otherwise be counted as a header. If the header text was not found, the index stays
    // empty and the count is 0, which fails the test.
    for (const auto& m : QRegularExpression("<c [^>]*t=\"s\"[^>]*><v>(\\d+)</v>").globalMatch(folha))
        if (m.captured(1) == idCabecalho) ++cabecalhos;
    EXPECT_EQ(cabecalhos, 1) << folha.toStdString();
}

TEST_F(Exportacao, RtfComTextosEscapadosEUmaQuebraEntreCadaPagina) {
    Relatorio r;
    mapaVendas(r);
    ASSERT_TRUE(r.Run());
    ASSERT_GT(r.Pages.Count(), 1);
    FiltroRtf rtf;
    rtf.FileName = dir.filePath("Mapa.rtf");
    rtf.Export(r.Pages, &r);
    QFile f(rtf.FileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray doc = f.readAll();
    EXPECT_TRUE(doc.startsWith("{\\rtf1"));
    // Letters beyond ASCII are written as their Windows-1252 byte in hexadecimal: é is e9, the
    // lone accent b4 and Á c1.
    EXPECT_TRUE(doc.contains("Caf\\'e9 d\\'b4\\'c1vila")) << doc.constData();
    EXPECT_TRUE(doc.contains(" =1+1;\\{x\\}\\cell")) << doc.constData();
    // Breaks stand between pages and not after the last: three pages would have two.
    EXPECT_EQ(doc.count("\\page\n"), r.Pages.Count() - 1);
    // Plain ASCII: every letter beyond it escaped.
    EXPECT_TRUE(std::all_of(doc.begin(), doc.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // Braces balance: the document closes where it ends.
    int nivel = 0;
    for (int k = 0; k < doc.size(); ++k) {
        // A backslash skips the character after it, so the escaped braces of the hostile text do
        // not count as group marks.
        if (doc[k] == '\\') ++k;
        else if (doc[k] == '{') ++nivel;
        else if (doc[k] == '}' && --nivel == 0) {
            EXPECT_EQ(doc.mid(k + 1).trimmed(), QByteArray());
        }
    }
    EXPECT_EQ(nivel, 0);
}

TEST_F(Exportacao, FicheiroQueNaoSePodeGravarFalhaENaoDeixaFicheiro) {
    Relatorio r;
    dezPaginas(r);
    ASSERT_TRUE(r.Run());
    // A folder that is in fact a file, and a name that is taken by a folder: neither can receive
    // the file, and nothing is left behind.
    QFile bloqueio(dir.filePath("bloqueio"));
    // An empty file takes the name that the first destination uses as a folder, so no path below
    // it can be created.
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mapa.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mapa.txt"));
    FiltroPdf pdf;
    FiltroTexto txt;
    txt.TextDelimiter = ";";
    FiltroHtml html;
    // The HTML filter's folder is not changed in the loop, so it meets the blocked folder on both
    // passes, while the others meet first the blocked folder and then a folder holding their name.
    html.OutputFolder = dir.filePath("bloqueio");
    html.BaseName = "Mapa";
    FiltroExcel xls;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mapa.xlsx"));
    FiltroRtf rtf;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mapa.rtf"));
    for (const QString& destino : {dir.filePath("bloqueio/Mapa"), dir.filePath("Mapa")}) {
        pdf.FileName = destino + ".pdf";
        txt.FileName = destino + ".txt";
        xls.FileName = destino + ".xlsx";
        rtf.FileName = destino + ".rtf";
        for (FiltroExportacao* f : std::initializer_list<FiltroExportacao*>{&pdf, &txt, &html, &xls, &rtf}) {
            try {
                f->Export(r.Pages, &r);
                // Reached only if the export raised nothing. It records the failure without
                // stopping, so the remaining filters are still tried.
                ADD_FAILURE() << "sem falha: " << destino.toStdString();
            } catch (const platform::Failure& e) {
                EXPECT_EQ(e.Number, ErroFicheiroExportacao);
                EXPECT_FALSE(e.Description.isEmpty());
            }
        }
    }
    // Folders are not in this listing, so the blocking file is the only entry expected.
    EXPECT_EQ(ficheiros(), QStringList{"bloqueio"});
    EXPECT_EQ(QDir(dir.filePath("Mapa.pdf")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Three hundred lines, thirty to a page: every kind of file is well over a few kilobytes.
void mapaGrande(Relatorio& r) {
    prepara(r, 30 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 300));
}

// One filter of each kind (both text forms), set to write a file named after `base` in a folder.
struct Filtros {
    FiltroPdf pdf;
    FiltroTexto txt, plano;
    FiltroHtml html;
    FiltroRtf rtf;
    FiltroExcel xls;
    explicit Filtros(const QString& pasta) {
        pdf.FileName = pasta + "/Mapa.pdf";
        txt.TextDelimiter = ";";
        txt.FileName = pasta + "/Mapa.txt";
        plano.FileName = pasta + "/Plano.txt";
        // The ending is taken from the name as well, so this filter writes Mapa.HTM and not the
        // default Mapa.html.
        DivideNomeHtml(pasta + "/Mapa.HTM", html.OutputFolder, html.BaseName, &html.Extension);
        rtf.FileName = pasta + "/Mapa.rtf";
        xls.FileName = pasta + "/Mapa.xlsx";
    }
    // Each filter with the file it writes.
    std::vector<std::pair<FiltroExportacao*, QString>> todos() {
        // The pointers refer to this object's own members, so it must outlive the list. The HTML
        // path is put together from the folder, base name and ending set in the constructor.
        return {{&pdf, pdf.FileName}, {&txt, txt.FileName}, {&plano, plano.FileName}, {&html, html.FicheiroHtml()},
                {&rtf, rtf.FileName}, {&xls, xls.FileName}};
    }
};

QString falhaDe(const std::function<void()>& passo) {
    // Gives the failure as its number, a blank and its description, or an empty text when the step
    // succeeds. An exception of another type is not caught and fails the test.
    try {
        passo();
    } catch (const platform::Failure& f) {
        return QString::number(f.Number) + " " + f.Description;
    }
    return {};
}

TEST_F(Exportacao, HtmlGravaOFicheiroComOFimQueONomeTem) {
    // Each case holds the name asked for, the ending split from it and the file written. A name
    // without an HTML ending gets .html added, so Mapa.pdf becomes Mapa.pdf.html and is not taken
    // for a PDF.
    struct Caso {
        const char* nome;
        const char* extensao;
        const char* gravado;
    } casos[] = {{"Mapa.HTM", ".HTM", "Mapa.HTM"}, {"Mapa.html", ".html", "Mapa.html"}, {"mapa.Htm", ".Htm", "mapa.Htm"},
                 {"Mapa", ".html", "Mapa.html"}, {"Mapa.pdf", ".html", "Mapa.pdf.html"}};
    Relatorio r;
    dezPaginas(r);
    ASSERT_TRUE(r.Run());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroHtml html;
        QString extensao;
        DivideNomeHtml(dir.filePath(c.nome), html.OutputFolder, html.BaseName, &extensao);
        EXPECT_EQ(extensao, c.extensao);
        html.Extension = extensao;
        html.Export(r.Pages, &r);
        EXPECT_EQ(html.FicheiroHtml(), dir.filePath(c.gravado));
        EXPECT_TRUE(le(dir.filePath(c.gravado)).contains("Linha 20"));
    }
    QStringList escritos = ficheiros();
    // A folder listing ignores case by default, so it is sorted again by character code, which
    // puts capitals first. Five cases leave four files, because Mapa.html and Mapa are both
    // written to Mapa.html.
    escritos.sort();
    EXPECT_EQ(escritos, QStringList({"Mapa.HTM", "Mapa.html", "Mapa.pdf.html", "mapa.Htm"}));
}

// A disk that fills while the file is written: every filter fails naming the file and the
// reason, leaves neither a truncated file nor its file beside, and an earlier file stays whole.
TEST_F(Exportacao, DiscoQueEnchePelaEscritaFalhaEmCadaFiltroENaoDeixaFicheiroCortado) {
    Relatorio r;
    mapaGrande(r);
    ASSERT_TRUE(r.Run());
    constexpr qint64 limite = 4096;
    // Without the limit each file is written, and is larger than the limit.
    ASSERT_TRUE(QDir(dir.path()).mkdir("livre"));
    // This pass proves that each file would cross the limit; a smaller one would be written whole
    // below and no failure would be tested.
    Filtros livres(dir.filePath("livre"));
    for (auto& [filtro, ficheiro] : livres.todos()) {
        filtro->Export(r.Pages, &r);
        EXPECT_GT(QFileInfo(ficheiro).size(), limite) << ficheiro.toStdString();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("cheio"));
    Filtros cheios(dir.filePath("cheio"));
    // An earlier export stands under the text filter's name, to show that a failed replacement
    // does not touch it.
    QFile antigo(cheios.txt.FileName);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("exportação anterior\r\n");
    antigo.close();
    {
        testsupport::LimiteTamanhoFicheiro disco(limite);
        ASSERT_TRUE(disco.ok());
        for (auto& [filtro, ficheiro] : cheios.todos()) {
            // The filter is captured through a copy of its pointer, because C++17 does not let a
            // lambda capture a structured binding directly.
            const QString falha = falhaDe([&, f = filtro] { f->Export(r.Pages, &r); });
            SCOPED_TRACE(ficheiro.toStdString() + ": " + falha.toStdString());
            EXPECT_TRUE(falha.startsWith(QString::number(ErroFicheiroExportacao) + " "));
            // The message must name the file the user asked for, not a working file beside it.
            EXPECT_TRUE(falha.contains(ficheiro));
            // The spreadsheet filter is held only to the error number and the file name here; the
            // others must also end with the system's reason for a file that is too large.
            if (filtro != &cheios.xls) EXPECT_TRUE(falha.endsWith(DescricaoErroFicheiro(ficheiro, EFBIG)));
        }
    }
    EXPECT_EQ(QDir(dir.filePath("cheio")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Mapa.txt"});
    EXPECT_EQ(le(cheios.txt.FileName), "exportação anterior\r\n");
}

// A full disk (a small file system of its own, filled up) is said as such, naming the file.
TEST_F(Exportacao, DiscoCheioDizQueODiscoEstaCheioENomeiaOFicheiro) {
    const QString pasta = dir.filePath("Pequeno");
    QDir().mkpath(pasta);
    // Mounting needs root, so the user is checked first and the mount is not even tried otherwise.
    // Without the small disk the test is skipped, not failed.
    if (geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", pasta}) != 0)
        GTEST_SKIP() << "a small disk of its own needs a tmpfs mount, which this process may not make";
    // Unmounts on every way out, a failed assertion included. As a local object it goes before the
    // fixture's temporary folder is removed, and the lazy option detaches the disk even if
    // something still has it open.
    struct Desmonta {
        QString pasta;
        ~Desmonta() { QProcess::execute("umount", {"-l", pasta}); }
    } desmonta{pasta};
    {
        QFile enche(pasta + "/enchimento");
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloco(4096, 'x');
        // Writing without a buffer sends each block straight to the disk, so the first block not
        // written in full means that it is full. The file is closed at the end of this block and
        // stays there to keep the space taken.
        while (enche.write(bloco) == bloco.size()) {
        }
    }
    Relatorio r;
    mapaGrande(r);
    ASSERT_TRUE(r.Run());
    Filtros filtros(pasta);
    for (auto& [filtro, ficheiro] : filtros.todos()) {
        const QString falha = falhaDe([&, f = filtro] { f->Export(r.Pages, &r); });
        SCOPED_TRACE(ficheiro.toStdString() + ": " + falha.toStdString());
        // Here all six exports must give the same reason, the spreadsheet's included.
        EXPECT_TRUE(falha.endsWith(DescricaoErroFicheiro(ficheiro, ENOSPC)));
        EXPECT_TRUE(falha.contains("o disco está cheio"));
    }
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"enchimento"});
}

// A new file gets what the umask leaves of a plain file's permissions, whatever the kind (it is
// written beside and renamed); a file replaced keeps its own.
TEST_F(Exportacao, FicheiroNovoTemAsPermissoesDeUmFicheiroNovoEOSubstituidoAsSuas) {
    Relatorio r;
    dezPaginas(r);
    ASSERT_TRUE(r.Run());
    // A plain file asks for 0666, and a umask of 027 takes away group writing and everything for
    // others: 0640. The umask belongs to the whole process, so it is put back as soon as the files
    // are written.
    const mode_t antes = ::umask(027);
    Filtros filtros(dir.path());
    for (auto& [filtro, ficheiro] : filtros.todos()) filtro->Export(r.Pages, &r);
    ::umask(antes);
    for (auto& [filtro, ficheiro] : filtros.todos()) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ficheiro).constData(), &st), 0) << ficheiro.toStdString();
        // The mask drops the file type bits that stat returns in the same field and keeps the
        // permissions and special bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << ficheiro.toStdString();
    }
    for (auto& [filtro, ficheiro] : filtros.todos()) {
        // An unusual mode: others may read and the group may not. A new file under the common
        // umask of 022 would get 0644, so finding 0604 afterwards shows that the mode was carried
        // over to the file that took its place.
        ASSERT_EQ(::chmod(QFile::encodeName(ficheiro).constData(), 0604), 0);
        filtro->Export(r.Pages, &r);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ficheiro).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << ficheiro.toStdString();
    }
}

}  // namespace

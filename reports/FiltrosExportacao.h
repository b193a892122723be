// The report engine's export filters: a page collection written to a PDF, spreadsheet (XLSX),
// rich text (RTF), HTML or text file. A filter is made for one export, given its settings, asked
// to export a page collection and dropped.
#pragma once

#include "reports/Pagina.h"

#include <QString>

#include <vector>

namespace reports {

class Relatorio;

// The failure number of a file that cannot be created, written or put in its place.
constexpr long ErroFicheiroExportacao = 75;

// The pages an export writes: the collection given when it holds a page; otherwise the pages of
// the report it shows (when there is one and it has pages); otherwise none (nullptr).
const Paginas* PaginasAExportar(const Paginas& paginas, const Relatorio* relatorio);

// The texts of a page in reading rows: the text items that share a top, left to right, the rows
// from top to bottom (empty texts left out). Every filter that writes rows of fields reads this.
std::vector<std::vector<const ItemPagina*>> LinhasTexto(const Pagina& pagina);

// The HTML filter's folder and base name taken from a full file path: the folder with its
// closing separator, the base name without a ".htm"/".html" ending in any letter case (a name
// with another ending, or none, is kept whole). The ending, when asked for, is the one the name
// has, as written (".HTM" stays ".HTM"), or ".html" for a name without one: the filter then
// writes the very file named.
void DivideNomeHtml(const QString& caminho, QString& pasta, QString& base, QString* extensao = nullptr);

class FiltroExportacao {
public:
    virtual ~FiltroExportacao() = default;
    // Writes the pages (PaginasAExportar) to the filter's file. No page to write: no file, and
    // still done. A file that cannot be made or written (a full disk among the reasons) raises
    // platform::Failure naming the file and the reason, and leaves no half-written file: the
    // file is written beside its place under another name, every write checked, and put in
    // place when complete (FicheiroSeguro).
    void Export(const Paginas& paginas, const Relatorio* relatorio = nullptr);

protected:
    virtual void escreve(const Paginas& paginas) = 0;
};

class FiltroPdf : public FiltroExportacao {
public:
    QString FileName;

protected:
    void escreve(const Paginas& paginas) override;
};

// One line per reading row of each page, its fields joined by the separator, UTF-8. With a
// separator a field holding it, a double quote or a line break is quoted (quotes doubled);
// without one the line breaks inside a field become blanks. Either way a row stays one line.
class FiltroTexto : public FiltroExportacao {
public:
    QString TextDelimiter;
    QString FileName;

protected:
    void escreve(const Paginas& paginas) override;
};

// One self-contained HTML file (OutputFolder + BaseName + Extension): one block per page, each
// item placed where it stands on the page, pictures embedded.
class FiltroHtml : public FiltroExportacao {
public:
    QString OutputFolder;
    QString BaseName;
    QString Extension = QStringLiteral(".html");
    // The file written: OutputFolder + BaseName + Extension (".html" when that is empty).
    QString FicheiroHtml() const;

protected:
    void escreve(const Paginas& paginas) override;
};

// A rich-text document: the pages' texts in rows (a table row per reading row, each text in a
// cell where it stands on the page), fonts with bold and italic kept, a page break between pages
// and a section of its own for each change of paper size. Lines, boxes and pictures are left out.
class FiltroRtf : public FiltroExportacao {
public:
    QString FileName;

protected:
    void escreve(const Paginas& paginas) override;
};

// One worksheet, one row per reading row of the pages, the columns by the texts' left edges
// across all pages; the rows alike on every page (page headers and footers) written once.
// Numbers and dates are typed cells with the field's format where it maps; every other text (a
// value that stands for no number among them) is a string cell, never a formula. The file is XLSX.
class FiltroExcel : public FiltroExportacao {
public:
    QString FileName;
    int Version = 0;  // kept as given; the file is always XLSX

protected:
    void escreve(const Paginas& paginas) override;
};

}  // namespace reports

// The kinds of export file and the filter that writes each.
#include "reports/forms/TiposExportacao.h"

#include "reports/FiltrosExportacao.h"

#include <array>
#include <memory>

namespace reports::forms {

namespace {

// Spreadsheets are written as XLSX, so the names, filter and title say ".xlsx".
const std::array<TipoExportacao, 6>& tipos() {
    // The table is a function-local static, built on the first call and alive until the program
    // ends. That is why TipoExportacaoDe can hand out pointers into it. The size 6 is fixed in the
    // type, so it has to change together with the rows: a larger size without a row would leave an
    // entry with an empty key.
    static const std::array<TipoExportacao, 6> t = {{
        {"EXCEL", "EXPORTAR FICHEIRO DE EXCEL (*.xlsx)", ".xlsx", "Export to Excel", "Excel Format (*.xlsx)| *.xlsx", "*.xlsx"},
        {"RTF", "EXPORTAR FICHEIRO DE WORD (*.rtf)", ".rtf", "Export to RTF", "Rich Text Format (*.RTF)| *.RTF", "*.RTF"},
        {"PDF", "EXPORTAR FICHEIRO PDF (*.PDF)", ".pdf", "Export to PDF", "Portable Document Format (*.PDF)| *.PDF", "*.PDF"},
        {"HTML", "EXPORTAR FICHEIRO HTML (*.htm)", ".html", "Export to HTML",
         "Hyper Text Mark-Up Language (*.HTM)| *.HTM", "*.HTM"},
        {"TXT", "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)", ".txt", "Exportar para TXT", "Ficheiro de Texto(*.txt)| *.txt", "*.txt"},
        {"TXT2", "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)", ".txt", "Exportar para TXT", "Ficheiro de Texto(*.txt)| *.txt",
         "*.txt"},
    }};
    return t;
}

}  // namespace

// Compares the key exactly, case included, so "pdf" finds nothing. The pointer refers to the
// shared static table: callers must not delete it.
const TipoExportacao* TipoExportacaoDe(const QString& chave) {
    for (const TipoExportacao& t : tipos())
        if (t.Chave == chave) return &t;
    return nullptr;
}

// For HTML the path goes through the same DivideNomeHtml split that ExportaFicheiro uses, so the
// name given here and the file written there agree.
QString FicheiroDoTipo(const QString& chave, const QString& caminho) {
    if (chave != QLatin1String("HTML")) return caminho;
    FiltroHtml f;
    DivideNomeHtml(caminho, f.OutputFolder, f.BaseName, &f.Extension);
    return f.FicheiroHtml();
}

QString ExportaFicheiro(const QString& chave, const QString& caminho, const Paginas& paginas, const Relatorio* relatorio) {
    // Each branch fills in the settings of its own filter type and then hands it to this base
    // pointer, so the export itself is written once, below.
    std::unique_ptr<FiltroExportacao> filtro;
    if (chave == QLatin1String("EXCEL")) {
        auto f = std::make_unique<FiltroExcel>();
        f->FileName = caminho;
        f->Version = 7;
        filtro = std::move(f);
    } else if (chave == QLatin1String("HTML")) {
        auto f = std::make_unique<FiltroHtml>();
        DivideNomeHtml(caminho, f->OutputFolder, f->BaseName, &f->Extension);
        filtro = std::move(f);
    } else if (chave == QLatin1String("PDF")) {
        auto f = std::make_unique<FiltroPdf>();
        f->FileName = caminho;
        filtro = std::move(f);
    } else if (chave == QLatin1String("RTF")) {
        auto f = std::make_unique<FiltroRtf>();
        f->FileName = caminho;
        filtro = std::move(f);
    } else if (chave == QLatin1String("TXT") || chave == QLatin1String("TXT2")) {
        auto f = std::make_unique<FiltroTexto>();
        // The two text kinds share one filter and differ only in this separator.
        f->TextDelimiter = chave == QLatin1String("TXT") ? QStringLiteral(";") : QString();
        f->FileName = caminho;
        filtro = std::move(f);
    }
    // A key that matched no branch leaves the pointer null; the empty name tells the caller that
    // nothing was written.
    if (!filtro) return {};
    filtro->Export(paginas, relatorio);
    return FicheiroDoTipo(chave, caminho);
}

}  // namespace reports::forms

// The kinds of file a report's pages are exported to: the texts each kind shows (title, save
// dialog) and the filter of the report engine that writes it. The export window and the older
// preview share them.
#pragma once

#include <QString>

namespace reports {
class Paginas;
class Relatorio;
}

namespace reports::forms {

struct TipoExportacao {
    QString Chave;            // "EXCEL", "RTF", "PDF", "HTML", "TXT", "TXT2"
    QString Titulo;           // the export window's title
    QString Extensao;         // appended to the proposed name
    QString TituloDialogo;    // the save dialog's title
    QString Filtro;           // the save dialog's filter ("Descrição| *.ext")
    QString ExtensaoDefeito;  // the save dialog's default extension ("*.ext")
};

// The kind of a key (already in capitals); nullptr for a key that names none.
const TipoExportacao* TipoExportacaoDe(const QString& chave);

// The file the kind's filter writes for a path: the path itself, or for HTML a path whose name
// does not end in ".htm"/".html" with ".html" added (a name ending in ".HTM" is written as it is).
QString FicheiroDoTipo(const QString& chave, const QString& caminho);

// Writes the pages (or, with none, the report's) to the file through the kind's filter: the
// spreadsheet filter with its setting 7, the HTML filter with the folder, base name and ending
// of the path, the text filter with ";" for "TXT" and no separator for "TXT2". A kind that
// names no filter writes nothing. A file that cannot be written raises platform::Failure.
// Returns the file written (FicheiroDoTipo), empty for a kind that names no filter.
QString ExportaFicheiro(const QString& chave, const QString& caminho, const Paginas& paginas, const Relatorio* relatorio);

}  // namespace reports::forms

// The exchange's settings per installation (the post's file, the export file, their ZIP
// options, the wait time) and the lists of document types to import and to export.
#pragma once

#include "platform/Timeouts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace DefinicoesTroca {

// The keys: each name followed by the installation's identifier (Globais::IdInstalacao).
inline const QString ChaveImportacao = QStringLiteral("SEDEIMPORT");
inline const QString ChaveZipImportacao = QStringLiteral("SEDEIMP");
inline const QString ChaveExportacao = QStringLiteral("SEDEEXPORT");
inline const QString ChaveZipExportacao = QStringLiteral("SEDEZIP");
// The wait time is one key for every installation.
inline const QString ChaveTempo = QStringLiteral("Connection");
// The lists of document types, in the program folder.
inline const QString FicheiroListaImportar = QStringLiteral("ImportSede.txt");
inline const QString FicheiroListaExportar = QStringLiteral("ExportSede.txt");
// Shown (and saved as typed) in place of a list file that cannot be read.
inline const QString ListaIlegivel = QStringLiteral("DOC=???");
// The shortest wait time the dialog saves, in seconds.
constexpr int TempoMinimo = 60;
// The longest: what the database layer can apply (a longer one is refused where it is written).
constexpr int TempoMaximo = platform::MaxTimeoutSeconds;

// nome + Globais::IdInstalacao.
QString Chave(const QString& nome);

// The post's file; default DadosPosto.mdb in the program folder.
QString FicheiroImportacao();
// The export file; default DadosSede.mdb in the program folder.
QString FicheiroExportacao();
// A ZIP option: true when its stored text reads as a number other than 0 ("" and "x" read 0).
bool ZipImportacao();
bool ZipExportacao();

void GravarFicheiroImportacao(const QString& caminho);  // trimmed
void GravarFicheiroExportacao(const QString& caminho);  // trimmed
void GravarZipImportacao(bool zip);                     // "1" / "0"
void GravarZipExportacao(bool zip);

// The export window's nine product criteria texts, in the order of its boxes ("RI_" to "ES_").
const QStringList& ChavesFiltros();
// The saved criteria texts, trimmed ("" when absent), one per key.
QStringList FiltrosExportacao();
// Saves the criteria texts trimmed, one per key.
void GravarFiltrosExportacao(const QStringList& textos);

// Whole seconds a typed text stands for: its leading number ("," read as "."), halves to even.
int Segundos(const QString& texto);
// The wait time a typed text stands for: its leading number rounded to a whole one (a half to
// the even neighbour), at least TempoMinimo.
int TempoEspera(const QString& texto);
// Why a typed wait time cannot be saved (above TempoMaximo), naming the setting, the value and the
// range; "" when it can.
QString ErroTempoEspera(const QString& texto);
// Saves the wait time under "Connection" and makes it at once the session's connection and
// command time-out.
void AplicarTempo(int segundos);

// The text of a list file of the program folder, its lines separated by "\n"; ListaIlegivel
// when the file cannot be read.
QString LerLista(const QString& nome);
// The contents of a list file naming those document types, as the import and the export read it:
// a line "DOC=<code>" each, ended by CR LF.
QByteArray TextoListaTipos(const QStringList& codigos);
// Replaces the list file with the text as typed, each line ended by CR LF; false on failure.
bool GravarLista(const QString& nome, const QString& texto);

// The file-pick rule of the exchange windows: the required extension (".ZIP", ".MDB") is looked
// for in the path written in capitals; when found the path becomes everything before its first
// occurrence followed by the extension in capitals (kept as written when only that spelling exists
// on disk) and the answer is true; otherwise the path stays and the answer is false.
bool CortaExtensao(QString& caminho, const QString& extensao);

}  // namespace DefinicoesTroca

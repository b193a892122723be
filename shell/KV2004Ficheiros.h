// File tests, file-name and bit-string helpers, the file dialogs' filter texts and the
// compaction of SQLite database files.
#pragma once

#include <QString>

namespace KV2004RotinasBase {

// True when an ordinary file (not a folder, not hidden, not a special file) matches the
// path; "*" and "?" in the file name are wildcards. A path that cannot be searched is False.
bool ExisteFicheiro(const QString& caminho);
// The name (without its folder) of the first ordinary file that matches the path, or "".
QString ProcuraFicheiro(const QString& caminho);
// The characters after the last "." of the name; "" when it has none.
QString ExtensaoFicheiro(const QString& nome);
// The name with every "&", "/", "*", "<" and ">" replaced by "_".
QString NomeFicheiroValido(const QString& nome);
// The lowest eight bits of n as "0"/"1", lowest bit first; eight zeros for n <= 0.
QString ByteParaBits(int n);

}  // namespace KV2004RotinasBase

namespace KV2004CommonDlg {

// Dialog flags of the callers, combined with "|"; fixed values, since callers pass them as numbers.
enum : long {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ENABLEHOOK = 0x20,
    OFN_ENABLETEMPLATE = 0x40,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
    OFN_LONGNAMES = 0x200000,
};
// OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES, the flags every caller passes.
constexpr long FlagsFicheiros = 2621444;

// A filter text ("Descrição|*.ext|...") with every "|" and ":" turned into a NUL and two
// NULs added at the end, as the dialogs hand it on.
QString PreparaFiltro(const QString& filtro);
// The n-th filter (from 1) of a prepared filter text: description, NUL, pattern; "" for an
// empty text or an index that names no filter.
QString ItemLista(const QString& lista, long n);

}  // namespace KV2004CommonDlg

namespace OpBds {

// Deletes every file that matches the path (wildcards allowed), ignoring every failure.
void ApagaFicheiro(const QString& caminho);
// Compacts a SQLite database file in place (VACUUM), waiting up to the session's command
// time-out for a file another connection has locked. On failure (no file, not a database, in
// use, no room) shows the warning box and answers False, leaving the file as it was.
bool CompactaBaseDados(const QString& caminho);

}  // namespace OpBds

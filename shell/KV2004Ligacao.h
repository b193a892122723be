// Connection files of the program folder and the routines that read, take apart, change and
// test connection strings.
#pragma once

#include <QString>

namespace KV2004RotinasBase {

// The first line of the keyword's connection file ("OBDC" -> InstKV.txt, ...), with
// ";PWD=" + sPassword appended when sPassword is not empty; "" for an unknown keyword or a
// missing, unreadable or empty file.
QString LerLigacao(const QString& sChave, const QString& sPassword = QString());
// Why the keyword's connection file gives no connection string (missing, unreadable, empty), in
// words for the operator naming the file; "" when its first line holds one.
QString ProblemaLigacao(const QString& sChave);

// Every routine below reads and writes connection strings through platform::ConnectString: a
// braced value may hold ";" and "=", and a string that the tokenizer refuses (a key given twice,
// an unclosed "{") is a failure of the routine.

// The connection string with a "[KV]" scrambled password replaced by the plain one (in braces
// when it holds ";"); the other items stay as they were. Any other string comes back unchanged.
QString DesencriptaLigacao(const QString& sLigacao);
// Why the "[KV]" password of a connection string cannot be read (neither scrambler reads it, or
// what it reads is malformed: DesencriptaLigacao then leaves the password empty), naming where
// the string came from (sOrigem: a file, an entry of the company list) and how to write it again;
// "" when it reads or the string holds none.
QString ProblemaSenhaLigacao(const QString& sLigacao, const QString& sOrigem);
// The values of "Data Source=", "SERVER=", "DATABASE=", "UID=" and "PWD=" ("" when absent);
// false, with all five "", for a string that cannot be read.
bool PartesLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                   QString& sUtilizador, QString& sPassword);
// The connection string with its sChave item set to sValor (in place, or added at the end),
// the value in braces when it needs them; "" for an empty string or one that cannot be read.
QString MudaItemLigacao(const QString& sLigacao, const QString& sChave, const QString& sValor);
// The connection string with its DATABASE= item set to sBaseDados; "" on failure, also for a
// name that would need braces (the drivers read none in DATABASE).
QString MudaBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados);
// True for a database name that a text read from a database may put into a connection string:
// a server database's plain name (letters, digits, "_", "-"; at most 63), or, for a file
// (bFicheiro), a file name or path without ";", braces, control characters or blanks at its ends.
bool NomeBaseDadosSimples(const QString& sNome, bool bFicheiro);
// True when a connection opens on the string within the session's time-outs.
bool TestaLigacao(const QString& sLigacao);
// The database file behind the connection string; true when found.
bool NomeBaseDadosLigacao(const QString& sLigacao, QString& sFicheiro);
// The connection string as the operator may see it: every password hidden, whatever its shape.
QString OcultaSenha(const QString& ligacao);

}  // namespace KV2004RotinasBase

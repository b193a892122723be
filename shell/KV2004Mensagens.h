// The error window, messages, questions and help as the engine calls them, and the error log.
#pragma once

#include "platform/Failure.h"
#include "shell/Presenter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace KV2004RotinasBase {

// Shows an unexpected failure in the error window; mode 1 offers "TERMINAR". Makes the
// program's help file current first. True only for mode 1 when the user chose "TERMINAR".
bool MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro = {});

// Shows a message (kinds 1, 2, 4) or asks a question (3, and 5 proposing "Não"); a help topic
// below 1 means no help; owner nullptr means the main window. True when the user answered "Sim".
bool MostraInfo(const QString& mensagem, const QString& caption, long tipo, long helpId = 0, QObject* owner = nullptr);

// Opens a help topic. An empty help file means the current one, written back into `ficheiro`.
// The desktop's viewer has no owner window, so `janela` only keeps the callers' form.
void MostraAjuda(QObject* janela, long topico, QString& ficheiro);

// What to open for a topic of a help file: the page "<topic>.htm" or "<topic>.html" beside an
// HTML help file (or inside a help folder) when it exists, else the file itself (a folder's
// index page); "" when there is nothing to open.
QString PaginaAjuda(const QString& ficheiro, long topico);

// The error log in the program folder, and the clock of its entries (tests fix it).
inline const QString FicheiroLogErros = QStringLiteral("LOG_ERROS_KV.txt");
inline std::function<QDateTime()> RelogioLog = [] { return QDateTime::currentDateTime(); };

// The nine lines of an error-log entry; a text or description of several lines takes
// several lines in its place.
QStringList EntradaLogErros(const QString& texto, const shell::ErrorInfo& erro, const QDateTime& quando,
                            const QString& utilizador);
// Appends the entry for the user of the session at RelogioLog(); a log that cannot be
// written is skipped without a word, so the error window behaves the same.
void GravarLogErros(const QString& texto, const shell::ErrorInfo& erro);

// An entry of the database server's notices, each already one line fit for the log: the first
// five lines of every entry, "Aviso do servidor da base de dados" in place of the text, one line a
// notice, and an empty line; no error number, for none failed.
QStringList EntradaAvisosServidor(const QStringList& avisos, const QDateTime& quando, const QString& utilizador);
// Appends that entry for the user of the session at RelogioLog(), skipped without a word as
// GravarLogErros is.
void GravarAvisosServidor(const QStringList& avisos);

// Makes the error log where the program's runs leave what they pass over: the failure of a
// step they skipped, and the notices the database server sends beside a statement.
void InstalaLogErros();

// A statement refused for a value past its column's range (an amount beyond the largest the
// column holds) is said in the program's words, `texto`, naming what would pass it: true then,
// with the server's own text written to the error log under `texto`. False for any other failure.
bool ValorForaDoAlcance(const platform::Failure& f, const QString& texto);

}  // namespace KV2004RotinasBase

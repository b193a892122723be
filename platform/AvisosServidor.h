// The database server's notices on this program's libpq connections, gathered while a call to the
// server lasts and written to the error log together, one line each, when it ends.
#pragma once

#include <QString>
#include <QtGlobal>

struct pg_result;

namespace platform::libpq {

// The most characters of a notice the log takes: a longer one is cut, its length said.
constexpr qsizetype AvisoMaximo = 4096;
// The most different notices one call writes; those past them are only counted.
constexpr int AvisosDiferentesMaximo = 100;

// A notice as one line of the log: "SEVERITY: message; detail; hint", each control character shown
// escaped (\r, \n, \t, \x1b; a backslash doubled, so an escape is always told from the text),
// cut at AvisoMaximo characters.
QString linhaAviso(const pg_result* notice);

// Takes a notice the server sent: gathered by the calls running in this thread, or, outside any,
// written to the error log at once.
void avisoRecebido(const pg_result* notice);

// While one lives in a thread, the notices that thread's calls to the server receive are gathered:
// each different line once, with how many times it came. When the outermost one goes, they are
// handed to the error log in one go (registaAvisos): a statement that makes the server send a
// hundred thousand notices writes a few lines, once. Every call that reads the server's answers
// makes one.
class AvisosDaChamada {
public:
    AvisosDaChamada();
    ~AvisosDaChamada();
    AvisosDaChamada(const AvisosDaChamada&) = delete;
    AvisosDaChamada& operator=(const AvisosDaChamada&) = delete;
};

}  // namespace platform::libpq

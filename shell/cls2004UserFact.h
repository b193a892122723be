// The user of the session: code, name, level flags, rights and print margins, one
// instance for the whole run, filled by each login; plus the pieces its older and
// document-manager counterparts share with it.
#pragma once

#include "platform/Db.h"
#include "shell/clsTreskUsr.h"

#include <QString>

// The state that GuardaValores saves and ReporValores restores.
struct cls2004UserFactEstado {
    // Plain fields read by every part of the program.
    QString CODIGO;
    QString nome;
    bool Supervisor = false;
    bool Iva = false;
    bool Reflete = false;
    bool AnularDoc = false;
    bool RECLASSIFICA = false;
    bool Activo = false;
    bool AlteraPWD = false;
    bool OnLine = false;
    QString Email;
    QString Notas;
    QString Propriedades;
    float LeftMargin = 560;
    float RightMargin = 560;
    float TopMargin = 560;
    float BottomMargin = 560;

protected:
    bool logOn_ = false;
};

class cls2004UserFact : public cls2004UserFactEstado {
public:
    // Runs the reset: margins of 560 twips, 500 "0" rights.
    cls2004UserFact();

    // Outcome code of the last ConnectarUser ("#??#", "#CV#", "#CS#", "#NI#", "#ER#"); kept after a success.
    QString CodeErro() const { return codeErro_; }
    // True once a level has been decoded; false after a reset.
    bool LogOn() const { return logOn_; }
    // Right 399: the user may use the document manager.
    bool UseTresk() const { return StatusProp(399); }
    bool GestorTresk() const { return UseTresk() && tresk_.GestorTresk(); }
    bool PropTresk(long N) const { return UseTresk() && tresk_.PropTresk(N); }
    void setPropriedadesTresk(const QString& v) { tresk_.Propriedades = v; }
    // The user as the document manager sees it, owned by this object for its whole life.
    clsTreskUsr& TreskUsr() { return tresk_; }

    // Decodes a plain level text into the flags; always false. Never clears Reflete or
    // RECLASSIFICA. Raises overflow when the level leaves the 16-bit range.
    bool Permissao(const QString& sCod);
    // Right N (from 1) of the user.
    bool StatusProp(long N) const;
    void GuardaValores();
    void ReporValores();
    // Writes the four margins to the user's row of Users; a failure is shown in the error dialog.
    void SaveConfigUsr();
    // The reset; Email and Notas keep their values.
    void LogOff();
    // Brings table Users to rights strings of 1000 characters on the caller's connection, in a
    // transaction that a failure rolls back before it raises to the caller.
    bool ReconverterTabelaUsers(platform::Connection& AdoCn);
    // Checks the user against the Users table of database bDados on the server of sConn and
    // fills the document-manager user; false with CodeErro set when it cannot.
    bool ConnectarUser(const QString& sConn, const QString& bDados);
    // The personal settings from a row of Users; answers the rights padded or cut to 1000
    // characters and puts the two flags followed by the rights in sPValidar.
    QString CarregadadosUser(const platform::Record& RS, QString& sPValidar);

private:
    void reset();

    QString codeErro_;
    clsTreskUsr tresk_;
    cls2004UserFactEstado guardados_;
};

// The single instance, created on first use and never replaced.
cls2004UserFact& UserFact();

// ---- Shared by the user classes

// Decodes a plain level into a user's flags, each digit counting only when it is exactly 1:
// the hundreds give the supervisor, the tens two flags, the units two flags. The supervisor
// and the first flag of the tens and of the units are cleared first; the second flags are
// never cleared. Raises overflow when the level's leading number leaves the 16-bit range.
void AplicaNivel(const QString& sCod, bool& supervisor, bool& dezenas1, bool& dezenas2, bool& unidades1, bool& unidades2);

// True when the rights string has at least N characters and its N-th reads as 1.
bool DireitoConcedido(const QString& direitos, long N);

struct MargensUser {
    float LeftMargin = 0;
    float RightMargin = 0;
    float TopMargin = 0;
    float BottomMargin = 0;
};
// A single-precision number as the platform writes it: the locale's decimal separator, no grouping.
QString TextoSingle(float valor);
// "UPDATE <tabela> SET MarginLeft = ... WHERE CodUsr = '<codigo>'", the numbers with a point.
QString InstrucaoMargensUser(const QString& tabela, const QString& codigo, const MargensUser& m);
// Writes the margins on a connection of its own opened on LigacaoAlternativa with the
// session's time-outs; any failure drops the connection and shows mensagemErro in the error
// dialog.
void GravaMargensUser(const QString& tabela, const QString& codigo, const MargensUser& m, const QString& mensagemErro);

// The connection string sConn with its database set to bDados. On SQLite the database is a
// file: a relative name is the file of that name in the folder of sConn's database file.
// Raises Failure for a name that is not a plain database name (NomeBaseDadosSimples).
QString LigacaoOutraBase(const QString& sConn, const QString& bDados);

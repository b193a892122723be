// The SQL dialect of the company database's engine: 2 and 3 the server engine
// (PostgreSQL here), any other value the file engine (SQLite here).
#pragma once

#include "platform/Db.h"

#include <QString>

class cls2004MotorSQL {
public:
    // Sets every text from the engine code; 0 before it runs.
    void Iniciar(int TipoSQL);

    short SQLEngine = 0;
    QString Juntar;
    QString Meio;
    QString PrimaryKey;
    QString TypeDouble;
    QString TypeInteger;
    QString TypeLong;
    QString TypeText;

    bool Servidor() const { return SQLEngine == 2 || SQLEngine == 3; }
    // The server's current date as 'yyyy-MM-dd' text, and its time as 'HH:mm' text.
    QString DataServidor() const;
    QString HoraServidor() const;
    // The server's current date and time as a timestamp value.
    QString DataHoraServidor() const;
    // The statement that changes a column's type; "" where the engine keeps the column as it is
    // (SQLite does not enforce declared types or lengths).
    QString AlteraTipoColuna(const QString& tabela, const QString& coluna, const QString& tipo) const;
    // " LIMIT n", written after the ORDER BY of a query.
    QString Limite(int n) const;
    // A column or table name as statements must write it: names the server reserves
    // (a column called User) are quoted in lower case.
    QString Nome(const QString& identificador) const;

    // The engine code for a connection's engine when the installation names none.
    static int MotorDaLigacao(platform::Engine e);
};

// The session's dialect object.
cls2004MotorSQL& MotorSQL();
// A new, uninitialised object for a new session.
void NovoMotorSQL();

// True when the text is a plain SQL identifier (letters, digits, "_", not leading with a digit),
// the only kind of name that may be written into a statement from outside.
bool IdentificadorValido(const QString& nome);

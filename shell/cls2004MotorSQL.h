// The SQL dialect of a database engine: 2 and 3 the server engine (PostgreSQL here), any
// other value the file engine (SQLite here). There is one dialect per connection, reached from
// it: MotorSQL(connection) (a post's SQLite file and the PostgreSQL company are open at once).
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>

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
    QString TypeDate;
    QString TypeTimestamp;
    // Further column types, for tables copied from another database (the exchange's work
    // tables and files): 64-bit whole numbers, single and double floating point, text without
    // a length or case rules, and binary data.
    QString TypeBigInt;
    QString TypeReal;
    QString TypeFloat;
    QString TypeMemo;
    QString TypeBinary;

    bool Servidor() const { return SQLEngine == 2 || SQLEngine == 3; }
    // Text of at most n characters compared with case, as the work tables rely on.
    QString TypeVarchar(int n) const;
    // A text of n characters as tables made for another program's reading hold it: the server's
    // case-insensitive text (no length held), a file's VARCHAR(n), or its long text past 250.
    QString TypeTextoTamanho(int n) const;
    // The type of a key the database numbers, with its key declared on it (PrimaryKey), the key's
    // constraint named when restricao is given.
    QString ChaveNumerada(const QString& restricao = QString()) const;
    // "CREATE TABLE" of a table copied from another database, its column declarations given.
    QString CriaTabela(const QString& tabela, const QStringList& colunas) const;
    // An exact decimal of that precision and scale; without a precision, of any.
    QString TypeNumeric(int precisao, int escala) const;
    // The condition that holds a text column to n characters where its declared type does not
    // ("" where it does: a server VARCHAR). SQLite enforces no declared length.
    QString LimiteTexto(const QString& coluna, int n, bool varchar) const;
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
    // An expression's value as a text compared letter case aside (=, <, >...). On the server it
    // is case-insensitive text, which a case-insensitive column already is: such a column stands
    // as it is in the condition, so its index serves it. On SQLite its lower-case text.
    QString SemCaixa(const QString& expressao) const;
    // The condition that an expression's value, taken as text and letter case aside, contains
    // (nao: does not contain) the pattern: an SQL text literal, or a "?" marker bound to one,
    // whose "\" escapes "%" and "_".
    QString Contem(const QString& expressao, const QString& padrao, bool nao) const;
    // The day of a date or date-time expression (a column, or a "?" marker bound to a
    // 'yyyy-MM-dd' text), as a value that compares as a date.
    QString Dia(const QString& expressao) const;
    // The same for a moment: a date-time expression or a marker bound to 'yyyy-MM-dd HH:mm:ss'.
    QString Momento(const QString& expressao) const;
    // A column or table name as statements must write it: names the server reserves
    // (a column called User) are quoted in lower case.
    QString Nome(const QString& identificador) const;
    // The statement, run first inside a transaction, that makes a second writer of the table
    // wait until that transaction ends (readers go on); "" on SQLite, whose first write takes
    // the whole file.
    QString BloqueiaTabela(const QString& tabela) const;
    // The statement that empties a work table between batches: on a server its storage is let
    // go at once (TRUNCATE), so the batch after it reads and copies its own rows only, not the
    // dead ones of every batch before; DELETE on SQLite.
    QString Esvazia(const QString& tabela) const;

    // The engine code of a connection's engine.
    static int MotorDaLigacao(platform::Engine e);
    // The installation's engine code for the company connection: the setting MotorBaseDados
    // when it names the connection's kind of engine (so 3 stays 3), the connection's own code
    // otherwise. A setting that contradicts the connection's driver is written to the error
    // log, once per run (the login checks it).
    static int MotorDaInstalacao(const platform::Connection& cn);
};

// The dialect of an open connection's engine: a post's SQLite file gets SQLite's texts while
// the company is on PostgreSQL.
const cls2004MotorSQL& MotorSQL(const platform::Connection& cn);

// True when the text is a plain SQL identifier (letters, digits, "_", not leading with a digit),
// the only kind of name that may be written into a statement from outside.
bool IdentificadorValido(const QString& nome);

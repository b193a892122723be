// The column model of the table copy engine: each column of a table with its field kind, size
// and identity, read from the database layer's catalogue, and a value made fit for a column.
#pragma once

#include "platform/Db.h"
#include "shell/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class SqliteFile;
}

namespace exchange {

// The field kinds the copy engine knows. The numbers are those its failure texts show
// (" TIPODADOS(" + number + ")"), so an operator's report reads the same whatever the engine.
enum class TipoCampo : int {
    Outro = 0,  // a type the engine does not know (SQLite's column without a type, json...)
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,  // money: NUMERIC(19,4)
    Boolean = 11,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Char = 129,  // fixed-length text
    Numeric = 131,
    DBTimeStamp = 135,  // dates and date-times
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,      // text with a length
    LongVarWChar = 203,  // text without a length
    LongVarBinary = 205,
};

struct CampoTabela {
    QString Nome;
    TipoCampo Tipo = TipoCampo::Outro;
    int Tamanho = 0;  // characters of a text with a length, precision of a numeric
    int Escala = 0;   // decimals of a numeric
    bool Nulo = true;
    bool Identidade = false;
    // A central day kept as its 'yyyy-MM-dd' text, as the schema registry declares it: a date-time
    // is written into it as its day.
    bool DiaEmTexto = false;
};

// The kind of a catalogue column, by its type name on either engine (PostgreSQL's udt names,
// SQLite's declared types): a money column NUMERIC(19,4) is Currency, a text without a length
// LongVarWChar.
TipoCampo TipoDoCatalogo(const platform::ColumnInfo& c);

// The registered table whose columns a table of the central database has: the table itself,
// or for a ZTmp_ work table of the export the central table it copies; nullptr when none.
const schema::Table* TabelaRegistada(const QString& tabela);

// The column that the export adds, last, to three of its ZTmp_ work tables (the customer's code
// beside each row that names a customer): spelt so on every side, as the registry would spell it.
inline const QString ColunaCodEntidade = QStringLiteral("CodEntidade");

// The columns of a table in their order, empty when it does not exist. On PostgreSQL, whose
// catalogue answers names folded to lower case, a column of a registered table (a ZTmp_ table:
// of its central table) is spelt as the schema registry spells it and a text without a length
// takes the registry's length; a column the registry lacks keeps the catalogue's name, but for
// a ZTmp_ table's ColunaCodEntidade. Raises
// Failure (a name that is not a plain identifier, a failed read of the catalogue).
std::vector<CampoTabela> CamposTabela(platform::Connection& cn, const QString& tabela);

// The columns of a central table as the schema registry declares them, each of the kind, size and
// identity the central catalogue reports for it (as CamposTabela reads them on the central
// database), without a read of the catalogue; empty for a table the registry does not know.
std::vector<CampoTabela> CamposRegistados(const QString& tabela);

// A column of a table as a select list reads it from cn, under its own name: on a SQLite file a
// text without a length is read through a cast to a text of 255 characters. The SQLite driver
// reports such a column 65,536 characters long, and Qt's ODBC driver clears a buffer that long
// (128 KB) for every empty or NULL value it reads: half the time of reading a table of mostly
// empty texts. A longer value is still read whole (its length is asked first). The name must
// be a plain identifier; a reserved word is quoted.
QString ColunaLida(const platform::Connection& cn, const CampoTabela& campo);
// The select list that reads a table's columns, in the order CamposTabela gives them, each as
// ColunaLida reads it; "*" on another engine than SQLite, for no columns, and when a name is
// not a plain identifier (the copy refuses that table itself).
QString ColunasLidas(const platform::Connection& cn, const std::vector<CampoTabela>& campos);

// Whether the copy engine makes a destination column for a source column of that kind between
// the two sides (each a post's or export file, or the central database): a kind it does not
// carry fails the creation of the destination, the statement showing the kind.
bool TipoCopiado(TipoCampo tipo, bool doFicheiro, bool paraFicheiro);

// A value read from a source column, made fit for a destination column of that kind: whole
// numbers as numbers, money as its exact decimal text, date-times as QDateTime (on a file,
// 'yyyy-MM-dd HH:mm:ss' text), texts as text, binary data as bytes. A NULL stays NULL; a
// value that does not read as the kind is handed on as it is, for the destination to judge.
QVariant ValorParaCampo(const QVariant& valor, TipoCampo tipo, bool destinoFicheiro);

// ---- check of a post's file
// The whole number a text writes as the load's check reads one where a whole number goes: digits
// in the program's form (blanks around, a sign, a point or a comma with decimals that round to
// none at four decimals) or in exponent form; nothing for any other text (a word, a fraction, a
// blank text, the character NUL).
std::optional<qlonglong> InteiroEscrito(const QString& texto);

// The kinds a post's table's columns are staged as: a column the import compares, joins or
// computes as a number or reads as a day in its statements on the staged rows takes the kind of
// the central column of its name (CamposRegistados) where the kind the file declares could not
// be read so by those statements: a number declared a text, binary data or a date, a whole
// number declared a fraction, an amount declared a float; a number the import only sets,
// declared binary data; a day declared binary data or a number, or, where the import sets a
// central day with it as it stands, a text. A code the import compares with the head office's (a
// type's, a customer's, an entity's, a lot's) declared binary data is staged as a long text. The
// copy makes its work column so and the load's check judges its values so, in every row; other
// columns keep their kinds.
void ColunasEstagiadas(const QString& tabela, std::vector<CampoTabela>& campos);

// The characters a long text of a post's file holds once staged in a central work table.
inline constexpr int LarguraTextoLongoEstagiado = 2500;
// The characters a text column of a post's file holds once the staging copies it into a central
// work table: its own length, or a long text's LarguraTextoLongoEstagiado; 0 for a column whose
// work column bounds no text (not a text, or a kind the staging does not carry).
int LarguraEstagiada(const CampoTabela& campo);
// The check of a post's SQLite file before any of its tables is staged: each table read once,
// through SQLite's own library, and the whole check bounded by the connection's command time-out
// counted from its start (raising platform::SqliteInterrupted past it). Does nothing on another
// engine. Raises platform::Failure when the file cannot be opened.
class VerificacaoFicheiro {
public:
    explicit VerificacaoFicheiro(platform::Connection& ficheiro);
    ~VerificacaoFicheiro();
    VerificacaoFicheiro(const VerificacaoFicheiro&) = delete;
    VerificacaoFicheiro& operator=(const VerificacaoFicheiro&) = delete;

    // The first value of a table of the file that the staging would refuse, or hand to its central
    // work column changed: in a whole-number column, a fraction, a text it does not read as one
    // ('doze', '12,5', a blank text) or a number beyond the column (70000 in a SMALLINT); in a
    // number column, an infinite number (stored as one or written as a word such as 'Infinity' or
    // 'inf', blanks around it or not), a text the central database does not read as a number and a
    // number it has no room for (10^15 in a NUMERIC(19,4)); in a date column, a text, a number or
    // binary data the program does not read as a day or a date-time and the central database does
    // not read as a day either (digits alone are read as yyyyMMdd), and a day out of the central
    // range (the year 0000); in a text column, a text that is not UTF-8 (the copy would change
    // it), that holds the character NUL, or is longer than LarguraEstagiada. A value its work
    // column takes is then judged by the column of its name the import writes it into, whatever
    // the file declares (not the one the table numbers itself, nor one of a kind the insertion does
    // not write): one of `carga`, which the load makes of it in the file itself, in every row; else
    // one of `destino`, of the central table the rows go into, in the rows the import may copy,
    // those for which the SQLite condition `copiadas` on the row (its columns by their names) holds
    // (empty: every row). Either is judged as the insertion reads it: where a number goes, a
    // number written as the program writes one (digits, a sign, a point or a comma and decimals) or
    // in exponent form, not a word nor a blank text, that an amount holds (not NaN), whole where a
    // whole number goes and within the column; where a day goes, a day or a date-time the program
    // reads, or a blank text; where a text goes, a text (binary data as its text, which must be
    // UTF-8 without the character NUL) of no more characters than that column holds, once cut to
    // its work column's length. Binary data, and a text whose work column has no length, is
    // judged only by the column it goes into: where it goes nowhere, or in a row the import does
    // not copy, it stays in its work column, which holds any bytes, and refuses nothing. A text or
    // binary data beginning with the byte order mark, which the copy drops, is no refusal: it goes
    // to Avisos, naming table, row and column, and the table is read on. The message names the
    // table, the row by the column chave (SQLite's row number when the table lacks it; its place in
    // the table's order when the table has no row numbers), the column and the value (a text's
    // length; binary data in hexadecimal; nothing of a text that is not UTF-8). A column of a kind
    // the copy does not carry into a work table (no type, a type the central database does not
    // know, a boolean, a text of fixed length, a 64-bit number) is named first, with its table.
    // Empty when there is none and for a name that is no table of the file. The rows are read in
    // their order, each value once; a value longer than a megabyte is measured and read a piece at
    // a time, never whole; in a table without row numbers (WITHOUT ROWID), where it cannot be read
    // a piece at a time, such a value is refused where it is judged. Raises platform::Failure when
    // the table cannot be read.
    QString ValorSemLugar(const QString& tabela, const QString& chave, const std::vector<CampoTabela>& destino = {},
                          const QString& copiadas = {}, const std::vector<CampoTabela>& carga = {});
    // What the check found that the staging takes changed without a refusal, for the import's
    // log: each text read so far that begins with the byte order mark, which the copy drops, in
    // the message form of a refusal (the first AvisosMaximos, then how many more).
    QStringList Avisos() const;
    static constexpr int AvisosMaximos = 100;

    // A value its work column takes that the central column it goes into would refuse, kept aside
    // until the staged rows and the head office's tell whether the import writes its row.
    struct RecusaAdiada {
        QString tabela;    // of the file
        QString coluna;    // the column refused
        QVariant chave;    // the row's key column as the staging stages it (NULL: none, or no key column)
        QString mensagem;  // the refusal, naming its row, as ValorSemLugar would answer it
    };
    // From here on, a value refused by the central column alone (not by its work column, nor by a
    // column the load makes of it) in a row ValorSemLugar judges by it is not answered: it goes to
    // destino, in the order read, and the table is read on.
    void Adiar(std::function<void(const RecusaAdiada&)> destino) { adiar_ = std::move(destino); }

private:
    void Avisa(const QString& aviso);
    std::function<void(const RecusaAdiada&)> adiar_;
    platform::Connection& ficheiro_;
    std::unique_ptr<platform::SqliteFile> f_;
    QStringList avisos_;
    long long avisosOmitidos_ = 0;
};
// The check of one table of a file, with a bound of its own; its notices, when asked, in avisos;
// its values judged also by the columns of destino they are written into, in the rows copiadas
// names, and by those of carga in every row.
QString ValorSemLugar(platform::Connection& ficheiro, const QString& tabela, const QString& chave, QStringList* avisos = nullptr,
                      const std::vector<CampoTabela>& destino = {}, const QString& copiadas = {},
                      const std::vector<CampoTabela>& carga = {});
// ---- end of check of a post's file

}  // namespace exchange

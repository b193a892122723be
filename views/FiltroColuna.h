// A column's filter definition: the text a list column keeps in its filter text for one of the
// up to four conditions of a view's filter, the ten operators the filter and find dialogs list,
// and the SQL a condition becomes.
#pragma once

#include "views/ValoresGrelha.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class cls2004MotorSQL;

namespace views {

// The operators by code (0..9); the texts are the dialogs' list entries, trailing blank included.
enum OperadorFiltro : short {
    FiltroNoIntervalo = 0,
    FiltroContem = 1,
    FiltroIgual = 2,
    FiltroMaiorIgual = 3,
    FiltroMenorIgual = 4,
    FiltroMaior = 5,
    FiltroMenor = 6,
    FiltroDiferente = 7,
    FiltroForaIntervalo = 8,
    FiltroNaoContem = 9,
};
const QStringList& OperadoresFiltro();

// One definition: the dialog's row (1..4), the operator, the value and limit as written, and
// how the row joins the rows before it (-1 for the first row, 0 AND, 1 OR).
struct DefinicaoFiltro {
    short Linha = 0;
    short Operador = 0;
    QString Valor;
    QString Limite;
    short Juncao = -1;
};

enum class LeituraFiltro {
    Nenhuma,     // empty, or not beginning with "(": the column has no definition
    Lida,
    Malformada,     // a separator or the closing ")" missing
    ForaDeAlcance,  // a number beyond 16 bits
};

// Reads a definition: "(" row CR operator CR value CR limit CR join ")". Numbers are read from
// their leading digits (none reads 0). A value or limit may hold ")" but not CR.
LeituraFiltro LeDefinicaoFiltro(const QString& texto, DefinicaoFiltro& def);
// The definition's text, every piece as given.
QString TextoDefinicaoFiltro(const DefinicaoFiltro& def);

// A piece of SQL and the values its "?" markers take, in order: a value typed by the user
// never becomes part of the text.
struct InstrucaoFiltro {
    QString Texto;
    QVariantList Valores;
    bool Vazia() const { return Texto.trimmed().isEmpty(); }
};

// What a column's SQL qualifier is, read with the blanks around it aside: none, "-" (the column
// kept out of the filter dialog), a plain table name or alias, an expression in parentheses, or
// a text that is none of these. Every place that judges or writes a qualifier reads it so.
enum class TipoQualificador { Nenhum, ForaDosFiltros, Nome, Expressao, Invalido };
TipoQualificador LeQualificador(const QString& qualificador);

// A column's SQL qualifier that a layout text may set on a live grid: none, "-" (kept out of the
// filter dialog) or a plain table name or alias. An expression in parentheses is written into
// the grid's statements as it stands, so only the window itself sets one, in code.
bool QualificadorAceite(const QString& qualificador);

// The condition of one definition on a column's SQL name, empty when it drops out (values
// empty, an operator outside 0..9). Value and limit are trimmed here and read by the kind of
// the column's field (tipoCampo, as the live grid reads it) and its value kind: a number
// column (or a value-list column, kind 2) compares a number typed with "." or "," exactly and
// any other text as text; a date column reads the program's date forms (dd-MM-yyyy,
// dd/MM/yyyy, yyyy-MM-dd) and compares days (a date-time column a value with a time too);
// texts compare with letter case aside, an apostrophe read as "´" as every text the program
// writes has it. Raises a Failure with the message for the user when a date column is given a
// value that is no date (30 February included), or a value holds half of a UTF-16 pair alone.
InstrucaoFiltro CondicaoFiltro(const QString& nome, const DefinicaoFiltro& def, int tipoValor, TipoValor tipoCampo,
                               const cls2004MotorSQL& motor);
// The message for a definition whose values the column cannot take (a date column given no
// date, a value that is no whole text), "" when they are fine.
QString ErroDefinicaoFiltro(const DefinicaoFiltro& def, TipoValor tipoCampo);

// Where a filter or find row puts its value fields (twips): the value field (a list in list mode,
// else a box) from its left edge X, and with a limit the label "a" and the limit field beside it,
// inside a frame W wide.
struct DisposicaoValores {
    int LarguraValor = 0;
    bool ComLimite = false;  // the label and the limit field show
    int EsquerdaRotulo = 0;
    int LarguraLimite = 0;
    int EsquerdaLimite = 0;
};
DisposicaoValores DispoeValores(bool modoLista, bool comLimite, int W, int X, int larguraRotulo);

}  // namespace views

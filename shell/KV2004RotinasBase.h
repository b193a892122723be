// Foundation routines: SQL literals, reading numbers and dates, rounding, the escudo-euro
// conversion, and the column and table helpers every business object uses.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace KV2004RotinasBase {

using platform::Money;

// 'text' with every "'" replaced by "´"; the lvalue form changes the caller's text in place.
QString TextoSQL(QString& texto);
QString TextoSQL(const QString& texto);
// The literal of the first `maximo` characters; the text given is not changed.
QString TextoSQLTam(const QString& texto, int maximo);
// The first `maximo` characters of a text as a text column of that length counts them: a
// character beyond 16 bits (an emoji) is one character, and is never split in two.
QString InicioTexto(const QString& texto, int maximo);
// "´" back to "'"; the lvalue form changes the caller's text in place.
QString RepoeApostrofos(QString& texto);
QString RepoeApostrofos(const QString& texto);

// The text of a number with its first "," turned into "." (nothing else is checked: pass
// only numbers the program formatted). The numeric forms always write a point. An amount reaches
// SQL as a Money the program rounded (Money::fromDouble at a Double's door), never as a double
// left to the server to round.
QString NumeroSQL(const QString& texto);
QString NumeroSQL(Money valor);
QString NumeroSQL(double valor) = delete;
QString NumeroSQL(float valor) = delete;
QString NumeroSQL(long long valor);
inline QString NumeroSQL(int valor) { return NumeroSQL(static_cast<long long>(valor)); }

QString DataSQL(const QDate& data);
// The literal of a date for a date column: NULL for the zero date (a null or invalid QDate),
// which a date column cannot hold as '', else as DataSQL.
QString DataSQLNula(const QDate& data);
QString DataHoraSQL(const QDateTime& dataHora);

// Money from the leading number of a text (the first "," read as the decimal point), read
// exactly: digits beyond the fourth decimal are rounded halves to even; raises overflow
// beyond money's range. Every amount, quantity and rate column is read through it.
Money TextoParaValor(const QString& texto);
// A date from "yyyy-MM-dd" or "dd-MM-yyyy" text, out-of-range parts carrying over.
QDate TextoParaData(const QString& texto);
// Checks a typed dd-MM-yyyy date; wrong parts are replaced by today's in the text.
bool ValidaData(QString& texto);

// Half up to n decimals, a half going toward plus infinity (2.345 -> 2.35, -2.345 -> -2.34).
// Exact; raises overflow when the value times 10^n leaves money's range.
Money ArredondaValor(Money valor, int decimais);
// Half to even to n decimals (2.345 -> 2.34, 2.355 -> 2.36, -2.345 -> -2.34): the rounding of
// the currency conversions and of some recalculated prices and totals.
Money ArredondaPar(Money valor, int decimais);
// Decimals of a number format ("#,##0.00" -> 2).
int NumDecimais(const QString& formato);
// Kind 1 escudos from euros, kind 2 euros from escudos (200.482 escudos to the euro), other
// kinds unchanged; rounded once to the format's decimals with halves to even (ArredondaPar).
Money ConverteEuro(Money valor, int tipo, const QString& formato);
QString RetiraEspacos(const QString& texto);
// Blanks (spaces only; tabs and line ends stay) removed at both ends, or at the end only.
QString SemBrancos(const QString& texto);
QString SemBrancosFinais(const QString& texto);

// True when the column can be read from the table on the connection; False on any failure
// and for names that are not plain identifiers.
bool ExisteCampo(const QString& campo, const QString& tabela, platform::Connection& cn);
bool ApagaTabela(const QString& tabela, platform::Connection& cn);
bool ApagaVista(const QString& vista, platform::Connection& cn);

}  // namespace KV2004RotinasBase

namespace KV2004CommonDlg {
// Rounds down (toward minus infinity) to n decimals (-2.341 -> -2.35). Exact; raises overflow
// when the value times 10^n leaves money's range.
platform::Money TruncaValor(platform::Money valor, int decimais);
}  // namespace KV2004CommonDlg

namespace ConfTabela {
// A table name as statements must write it: a name with a blank is quoted.
QString NomeTabelaSQL(const QString& nome);
}  // namespace ConfTabela

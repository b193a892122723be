// The number mask formatter: a number shown through a display mask, as document numbers
// ("FT Nº 00000123"), rates ("23.0") and amounts ("1,234.50") are shown.
#pragma once

#include "platform/Money.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace shell {

// The mask, read from the left:
//   0        a digit position; where the number has no digit there, a 0 is shown
//   #        a digit position shown only where the number has a significant digit
//   .        the decimal point (the first one: a later "." is plain text), written as the
//            locale's decimal separator; shown whenever the mask has it
//   ,        after an integer position and before the point: the integer digits are grouped
//            by thousands with the locale's group separator
//   "text"   copied as it stands (an unclosed quote runs to the end of the mask)
//   \c       the character c, copied
// Any other character is copied too. The integer digits beyond the mask's positions are all
// shown, at its first integer position (at the point when it has none), so a number is never
// cut; a mask without digit positions or point shows no digits. The value is rounded once to
// the mask's fraction positions with the mode given. A negative value is preceded by "-",
// unless it shows as zero. An empty mask shows the number plainly, with the decimals it needs.
QString Formato(platform::Money valor, const QString& mascara, platform::Rounding modo,
                const QLocale& local = QLocale());
// A whole number (a document number, a counter) through a mask.
QString Formato(long long valor, const QString& mascara, const QLocale& local = QLocale());

// A value of a list's column through the column's display mask, as the lists and their
// printouts show it. Two kinds of mask are known:
//   - a number mask (the one above: "#,##0.00", "0", "##0"): digit positions and, outside
//     quotes, no letters; a number (or a text that is one, as NUMERIC columns are read) is
//     rounded once to the mask's decimals with halves toward plus infinity, as amounts are;
//   - a date mask ("dd-MM-yyyy", "dd/mm/yyyy", "dd-MM-yyyy hh:nn:ss"): d day, M month, y year,
//     h or H hour (0-23), n minutes, s seconds; an "m" is minutes next to an hour or before
//     seconds and the month elsewhere; a date, a date and time, or a text in ISO form.
// NULL shows as "". An empty mask, a mask of neither kind, a value the mask does not suit and
// a number beyond the amounts' range show the value as it is.
QString FormatoValor(const QVariant& valor, const QString& mascara, const QLocale& local = QLocale());

// The program's own way of writing dates and times, whatever the machine's locale: Portuguese
// (Portugal) names of months and days, the short date "dd-MM-yyyy" and the time "HH:mm:ss".
// A date mask of FormatoValor names its months and days through it too.
QLocale LocalPrograma();
QString DataCurta(const QDate& data);
QString HoraCurta(const QTime& hora);

}  // namespace shell

// Conversions with the rules of the original program: the leading number of a text, and
// whole numbers rounded half to even with overflow checks.
#pragma once

#include <QString>

namespace platform {

// The number at the start of a text: blanks, tabs and line feeds are skipped wherever they
// stand; then an optional sign, digits and one "."; reading stops at the first other
// character; a text without a number reads 0. No "," is taken as a decimal separator.
double val(const QString& texto);

// Whole numbers from a double, halves to the even neighbour, raising overflow outside the
// type's range (16-bit Integer, 32-bit Long).
short cint(double v);
int clng(double v);

}  // namespace platform

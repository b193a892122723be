// Conversions the engine shares: the leading number of a typed or stored text (as a double or
// as exact money), and whole numbers rounded half to even with overflow checks.
#pragma once

#include "platform/Money.h"

#include <QString>

namespace platform {

// The number at the start of a text: blanks, tabs and line feeds are skipped wherever they
// stand; then an optional sign, digits and one "."; reading stops at the first other
// character; a text without a number reads 0. No "," is taken as a decimal separator, so a
// typed or stored number reads the same whatever the computer's language.
double val(const QString& texto);
// The same reading, kept exact as money (no double on the way): digits beyond the fourth
// decimal are rounded, halves to the even neighbour; beyond money's range raises overflow.
Money valMoney(const QString& texto);

// Whole numbers from a double, halves to the even neighbour, raising overflow outside the
// type's range (16-bit Integer, 32-bit Long).
short cint(double v);
int clng(double v);

}  // namespace platform

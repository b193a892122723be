// The steps both text scramblers share (seeding, keystream, swap passes, packing) and the
// fixed values shared with the stored scrambled texts.
#pragma once

#include "platform/Lcg.h"

#include <QString>
#include <QVector>

namespace criptar {

// Values shared with every scrambled text already stored: changing any of them makes
// those texts unreadable.
constexpr float S0 = -1923.75f;  // seed of every operation
constexpr int R = 9;             // range of the count of increments and of each increment
constexpr int K0 = 13;           // start of each keystream byte
constexpr int P = 170;           // spread of the last draw: K0 + (R-1)^2 + P-1 <= 255
constexpr int A = 63;            // alphabet "?" to "~": no blank, apostrophe, ";" or "="
constexpr int M1 = 5;            // moduli of the two strides of the older scrambler
constexpr int M2 = 7;
constexpr int W = 9;             // weight cycle of the older scrambler's check sum
constexpr int D = 2;             // divisor of the control code's product when it overflows
constexpr int M = 999983;        // modulus of the control code (six digits)
constexpr char PrimeiraLetra = 'E';
constexpr char UltimaLetra = 'Z';
constexpr char LetraZero = 'Q';

static_assert(K0 + (R - 1) * (R - 1) + P - 1 <= 255);
static_assert(M <= 1000000);

using Codigos = QVector<int>;

// Windows-1252 codes of a text; a character outside the code page counts as "?".
Codigos codigos(const QString& texto);
// The text of codes 0-255 (a larger code, possible only in an unverified reading, is kept
// as the Unicode character of that number).
QString texto(const Codigos& c);
// Trims blanks (spaces only) at both ends.
QString apara(const QString& s);

// Resets the generator from the fixed seed and mixes in the key (trimmed, lower case).
void semear(platform::Lcg& g, const Codigos& chave);
// XORs every code with its keystream byte; the same call undoes it.
void fluxo(platform::Lcg& g, Codigos& c);
// Exchanges codes from both ends inward with stride s; a second pass restores them.
void troca(Codigos& c, int s);
// Packs into the 64-character alphabet, 4 characters per 3 codes, reversed.
QString empacotar(const Codigos& c);
// Undoes empacotar; false when a code comes out negative.
bool desempacotar(const QString& s, Codigos& c);

// The control code: (floor(V x d) mod M) six digits, "-", V's last three characters.
QString codigoSeguranca(const QString& verificacao);

// Decimal value of a text of digits with optional leading spaces; false when it is not one.
bool valorDigitos(const QString& s, long long& v);

}  // namespace criptar

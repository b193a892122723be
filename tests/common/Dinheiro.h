// Amounts in tests, written as the text the program reads them from: M("12.5").
#pragma once

#include "platform/Money.h"

#include <QString>

namespace testsupport {

inline platform::Money M(const char* texto) { return platform::Money::parse(QString::fromLatin1(texto)); }

}  // namespace testsupport

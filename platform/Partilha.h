// Shares of an amount formed exactly from more than two factors, rounded once.
#pragma once

#include "platform/Money.h"

namespace platform {

// a × b × c ÷ d, exact, rounded once to `decimals` (at most 4) with mode: a price times a
// quantity per unit of a base times a quantity, over the base. d = 0 raises division by zero; a
// product beyond 38 digits the overflow failure.
Money partilha(Money a, Money b, Money c, Money d, Rounding mode, int decimals = Money::Decimals);

}  // namespace platform

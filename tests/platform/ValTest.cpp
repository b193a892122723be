// The lenient reading of a leading number.
#include "platform/Val.h"

#include <gtest/gtest.h>

// Pins down how text becomes a number: Val stops at the first character that cannot continue it,
// while ValInteger and ValLong also round and range-check.
TEST(Val, LeONumeroDoInicio) {
    // Spaces are skipped even between digits, so "1 2" gives 12; a comma or second point ends the
    // number.
    const std::pair<const char*, double> casos[] = {
        {"12abc", 12}, {"", 0}, {"ab", 0}, {" -3.5x", -3.5}, {"1 2", 12}, {"1.2.3", 1.2}, {"1,5", 1}, {"+7", 7},
    };
    for (const auto& [texto, valor] : casos) EXPECT_DOUBLE_EQ(platform::Val(QString::fromLatin1(texto)), valor) << texto;
}

TEST(Val, ArredondaAoParEVerificaOTamanho) {
    EXPECT_EQ(platform::ValInteger(QStringLiteral("2.5")), 2);
    // Half-up rounding would also give 4 here; only the 2.5 case tells the two rules apart.
    EXPECT_EQ(platform::ValInteger(QStringLiteral("3.5")), 4);
    EXPECT_EQ(platform::ValLong(QStringLiteral("-2.5")), -2);
    // 40000 fits in 32 bits, so ValInteger's range must be narrower.
    EXPECT_THROW(platform::ValInteger(QStringLiteral("40000")), platform::Failure);
    EXPECT_THROW(platform::ValLong(QStringLiteral("3000000000")), platform::Failure);
}

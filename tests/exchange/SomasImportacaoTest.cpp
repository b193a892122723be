// The checks the import suites compare a central database with, each shown a small state with the
// fault it guards against: a fault a check passes over passes every suite that relies on it.
#include "common/RetratoStock.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Two pictures differ by every row one holds more often than the other: a row written twice with
// the same content is a row too many.
TEST(DiferencasRetrato, EachCopyOfARowOneSideHoldsMoreOftenIsADifference) {
    const struct {
        const char* nome;
        QStringList antes, depois;
        QString diferencas;
    } casos[] = {
        {"iguais", {"a", "b"}, {"a", "b"}, ""},
        {"uma linha duas vezes depois", {"a", "b"}, {"a", "a", "b"}, "T + a"},
        {"uma linha duas vezes antes", {"a", "a", "b"}, {"a", "b"}, "T - a"},
        {"uma linha três vezes depois", {"a"}, {"a", "a", "a"}, "T + a\nT + a"},
        {"uma linha trocada por outra já presente", {"a", "a", "b"}, {"a", "b", "b"}, "T - a\nT + b"},
        {"uma linha trocada por outra", {"a"}, {"b"}, "T - a\nT + b"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(diferencasRetrato({{"T", c.antes}}, {{"T", c.depois}}), c.diferencas);
    }
}

}  // namespace

// A step whose failure skips that step only: the run goes on, and the failure reaches the error
// log under the step's name with its own number and text.
#include "platform/Passo.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Checks that a step which throws turns into a false result and one entry in the failure log,
// while the code after it goes on. SetUp installs a log handler that flattens a failure to
// "name|number|text" and adds it to registo, which the tests then compare. The handler captures
// this fixture, so TearDown has to remove it before the object goes away.
class PassoTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setRegistoFalhas([this](const QString& passo, const platform::Failure& f) {
            registo << QStringLiteral("%1|%2|%3").arg(passo).arg(f.Number).arg(f.Description);
        });
    }
    void TearDown() override { platform::setRegistoFalhas({}); }
    QStringList registo;
};

TEST_F(PassoTest, AFailedStepIsLoggedByNameAndTheNextStillRuns) {
    int corridos = 0;
    EXPECT_FALSE(platform::passo(QStringLiteral("primeiro"), [&] {
        ++corridos;
        throw platform::Failure(3146, QStringLiteral("ligação perdida"));
    }));
    EXPECT_FALSE(platform::passo(QStringLiteral("segundo"), [&] {
        ++corridos;
        throw std::runtime_error("disco cheio");
    }));
    // An int is no std::exception, so there is neither number nor text to take from it: it is
    // logged as 0 with "Unknown failure".
    EXPECT_FALSE(platform::passo(QStringLiteral("terceiro"), [&] {
        ++corridos;
        throw 42;
    }));
    EXPECT_TRUE(platform::passo(QStringLiteral("quarto"), [&] { ++corridos; }));
    EXPECT_EQ(corridos, 4);
    EXPECT_EQ(registo, (QStringList{QStringLiteral("primeiro|3146|ligação perdida"),
                                    QStringLiteral("segundo|-2147217900|disco cheio"),
                                    QStringLiteral("terceiro|0|Unknown failure")}));
}

TEST_F(PassoTest, ACallerWithItsOwnHandlerGetsTheFailureInstead) {
    platform::Failure vista(0, QString());
    EXPECT_FALSE(platform::passoTratado([] { throw platform::Failure(13, QStringLiteral("Type mismatch")); },
                                 [&](const platform::Failure& f) { vista = f; }));
    EXPECT_EQ(vista.Number, 13);
    EXPECT_EQ(vista.Description, QStringLiteral("Type mismatch"));
    EXPECT_TRUE(registo.isEmpty());
}

TEST_F(PassoTest, AFailureCaughtByHandIsLoggedToo) {
    try {
        throw platform::Failure(91, QStringLiteral("sem ligação"));
    } catch (...) {
        // Takes the step's name and no failure, so it has to be called inside the catch block,
        // while the exception is still the current one.
        platform::registaFalha(QStringLiteral("fechar"));
    }
    EXPECT_EQ(registo, QStringList{QStringLiteral("fechar|91|sem ligação")});
}

TEST_F(PassoTest, ALogThatFailsLeavesTheRunGoingOn) {
    // Replaces the fixture's handler with one that throws: passo must swallow that too and still
    // return false.
    platform::setRegistoFalhas([](const QString&, const platform::Failure&) { throw std::runtime_error("log"); });
    EXPECT_FALSE(platform::passo(QStringLiteral("passo"), [] { throw std::runtime_error("x"); }));
}

}  // namespace

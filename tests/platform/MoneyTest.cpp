// Money arithmetic, the generator and the text-file helpers.
#include "platform/Failure.h"
#include "platform/Lcg.h"
#include "platform/Money.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using platform::Money;

TEST(Money, FromDoubleTakesNearestTenThousandthHalvesToEven) {
    EXPECT_EQ(Money::fromDouble(1.005 * 100).raw(), 1005000);
    EXPECT_EQ(Money::fromDouble(0.00005).raw(), 0);
    EXPECT_EQ(Money::fromDouble(0.03125).raw(), 312);
    EXPECT_EQ(Money::fromDouble(0.09375).raw(), 938);
    EXPECT_EQ(Money::fromDouble(-2.345).toSql(), "-2.345");
    EXPECT_THROW(Money::fromDouble(1e15), platform::Failure);
}

TEST(Money, ArithmeticAndOverflow) {
    EXPECT_EQ((Money::fromDouble(10.05) * Money::fromDouble(0.23)).toSql(), "2.3115");
    EXPECT_EQ((Money::fromInt(3) - Money::fromDouble(0.5)).toSql(), "2.5");
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), platform::Failure);
    EXPECT_THROW(Money::fromInt(INT64_MAX / 1000), platform::Failure);
}

TEST(Lcg, SameSeedSameSequenceAndValuesBelowOne) {
    platform::Lcg a, b;
    EXPECT_EQ(a.reset(-7.0f), b.reset(-7.0f));
    for (int i = 0; i < 1000; ++i) {
        float v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    a.reseed(3.5);
    b.reseed(4.5);
    EXPECT_NE(a.next(), b.next());
}

TEST(TextFiles, Windows1252RoundTripOfEveryByte) {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));
    EXPECT_EQ(platform::toWindows1252(platform::fromWindows1252(all)), all);
    EXPECT_EQ(platform::windows1252Code(QChar(0x20AC)), 0x80);
    EXPECT_EQ(platform::fromWindows1252("S\xe3o"), QString::fromUtf8("São"));
}

TEST(TextFiles, LinesEndWithCrCrLfOrLf) {
    QTemporaryDir dir;
    QString f = dir.filePath("a.txt");
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("um\r\ndois\rtr\xeas\nquatro");
    file.close();
    QStringList lines;
    ASSERT_TRUE(platform::readLines(f, lines));
    EXPECT_EQ(lines, (QStringList{"um", "dois", QString::fromUtf8("três"), "quatro"}));
    EXPECT_EQ(platform::readFirstLine(f), "um");
    EXPECT_EQ(platform::readFirstLine(dir.filePath("nao.txt")), "");
    ASSERT_TRUE(platform::appendLinesWindows1252(f, {QString::fromUtf8("é")}));
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.readAll().endsWith("quatro\xe9\r\n"));
}

TEST(Settings, WrittenJustBeforeExitIsReadByTheNextProcess) {
    QTemporaryDir dir;
    QString ini = dir.filePath("s.ini");
    // A child process writes and ends at once, without any orderly shutdown.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_SETTINGS", ini);
    env.insert("VELMORA_SETTINGS_WRITE", "Connection=300");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Lcg.*"});
    ASSERT_TRUE(p.waitForFinished(30000));
    qputenv("VELMORA_SETTINGS", ini.toUtf8());
    EXPECT_EQ(platform::getSetting("Connection").toString(), "300");
}

// The child process of the test above: before its first test it writes the setting and ends at
// once. In the test program's own run it does nothing.
class SettingsChild : public ::testing::Environment {
public:
    void SetUp() override {
        const QString w = qEnvironmentVariable("VELMORA_SETTINGS_WRITE");
        if (w.isEmpty()) return;
        platform::saveSetting(w.section('=', 0, 0), w.section('=', 1));
        std::_Exit(0);
    }
};
[[maybe_unused]] ::testing::Environment* const gSettingsChild = ::testing::AddGlobalTestEnvironment(new SettingsChild);

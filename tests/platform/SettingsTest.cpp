// The settings store: a file that cannot be read is reported once, with its name.
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Points the store at another file for the test's life.
struct OutroFicheiro {
    // Read by the member initializer, which runs before the constructor's body overwrites the
    // variable, so the destructor can put the earlier value back.
    QByteArray antes = qgetenv("VELMORA_SETTINGS");
    explicit OutroFicheiro(const QString& f) {
        qputenv("VELMORA_SETTINGS", f.toUtf8());
        platform::forgetSettingsProblems();
    }
    ~OutroFicheiro() {
        qputenv("VELMORA_SETTINGS", antes);
        // The tests' handlers capture local lists by reference, so the handler is removed before
        // the test function is left.
        platform::setSettingsProblemHandler({});
        platform::forgetSettingsProblems();
    }
};

}  // namespace

TEST(SettingsStore, AnUnreadableFileIsReportedOnceAndDefaultsServe) {
    QTemporaryDir dir;
    struct Caso {
        const char* nome;
        QByteArray conteudo;  // empty: a folder stands where the file should be
        const char* palavra;
    };
    // The NUL is appended as a separate char because a QByteArray built from a C string stops at
    // the first NUL.
    const Caso casos[] = {
        {"a folder in its place", QByteArray(), "ler"},
        {"lines that do not parse", QByteArray("[Settings]\nConnection=5\n\xff\xfe") + '\0' + QByteArray("[[[\n=\n"), "linhas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString f = dir.filePath(QString::fromLatin1(c.nome).replace(' ', '_') + QStringLiteral(".ini"));
        // A folder exists at the path but cannot be opened as a file, which is how a failed read
        // is produced.
        if (c.conteudo.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(f));
        } else {
            QFile ini(f);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.conteudo);
        }
        OutroFicheiro outro(f);
        QStringList relatos;
        platform::setSettingsProblemHandler([&](const QString& t) { relatos << t; });
        EXPECT_EQ(platform::getSetting(QStringLiteral("IdInstalacao"), QStringLiteral("omissao")).toString(), "omissao");
        platform::getSetting(QStringLiteral("IdInstalacao"));
        EXPECT_FALSE(platform::hasSetting(QStringLiteral("MotorBaseDados")));
        platform::getSetting(QStringLiteral("Connection"), QStringLiteral("240"));
        // Four reads came before this, of three keys and through both getSetting and hasSetting,
        // and they make a single report between them.
        ASSERT_EQ(relatos.size(), 1);
        EXPECT_TRUE(relatos[0].contains(f)) << relatos[0].toStdString();
        EXPECT_TRUE(relatos[0].contains(QLatin1String(c.palavra))) << relatos[0].toStdString();
    }
}

TEST(SettingsStore, AProblemFoundBeforeTheHandlerIsHandedToItWhenInstalled) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("pasta.ini"));
    ASSERT_TRUE(QDir().mkpath(f));
    OutroFicheiro outro(f);
    // No handler is installed during the next read, so its problem has nobody to go to and must be
    // kept until the second setSettingsProblemHandler call, which delivers it at once.
    platform::setSettingsProblemHandler({});
    platform::getSetting(QStringLiteral("Connection"));
    QStringList relatos;
    platform::setSettingsProblemHandler([&](const QString& t) { relatos << t; });
    EXPECT_EQ(relatos.size(), 1);
    platform::getSetting(QStringLiteral("Connection"));
    EXPECT_EQ(relatos.size(), 1);
}

TEST(SettingsStore, AReadableFileOrNoneIsNoProblem) {
    QTemporaryDir dir;
    QStringList relatos;
    {
        // The inner scope ends outro, and with it the handler, while relatos is still alive. The
        // file does not exist at first, so the default 240 is returned; after saveSetting the
        // stored "30" is read back.
        OutroFicheiro outro(dir.filePath(QStringLiteral("ainda-nao-existe.ini")));
        platform::setSettingsProblemHandler([&](const QString& t) { relatos << t; });
        EXPECT_EQ(platform::getSetting(QStringLiteral("Connection"), 240).toInt(), 240);
        platform::saveSetting(QStringLiteral("Connection"), QStringLiteral("30"));
        EXPECT_EQ(platform::getSetting(QStringLiteral("Connection")).toString(), "30");
    }
    EXPECT_TRUE(relatos.isEmpty());
}

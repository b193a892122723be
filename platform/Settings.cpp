// Settings store over QSettings, synced after every write. A file that cannot be read or
// written is reported once to the handler the program installs.
#include "platform/Settings.h"

#include <QSet>
#include <QSettings>
#include <QStringList>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex gMutex;
std::function<void(const QString&)> gHandler;
QStringList gPending;    // problems found before a handler was installed
QSet<QString> gReported;  // file and kind of each problem reported

std::unique_ptr<QSettings> open() {
    QString file = qEnvironmentVariable("VELMORA_SETTINGS");
    std::unique_ptr<QSettings> s;
    if (!file.isEmpty())
        s = std::make_unique<QSettings>(file, QSettings::IniFormat);
    else
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QUENDAR"),
                                        QStringLiteral("QUENDAR"));
    s->beginGroup(QStringLiteral("Settings"));
    return s;
}

// Reports the store's state after a read or a write, once per file and kind of problem.
void check(const QSettings& s, bool writing) {
    const QSettings::Status status = s.status();
    if (status == QSettings::NoError) return;
    QString text;
    if (writing)
        text = QStringLiteral("Não foi possível gravar o ficheiro de definições %1: as alterações não ficam guardadas.");
    else if (status == QSettings::AccessError)
        text = QStringLiteral("Não foi possível ler o ficheiro de definições %1: são usados os valores por omissão.");
    else
        text = QStringLiteral("O ficheiro de definições %1 tem linhas que não se lêem: essas definições tomam os valores por omissão.");
    text = text.arg(s.fileName());
    std::function<void(const QString&)> handler;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        const QString key = s.fileName() + (writing ? QStringLiteral("|w") : QStringLiteral("|r"));
        if (gReported.contains(key)) return;
        gReported.insert(key);
        if (!gHandler) {
            gPending << text;
            return;
        }
        handler = gHandler;
    }
    handler(text);
}

}  // namespace

QVariant getSetting(const QString& key, const QVariant& defaultValue) {
    auto s = open();
    QVariant v = s->value(key, defaultValue);
    check(*s, false);
    return v;
}

bool hasSetting(const QString& key) {
    auto s = open();
    const bool has = s->contains(key);
    check(*s, false);
    return has;
}

void saveSetting(const QString& key, const QVariant& value) {
    auto s = open();
    s->setValue(key, value);
    s->sync();
    check(*s, true);
}

void removeSetting(const QString& key) {
    auto s = open();
    s->remove(key);
    s->sync();
    check(*s, true);
}

QString settingsFile() { return open()->fileName(); }

void setSettingsProblemHandler(std::function<void(const QString& text)> handler) {
    QStringList pending;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gHandler = handler;
        if (gHandler) pending.swap(gPending);
    }
    for (const QString& text : pending) handler(text);
}

void forgetSettingsProblems() {
    std::lock_guard<std::mutex> lock(gMutex);
    gReported.clear();
    gPending.clear();
}

}  // namespace platform

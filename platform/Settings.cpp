// Settings store over QSettings, synced after every write.
#include "platform/Settings.h"

#include <QSettings>
#include <memory>

namespace platform {

namespace {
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
}  // namespace

QVariant getSetting(const QString& key, const QVariant& defaultValue) { return open()->value(key, defaultValue); }

bool hasSetting(const QString& key) { return open()->contains(key); }

void saveSetting(const QString& key, const QVariant& value) {
    auto s = open();
    s->setValue(key, value);
    s->sync();
}

void removeSetting(const QString& key) {
    auto s = open();
    s->remove(key);
    s->sync();
}

QString settingsFile() { return open()->fileName(); }

}  // namespace platform

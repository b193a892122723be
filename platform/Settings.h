// The installation's settings store: QSettings INI, "QUENDAR", group "Settings".
#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The file is VELMORA_SETTINGS when set, else the user's QUENDAR/Settings INI file.
QVariant getSetting(const QString& key, const QVariant& defaultValue = QVariant());
bool hasSetting(const QString& key);
// Written and synced at once: the program may end without any further step.
void saveSetting(const QString& key, const QVariant& value);
void removeSetting(const QString& key);
QString settingsFile();

}  // namespace platform

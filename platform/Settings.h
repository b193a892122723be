// The installation's settings store: QSettings INI, "QUENDAR", group "Settings".
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

// The file is VELMORA_SETTINGS when set, else the user's QUENDAR/Settings INI file.
QVariant getSetting(const QString& key, const QVariant& defaultValue = QVariant());
bool hasSetting(const QString& key);
// Written and synced at once: the program may end without any further step.
void saveSetting(const QString& key, const QVariant& value);
void removeSetting(const QString& key);
QString settingsFile();

// Called once for each settings file that cannot be read (or written) as it should, with a
// Portuguese text naming it: the program writes it to its error log. Problems found before a
// handler is installed are handed to it when it is.
void setSettingsProblemHandler(std::function<void(const QString& text)> handler);
// Forgets the problems reported so far, so that each is reported again (tests start afresh).
void forgetSettingsProblems();

}  // namespace platform

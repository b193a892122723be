// Test entry point for form tests: a widget application (offscreen), a private settings file.
#include "app/TabelasEmpresa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", dir.filePath("settings.ini").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registaTabelasEmpresa();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

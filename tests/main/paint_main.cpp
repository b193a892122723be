// Test entry point for engine tests that paint: a GUI application without widgets (offscreen), a private settings file and program folder.
#include "app/TabelasEmpresa.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QTemporaryDir dir;
    // Test processes run side by side: each has a settings file and a program folder of its own.
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", dir.filePath("settings.ini").toUtf8());
    if (qEnvironmentVariableIsEmpty("VELMORA_HOME")) qputenv("VELMORA_HOME", dir.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registaTabelasEmpresa();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

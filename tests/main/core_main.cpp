// Test entry point for engine tests: a core application, a private settings file.
#include "app/TabelasEmpresa.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", dir.filePath("settings.ini").toUtf8());
    QCoreApplication app(argc, argv);
    registaTabelasEmpresa();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

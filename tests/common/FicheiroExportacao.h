// The export file of the exchange for tests: an empty SQLite file, the SedeKV.txt that names its
// driver, and the central tables of the export's work tables that no library registers yet.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace testsupport {

// Creates an empty SQLite file at caminho (replacing nothing: the file must not exist).
void criaFicheiroSQLite(const QString& caminho);
// Writes SedeKV.txt into the folder with linha as its first line (the driver part).
void escreveSedeKV(const QString& pasta, const QString& linha = QStringLiteral("DRIVER=SQLite3"));
// Creates on the central database each of the export's twelve central tables that it lacks,
// with a key and a code, so a run can make its work tables from them.
void criaTabelasCentraisExportacao(platform::Connection& central);

}  // namespace testsupport

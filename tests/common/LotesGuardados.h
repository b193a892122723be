// Saved lots for tests of the copy engine's import of saved lots: the central tables that record
// imported and failed lots, lot files (SQLite) wherever their path points, and the odbc.ini data
// source IMPTAB through which the engine opens them.
#pragma once

#include "common/Repor.h"
#include "platform/Db.h"

#include <QString>
#include <optional>

namespace testsupport {

// Creates on the central database the lots already imported, Lote_Guardado (IdLote, Modelo,
// Id_Lote, Local, Caminho_Guardado, "User", CtrImpKV), and the lots that failed,
// Lote_guardado_Erro: the same columns with ERRO, ControloUser and ControloData.
void criaTabelasLotes(platform::Connection& central);
// A lot recorded as imported: model letter and number.
void escreveLoteGuardado(platform::Connection& central, const QString& modelo, int idLote);

// Creates an empty SQLite file at caminho (any characters, ";" included) and opens cn on it.
void criaFicheiroLote(platform::Connection& cn, const QString& caminho);

// The data source IMPTAB naming the SQLite driver, in an odbc.ini of the folder that the driver
// manager reads while the object lives (ODBCINI put back afterwards).
class FonteIMPTAB {
public:
    explicit FonteIMPTAB(const QString& pasta);

private:
    std::optional<ReporAmbiente> ambiente_;
};

}  // namespace testsupport

// The export file of the exchange for tests: an empty SQLite file, the SedeKV.txt that names its
// driver, and the central tables of the export's work tables that no library registers yet.
#pragma once

#include "common/Repor.h"
#include "common/TestDb.h"
#include "platform/Db.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

namespace testsupport {

// Creates an empty SQLite file at caminho (replacing nothing: the file must not exist).
void criaFicheiroSQLite(const QString& caminho);
// Opens cn on the SQLite file at caminho as the exchange opens a post's or export file: the
// driver's part, then ";DBQ=" and the path.
void abreFicheiroTroca(platform::Connection& cn, const QString& caminho);
// Writes SedeKV.txt into the folder with linha as its first line (the driver part).
void escreveSedeKV(const QString& pasta, const QString& linha = QStringLiteral("DRIVER=SQLite3"));
// Creates on the central database each of the export's twelve central tables that it lacks:
// from the schema when registered, otherwise with a key and a code, so a run can make its work
// tables from them.
void criaTabelasCentraisExportacao(platform::Connection& central);

// The central customers, entities and current-account entries that the export reads (Cliente,
// Entidade, CCorrente), each made from the schema when the database lacks it.
void criaClientesCentrais(platform::Connection& central);
// A row of Cliente or Entidade; flag is ExportEntidade.
void escreveEntidade(platform::Connection& central, const QString& tabela, int id, const QString& codigo,
                     const QVariant& flag);
// A current-account entry: by default an open customer debit of valorDeb, nothing paid.
struct MovimentoCC {
    int idEntidade = 0;
    QDate data;
    double valorDeb = 0;
    double valorCre = 0;
    double pagoDeb = 0;
    int situacao = 0;
    int tipoLanc = 1;
    int tipoEntidade = 1;
};
void escreveMovimentoCC(platform::Connection& central, const MovimentoCC& m);

// A central company on the server and a home folder of the program's own (VELMORA_HOME, with
// the SedeKV.txt that names the file's driver) holding an empty export file, DadosSede.mdb; the
// company connection and the home put back when the test ends. A suite closes its engine and
// its own connections to the file in its TearDown before calling this one's.
class ExportacaoTeste : public PgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir home;
    QString ficheiro;

private:
    std::optional<ReporAmbiente> home_;
    std::optional<Repor<QString>> ligacao_;
};

}  // namespace testsupport

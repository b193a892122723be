// Saved lots for tests of the copy engine's import of saved lots.
#include "common/LotesGuardados.h"

#include "platform/ConnectString.h"
#include "platform/Failure.h"

#include <QFile>

namespace testsupport {

void criaTabelasLotes(platform::Connection& central) {
    // One column list serves both tables, so a lot has the same columns whether imported or
    // failed. "user" is quoted because it is a reserved word in PostgreSQL.
    const QString colunas = QStringLiteral(
        "IdLote INTEGER, Modelo citext, Id_Lote INTEGER, Local citext, Caminho_Guardado citext, \"user\" citext, "
        "CtrImpKV SMALLINT DEFAULT 0");
    central.execute(QStringLiteral("CREATE TABLE Lote_Guardado (%1)").arg(colunas));
    central.execute(QStringLiteral("CREATE TABLE Lote_guardado_Erro (%1, ERRO citext, ControloUser citext, ControloData DATE)")
                        .arg(colunas));
}

void escreveLoteGuardado(platform::Connection& central, const QString& modelo, int idLote) {
    // The one number goes into both IdLote and Id_Lote. CtrImpKV takes its default 0, and the
    // saved path and the user stay NULL.
    central.execute(QStringLiteral("INSERT INTO Lote_Guardado (IdLote, Modelo, Id_Lote, Local) VALUES (?, ?, ?, 'SEDE')"),
                    {idLote, modelo, idLote});
}

void criaFicheiroLote(platform::Connection& cn, const QString& caminho) {
    platform::ConnectString ligacao(QStringLiteral("DRIVER=SQLite3"));
    // The path is set as a value of its own and not pasted into the text, where a ";" in it would
    // read as the end of the value.
    ligacao.set(QStringLiteral("DBQ"), caminho);
    cn.open(ligacao.toString(), 0, 0, true);
}

FonteIMPTAB::FonteIMPTAB(const QString& pasta) {
    const QString ini = pasta + QStringLiteral("/odbc.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw platform::Failure(0, ini);
    f.write("[IMPTAB]\nDriver=SQLite3\n");
    // The file is closed, and so written out, before ODBCINI points at it. The variable is changed
    // last, so when the file cannot be opened the constructor raises with the environment
    // untouched.
    f.close();
    ambiente_.emplace("ODBCINI", ini.toUtf8());
}

}  // namespace testsupport

// Base fixtures of the import suites on PostgreSQL: the head office's session an import runs in
// (the company's connection string, the operator, the presenter, the settings the import reads),
// and the import's object in it.
#pragma once

#include "common/FicheiroPosto.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/DadosImp.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <QString>

namespace testsupport {

// The head office's session an import runs in: the company's connection string and the
// operator as a login leaves them, the presenter that records the messages, and the settings the
// import reads (sede()).
class SedeTest : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        Globais::LigacaoEmpresa = db->connectString();
        UserFact().CODIGO = QStringLiteral("OPERADOR");
    }
    void TearDown() override {
        Config().ContribuinteEmpresa.clear();
        Config().TemArmazens = false;
        UserFact().CODIGO.clear();
        PgTest::TearDown();
    }

    // The settings files (escreveSede) and the company's taxpayer number, which a post's file
    // must carry to be imported.
    void sede(const char* importSede, const QString& contribuinte = QStringLiteral("PT500100200")) {
        Config().ContribuinteEmpresa = contribuinte;
        escreveSede(importSede);
    }

    // The company's own choice of keeping stock per warehouse, as the login's load of its
    // configuration leaves it.
    void armazensDaEmpresa() { Config().TemArmazens = conta("SELECT COALESCE(MAX(TemArmazens), 0) FROM ConfigBase") == 1; }

    RecordingPresenter presenter;
};

// The import's object in that session, its post's file in the test's folder.
class ImportacaoTest : public SedeTest {
protected:
    void SetUp() override {
        SedeTest::SetUp();
        dados.FicheiroPosto = db->folder() + "/DadosPosto.mdb";
    }
    void TearDown() override {
        // Closing rolls back what a failed test left open, before the database goes.
        if (dados.AdoImp.isOpen()) dados.AdoImp.close();
        SedeTest::TearDown();
    }

    exchange::DadosImp dados;
};

}  // namespace testsupport

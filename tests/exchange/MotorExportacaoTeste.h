// Base fixture of the export run's suites: the export engine on ExportacaoTeste's file, the
// presenter that records its messages, and a connection of the test's own to read the file back.
#pragma once

#include "common/FicheiroExportacao.h"
#include "common/RecordingPresenter.h"
#include "exchange/clsMasterExport.h"
#include "platform/Db.h"

#include <gtest/gtest.h>

class MotorExportacaoTeste : public testsupport::ExportacaoTeste {
protected:
    void TearDown() override {
        exp.Fechar();
        exp.AdoExport.close();
        f.close();
        ExportacaoTeste::TearDown();
    }
    // Opens the test's connection on the file.
    void abreFicheiro() { testsupport::abreFicheiroTroca(f, ficheiro); }
    // Connects, makes the run's work tables and opens the file for the test's reading.
    void liga() {
        ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
        ASSERT_TRUE(exp.CriarTabelasLigacao()) << qPrintable(exp.Tabelas->MsgErro);
        abreFicheiro();
    }

    testsupport::RecordingPresenter mensagens;
    clsMasterExport exp;
    platform::Connection f;
};

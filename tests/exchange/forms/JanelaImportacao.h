// Base fixture of the import window's suites: the head office's session on installation 1, whose
// post's file settings (SEDEIMPORT1, SEDEIMP1) a suite or test writes and the fixture removes.
#pragma once

#include "common/ImportacaoFixture.h"
#include "platform/Settings.h"
#include "shell/Globais.h"

class JanelaImportacaoTest : public testsupport::SedeTest {
protected:
    void SetUp() override {
        SedeTest::SetUp();
        Globais::IdInstalacao = "1";
    }
    void TearDown() override {
        platform::removeSetting("SEDEIMPORT1");
        platform::removeSetting("SEDEIMP1");
        Globais::IdInstalacao.clear();
        SedeTest::TearDown();
    }
};

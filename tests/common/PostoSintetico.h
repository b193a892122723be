// The synthetic company and post's file of the import's tests and benchmark, written by the demo
// library (app/demo), under the test fixtures' names.
#pragma once

#include "app/demo/PostoSintetico.h"

namespace testsupport {

using demo::EmpresaSintetica;
using demo::escrevePostoSintetico;
using demo::gravaEmpresaQuePosta;
using demo::gravaEmpresaSintetica;
using demo::gravaOpcoesTiposPosto;
using demo::PostoSintetico;
using demo::ResumoPosto;

}  // namespace testsupport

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

// A shop's week: documents of a few lines to customers (two new), lots received at the shop with
// what their lines take, three cash sessions, no internal entities.
inline PostoSintetico semanaDeLoja(const QString& posto, unsigned semente, int documentos, int movimentosLivres) {
    PostoSintetico p;
    p.posto = posto;
    p.documentos = documentos;
    p.linhasMax = 3;
    p.clientesNovos = 2;
    p.entidadesNovas = 0;
    p.lotes = 3;
    p.sessoes = 3;
    p.movimentosLivres = movimentosLivres;
    p.dias = 7;
    p.pctEntidades = 0;
    p.facturasEntidades = false;
    p.lotesRecebidos = true;
    p.semente = semente;
    return p;
}

}  // namespace testsupport

// The four directions of a copy between the central database and a post's file (SQLite), and the
// copy engine set for one of them, for the suites of the table copy engine.
#pragma once

#include "exchange/cls2004Tabelas.h"
#include "platform/Db.h"

struct Sentido {
    const char* nome;
    bool doFicheiro, paraFicheiro;
};

inline const Sentido Sentidos[] = {{"FicheiroParaCentral", true, false},
                                   {"CentralParaCentral", false, false},
                                   {"CentralParaFicheiro", false, true},
                                   {"FicheiroParaFicheiro", true, true}};

// The engine from ori to dest, each side's dialect told by whether it is a post's file.
inline cls2004Tabelas motorTroca(platform::Connection& ori, bool doFicheiro, platform::Connection& dest,
                                 bool paraFicheiro) {
    cls2004Tabelas t;
    t.AdoOri = &ori;
    t.AdoDest = &dest;
    t.TipoBDOri = doFicheiro ? cls2004Tabelas::BDFicheiro : cls2004Tabelas::BDCentral;
    t.TipoBDDest = paraFicheiro ? cls2004Tabelas::BDFicheiro : cls2004Tabelas::BDCentral;
    return t;
}

// The company data that the main window and its logo show, read from the session's
// configuration.
#pragma once

#include <QString>

struct DadosEmpresa {
    QString DesignacaoEmpresa;
    QString EnderecoEmpresa;
    QString CPostalEmpresa;
    QString ContribuinteEmpresa;
    QString Sinalizacao;
};

// The company data of the session.
DadosEmpresa DadosEmpresaSessao();

// The company data of the session.
#include "shell/forms/DadosEmpresa.h"

DadosEmpresa DadosEmpresaSessao() {
    // ADAPTER: the configuration object does not exist yet; connect this to ConfigBase
    // (DesignacaoEmpresa, EnderecoEmpresa, CPostalEmpresa, ContribuinteEmpresa, Sinalizacao).
    return DadosEmpresa();
}

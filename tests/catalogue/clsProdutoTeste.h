// Test access to the product record's private fields that the searches and the data load fill.
#pragma once

#include "catalogue/clsProduto.h"

namespace catalogue {

class clsProdutoTeste {
public:
    // As the lookup among the extra barcodes leaves the record (peso: the code was a weight barcode).
    static void achadoPorCodigoBarras(clsProduto& p, platform::Money quantidade, const QString& unidade, bool peso = false) {
        p.CodBarTabela = true;
        p.QtCodBar = quantidade;
        p.UniCodBar = unidade;
        p.CodBarPeso = peso;
    }
    static void observacoes(clsProduto& p, const QString& obs1, const QString& obs2) {
        p.TextoObs1 = obs1;
        p.TextoObs2 = obs2;
    }
    static void textoDocumento(clsProduto& p, const QStringList& linhas) {
        p.DescDocLinhas = linhas;
        p.DescDocNumLinhas = static_cast<short>(linhas.size());
    }
    static void preco(clsProduto& p, int slot, platform::Money valor, short ivaIncluido) { p.Precos.at(slot) = {valor, ivaIncluido}; }
    // The pricing steps the data load runs.
    static bool pvpEspecial(clsProduto& p) { return p.CarregaPvpEspecial(); }
    static bool comissaoVendedor(clsProduto& p) { return p.CarregaComissaoVendedor(); }
    static platform::Money pmcData(clsProduto& p) {
        p.CalcularPMCData();
        return p.ValorPMCData;
    }
    static void valorPmcData(clsProduto& p, platform::Money v) { p.ValorPMCData = v; }
    static void dividirTextoDoc(clsProduto& p, const QString& texto) { p.DividirTextoDoc(texto); }
    static QStringList linhasTextoDoc(const clsProduto& p) { return p.DescDocLinhas; }
    static const QString& colunaComPeso(const clsProduto& p) { return p.ColunaComPeso; }
};

}  // namespace catalogue

// Table-name globals and VAT helpers.
#include "shell/Fact2004Rotinas.h"

#include "shell/KV2004RotinasBase.h"

namespace Fact2004Rotinas {

void IniciaNomesTabelas() {
#define VELMORA_INICIA_TABELA(nome) NomeTab##nome = QStringLiteral(#nome);
    VELMORA_TABELAS(VELMORA_INICIA_TABELA)
#undef VELMORA_INICIA_TABELA
    NomeTabTabDescontos2 = QStringLiteral("TabDescontos");
}

platform::Money CalculaIva(bool isento, platform::Money base, platform::Money taxa, int decimais) {
    if (isento) return platform::Money();
    // The exact product taken to four decimals, halves to even as every money-by-rate product.
    return KV2004RotinasBase::ArredondaValor(base.multiply(taxa, platform::Rounding::HalfEven), decimais);
}

platform::Money CalculaIvaIncluido(bool isento, platform::Money valor, double taxa, int decimais) {
    if (isento) return platform::Money();
    // The rate is a double, so the net value is the floating-point quotient taken to money.
    const platform::Money liquido = platform::Money::fromDoubleQuotient(valor.toDouble(), 1.0 + taxa);
    return KV2004RotinasBase::ArredondaValor(valor - liquido, decimais);
}

}  // namespace Fact2004Rotinas

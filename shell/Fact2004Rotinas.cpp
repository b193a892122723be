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
    // The exact product rounded once, halves up.
    return base.multiply(taxa, platform::Rounding::HalfUp, decimais);
}

platform::Money CalculaIvaIncluido(bool isento, platform::Money valor, double taxa, int decimais) {
    if (isento) return platform::Money();
    // value − value ÷ (1 + rate) is value × rate ÷ (1 + rate): rounded once, halves up.
    return valor.multiplyDivide(taxa, 1.0 + taxa, platform::Rounding::HalfUp, decimais);
}

}  // namespace Fact2004Rotinas

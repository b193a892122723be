// The properties of a document type that are worked out when they are read.
#include "doctypes/Cls2004Numeracao.h"

#include "config/Indices.h"
#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::SemBrancos;

// Blank text counts as unset: SemBrancos decides whether a formula, caption or filter is there,
// and the caption getters apply their fallback at each read, leaving the stored member as it was.
bool Cls2004Numeracao::CalculoEspecial() const { return calculoEspecial_ && !SemBrancos(v_.Formula).isEmpty(); }

QString Cls2004Numeracao::TextoImp1() const {
    return SemBrancos(textoImp1_).isEmpty() ? QStringLiteral("2ºModelo") : textoImp1_;
}

QString Cls2004Numeracao::TextoImp2() const {
    return SemBrancos(textoImp2_).isEmpty() ? QStringLiteral("Listagem") : textoImp2_;
}

QString Cls2004Numeracao::TextoDefault(short Index) const { return config::elemento(textosDefault_, Index); }

void Cls2004Numeracao::setTextoDefault(short Index, const QString& vData) {
    config::elemento(textosDefault_, Index) = vData;
}

QString Cls2004Numeracao::SQLProdutos() const {
    // With no filter the result is two blanks, not an empty string, so emptiness must be tested
    // through FiltraProdutos.
    return QLatin1Char(' ') + SemBrancos(filtroProdutos_) + QLatin1Char(' ');
}

bool Cls2004Numeracao::FiltraProdutos() const { return !SemBrancos(filtroProdutos_).isEmpty(); }

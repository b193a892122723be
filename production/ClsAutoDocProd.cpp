// The generated production document's record: creation, connection and the emptying of its lines.
#include "production/ClsAutoDocProd.h"

#include "config/ConfigBase.h"

ClsAutoDocProd::ClsAutoDocProd() : numeracaoPropria_(std::make_unique<Cls2004Numeracao>()) {
    mNumeracao = numeracaoPropria_.get();
    mCalculoIva = Config().CalculoIvaFinal ? 1 : 0;
    LimpaLinhas();
}

void ClsAutoDocProd::setAdoCn(platform::Connection* cn) {
    AdoCn_ = cn;
    mMoveStock.setAdoST(cn);
    mMoeda.mAdoCn = cn;
}

void ClsAutoDocProd::LimpaLinhas() {
    mNumLinhas = 0;
    mLinhas.assign(1, LinhaDocProd{});
    mIvas = {};
    // A generated document is always in the base currency.
    mMoeda.MoedaActual = Config().MoedaBaseEmpresa;
    mMoeda.IdMoedaActual = 0;
}

void ClsAutoDocProd::AddLinha(const QString& Cod, double qt) {
    Q_UNUSED(Cod);
    Q_UNUSED(qt);
}

void ClsAutoDocProd::Falha(const QString& texto) {
    MsgErro = texto;
    if (OnErro) OnErro(MsgErro);
}

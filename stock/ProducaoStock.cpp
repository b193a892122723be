// The installed production side of the stock movements, and what it may do on a record.
#include "stock/ProducaoStock.h"

#include "stock/clsMoveStock.h"

namespace stock {

namespace {
ProducaoStock* gProducao = nullptr;
}  // namespace

ProducaoStock* producao() { return gProducao; }
void setProducao(ProducaoStock* p) { gProducao = p; }

void AcessoProducao::setMsgErro(clsMoveStock& r, const QString& texto) { r.MsgErro_ = texto; }
void AcessoProducao::setCircuitoErro(clsMoveStock& r, bool erro) { r.CircuitoErro_ = erro; }
void AcessoProducao::GarantirCartaoArmazem(clsMoveStock& r, int armazem, int produto) {
    r.GarantirCartaoArmazem(armazem, produto);
}
void AcessoProducao::AvisoStockMinimo(clsMoveStock& r) { r.AvisoStockMinimo(); }
bool AcessoProducao::RecalcularPMC(clsMoveStock& r) { return r.RecalcularPMC(); }
bool AcessoProducao::RegistarMovimentoStock(clsMoveStock& r) { return r.RegistarMovimentoStock(); }
platform::Money AcessoProducao::CustoVendaAnular(const clsMoveStock& r) { return r.CustoVendaAnular; }

}  // namespace stock

// The installed production side of the stock movements.
#include "stock/ProducaoStock.h"

namespace stock {

namespace {
ProducaoStock* gProducao = nullptr;
}  // namespace

ProducaoStock* producao() { return gProducao; }
void setProducao(ProducaoStock* p) { gProducao = p; }

}  // namespace stock

// Stock movement records for tests.
#include "common/RegistosStock.h"

namespace testsupport {

namespace {

// Turns a movement kind into a filled stock record in two steps. A switch gives the values that
// depend on the kind, and the filling function copies them, the line's own values and a set of
// fixed settings into the caller's record. Those fields are overwritten on every call, so a test
// makes its own changes after the call, not before.
struct Origem {
    short tipoEntidade, operacao, requisicao;
    int entidade;
    bool existencia;
};

// The braces fill Origem by position: entity type, operation, requisition, entity, initial
// existence.
Origem OrigemDe(MovimentoTeste m) {
    switch (m) {
    case MovimentoTeste::Compra: return {2, 0, 0, FornecedorTeste, false};
    case MovimentoTeste::EntradaInterna: return {0, 0, 0, 0, false};
    case MovimentoTeste::DevolucaoFornecedor: return {2, 10, 0, FornecedorTeste, false};
    case MovimentoTeste::Venda: return {1, 10, 0, ClienteTeste, false};
    case MovimentoTeste::SaidaInterna: return {0, 10, 0, 0, false};
    case MovimentoTeste::DevolucaoCliente: return {1, 0, 0, ClienteTeste, false};
    case MovimentoTeste::SaidaExterna: return {0, 13, 0, 0, false};
    case MovimentoTeste::EntradaExterna: return {0, 3, 0, 0, false};
    // The entity here is the destination warehouse; with the default line the record has warehouse
    // 1 as its own and 2 as its entity.
    case MovimentoTeste::Transferencia: return {0, 4, 0, ArmazemDestinoTeste, false};
    case MovimentoTeste::EncomendaCliente: return {1, 12, 0, ClienteTeste, false};
    case MovimentoTeste::EncomendaFornecedor: return {2, 12, 0, FornecedorTeste, false};
    case MovimentoTeste::EncomendaInterna: return {0, 12, 0, 0, false};
    // Requisicao and EntradaServico share type 2 and operation 3; the third value, 1 against 3, is
    // what tells them apart.
    case MovimentoTeste::Requisicao: return {2, 3, 1, FornecedorTeste, false};
    case MovimentoTeste::SaidaServico: return {2, 13, 2, FornecedorTeste, false};
    case MovimentoTeste::EntradaServico: return {2, 3, 3, FornecedorTeste, false};
    case MovimentoTeste::ExistenciaInicial: return {0, 0, 0, 0, true};
    case MovimentoTeste::ExistenciaInicialRetirada: return {0, 10, 0, 0, true};
    case MovimentoTeste::SaidaProducao: return {4, 10, 0, OrdemTeste, false};
    case MovimentoTeste::EntradaProducao: return {4, 0, 0, OrdemTeste, false};
    }
    // Reached for a value outside the enumerators, which then counts as EntradaInterna.
    return {0, 0, 0, 0, false};
}

}  // namespace

void preparaRegisto(clsMoveStock& r, platform::Connection& cn, MovimentoTeste m, const LinhaStockTeste& l) {
    const Origem o = OrigemDe(m);
    r.setAdoST(&cn);
    r.setRequisicao(o.requisicao);
    r.setTipoEntidade(o.tipoEntidade);
    r.setOperacao(o.operacao);
    r.ActQt = true;
    r.ActValor = true;
    r.ActExi = o.existencia;
    r.Entidade = o.entidade;
    r.DATA = l.DATA;
    r.DocActual = l.DocActual;
    r.LinActual = l.LinActual;
    r.Produto = l.Produto;
    r.RefProduto = l.RefProduto;
    r.ArmazemID = l.ArmazemID;
    r.qt = l.qt;
    r.ValorLiq = l.ValorLiq;
    r.Preco = l.Preco;
    r.GereStock = true;
    r.setExistenciaNegativa(false);
    r.TemArmazens = true;
    // Follows the line while TemArmazens stays true: warehouse 1 gives true, 0 gives false.
    r.FazMovArmazem = l.ArmazemID > 0;
    r.ProcStock = false;
    r.ProcReserva = false;
    r.FazProc = false;
    r.LinProc = 0;
    r.DocProc = 0;
    r.LoteID = 0;
    r.Anular = false;
    r.ControloCompra = 0;
    r.ControloPVP = 0;
    r.ControloMargem = 0;
}

}  // namespace testsupport

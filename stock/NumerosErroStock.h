// The fixed numbers that the stock procedures hand to the error recorder, one per procedure,
// so that a failure's message names the procedure that met it. Production (its own library)
// adds its numbers beside these; 6001 to 6007 also name production procedures there, and
// 6101, 8010 and 8011 name two production procedures each.
#pragma once

namespace stock::erros {

// Posting of a line and the postings by movement kind.
constexpr short ActualizaStock = 1001;
constexpr short LancaEntradaExterna = 1002;
constexpr short LancaSaidaExterna = 1003;
constexpr short LancaEncomendaFornecedor = 1004;
constexpr short LancaEncomendaCliente = 1005;
constexpr short LancaEncomendaInterna = 1006;
constexpr short LancaDevolucaoFornecedor = 1007;
constexpr short LancaDevolucaoCliente = 1008;
constexpr short LancaCompra = 1009;
constexpr short LancaVenda = 1010;
constexpr short LancaEntradaInterna = 1011;
constexpr short LancaSaidaInterna = 1013;
// The stock ledger and the processing of earlier lines.
constexpr short RegistarMovimentoStock = 1014;
constexpr short ValorizarMovimentoOrigem = 1015;
constexpr short ActualizarValorMovimento = 1016;
constexpr short InserirMovimento = 1020;
constexpr short ProcessarLinhasOrigem = 1021;
constexpr short FecharProcessamentos = 1022;
constexpr short InserirLigacaoProcessa = 1023;
constexpr short DefinirTipoProcessamento = 1024;
// Average cost and the supplier-product records.
constexpr short RecalcularPMC = 1025;
constexpr short RegistarCompraFornecedor = 1026;
constexpr short RegistarDevolucaoFornecedor = 1027;
constexpr short RegistarEncomendaFornecedor = 1028;
// The undo of a line.
constexpr short LimpaMovStock = 1030;
constexpr short AnularProcessamentos = 1031;
constexpr short AnularMovimentos = 1032;
constexpr short AnularLancamento = 1033;
constexpr short AnularExistenciaInicial = 1036;
constexpr short AnularCompra = 1037;
constexpr short AnularVenda = 1038;
constexpr short AnularEntradaInterna = 1039;
constexpr short AnularSaidaInterna = 1040;
constexpr short AnularDevolucaoCliente = 1041;
constexpr short AnularDevolucaoFornecedor = 1042;
constexpr short AnularEncomendaFornecedor = 1043;
constexpr short AnularEncomendaCliente = 1044;
constexpr short AnularEncomendaInterna = 1045;
constexpr short AnularEncomendaFornecedorProduto = 1046;
constexpr short AnularCompraFornecedorProduto = 1047;
constexpr short AnularDevolucaoFornecedorProduto = 1048;
constexpr short RepoeEncomendasOrigem = 1049;
// Orders.
constexpr short EncerrarLinhaEncomenda = 1050;
constexpr short EncerrarEncomenda = 1055;
constexpr short FecharEncomendaDoc = 1100;
// Warehouse cards and transfers.
constexpr short GarantirArmProd = 1101;
constexpr short GarantirArmProdDestino = 1102;
constexpr short TransfereArmazem = 1103;
constexpr short AnulaTransfereArmazem = 1104;
// Reservations, the minimum-stock alert and the price controls.
constexpr short TotalReservado = 1120;
constexpr short AdicionaReserva = 1121;
constexpr short AnulaReserva = 1123;
constexpr short AvisoStockMinimo = 1130;
constexpr short ValidaPvpMargem = 1131;
constexpr short TotalReservadoEntidade = 1220;
// Requisitions and service records.
constexpr short RegistarProcessamentoRequisicao = 2001;
constexpr short InsereProcessoREQ = 2002;
constexpr short InsereProcessoOUT = 2003;
constexpr short InsereProcessoIN = 2004;
constexpr short RemoveProcessoIN = 2005;
constexpr short RemoveProcessoOUT = 2006;
constexpr short RemoveProcessoREQ = 2007;
constexpr short AnularProcessamentosRequisicao = 2010;

}  // namespace stock::erros

namespace stock::erros::lotes {

// Batches.
constexpr short ApagaMovimentoLote = 4091;
constexpr short InsereMovimentoLote = 4092;
constexpr short SaidaLote = 6001;
constexpr short EntradaLote = 6002;
constexpr short SomaDevolucaoLote = 6003;
constexpr short FechaLote = 6004;
constexpr short GarantirArmazemLote = 6005;
constexpr short ValidaArmazemLote = 6006;
constexpr short TransfereLote = 6007;

}  // namespace stock::erros::lotes

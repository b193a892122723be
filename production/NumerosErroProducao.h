// The fixed numbers that the production procedures hand to the error recorder, one per procedure,
// so that a failure's message names the procedure that met it. Some numbers name two procedures
// (6101, 8010 and 8011), and 6001 to 6007 also name stock procedures.
#pragma once

namespace production::erros {

// Stock issued to and received from production, and their undo.
constexpr short SaidaParaProducao = 6100;
constexpr short EntradaDaProducao = 6101;
constexpr short AnulaSaidaParaProducao = 8010;
constexpr short AnulaEntradaDaProducao = 8011;
// People's and equipment's time.
constexpr short ActualizarRecursosPessoa = 8001;
constexpr short ActualizaTempoPessoaFase = 8002;
constexpr short ActualizaTempoEquipFase = 8003;
constexpr short AnularRecursosPessoa = 7104;
constexpr short AnularRecursosEquipamentos = 7105;
// The phase records and the services they share.
constexpr short RegistaConsumoFase = 8004;
constexpr short RegistarEntradaProducao = 8007;
constexpr short GarantirArmProdProducao = 8008;
constexpr short LancaQtEmProducao = 8009;
constexpr short DiminuiProduzidoFase = 8010;
constexpr short DiminuiConsumoFase = 8011;
constexpr short VerificaEmProducao = 7100;
// The phase situations.
constexpr short ReporSituacaoProducao = 7101;
constexpr short AnulaQtEmProducao = 7103;
constexpr short GravaSituacaoFase = 6004;
constexpr short AnulaQtProducaoFase = 6006;
constexpr short MudaSituacaoFase = 6007;
constexpr short ValidaMudancaSituacao = 6008;
constexpr short ValorizarFase = 6009;
constexpr short VerificaDependenciasFase = 6014;
constexpr short AgendarFase = 6015;
constexpr short AnularAgendamentoFase = 6016;
// The order's states and the scaling of its plan.
constexpr short ValidaTransicaoOrdem = 6001;
constexpr short FasesTodasLancadas = 6002;
constexpr short MudaEstadoOrdem = 6003;
constexpr short GravaEstadoOrdem = 6005;
constexpr short OrdemSemMovimentos = 6101;
constexpr short RetiraFactorOrdem = 6010;
constexpr short ActualizaSaidasFinais = 6011;
constexpr short RegistaConsumosInternos = 6012;
constexpr short AplicaFactorOrdem = 6013;

}  // namespace production::erros

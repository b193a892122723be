// The table-name globals (NomeTab followed by the table's name) and the VAT of an amount.
#pragma once

#include "platform/Money.h"

#include <QString>

#define VELMORA_TABELAS(X)                                                                                       \
    /* documents */                                                                                             \
    X(TipoDocumento) X(AutoProcessa) X(Documento) X(LinhaDocumento) X(Processa) X(Periodo) X(MapaImpressao)      \
    X(DescViaDoc) X(ControloVia) X(ControloLinha) X(DescontoDoc) X(DocumentoDesconto)                             \
    /* products and stock */                                                                                    \
    X(Produto) X(TipoProduto) X(Familia) X(FornecedorProduto) X(FornecedorCompra) X(ProdutoLinear) X(Armazem)     \
    X(ArmProd) X(Movimento) X(Reservas) X(EncomendaProduto) X(Marca) X(Encomenda)                                \
    /* batches */                                                                                               \
    X(ProdutoLote) X(ArmazemLote) X(MovimentoLote)                                                              \
    /* discounts */                                                                                             \
    X(TabDescontos) X(FamiliaDesconto) X(ClienteDesconto) X(TipoClienteDesconto)                                 \
    /* entities */                                                                                              \
    X(Cliente) X(Fornecedor) X(Entidade) X(TipoCliente) X(Zona) X(Mercado) X(ClienteContacto)                    \
    X(FornecedorContacto) X(Pessoa) X(Paises) X(TipoContacto) X(Historia) X(TipoHistoria)                       \
    /* sellers */                                                                                               \
    X(Vendedor) X(Comissoes) X(VendedorVendas) X(GrupoVendedores) X(CCorrenteVendedor)                           \
    /* current accounts and treasury */                                                                         \
    X(CCorrente) X(LiquidaCC) X(MovimentoContaB) X(Contabanco) X(TipoBanco) X(TipoConta) X(TipoPagamento)        \
    X(ModoPagamento) X(CCusto) X(Categoria) X(TipoIva) X(Moeda) X(TipoLinhaCC) X(LinhaCCorrente)                 \
    /* production */                                                                                            \
    X(OrdemProducao) X(OrdemFase) X(OrdemFase_Equip) X(OrdemFase_In) X(OrdemFase_Out) X(OrdemFase_Pessoa)        \
    X(OrdemSaidas_Finais) X(FolhaProducao) X(FolhaFase) X(FolhaFase_Equip) X(FolhaFase_In) X(FolhaFase_Out)      \
    X(FolhaFase_Pessoa) X(FolhaSaidas_Finais) X(TipoEquipamento) X(Equipamento) X(TipoPessoa) X(RHumanos)        \
    X(Humidade)                                                                                                 \
    /* assistance */                                                                                            \
    X(TipoAssistencia) X(ConcessionarioAssistencia) X(ConcessionarioZona) X(ConcessionarioMarca)                 \
    /* list views */                                                                                            \
    X(Layout)

#define VELMORA_DECLARA_TABELA(nome) inline QString NomeTab##nome;
VELMORA_TABELAS(VELMORA_DECLARA_TABELA)
#undef VELMORA_DECLARA_TABELA
// The discount table read by the pricing and the export to the posts.
inline QString NomeTabTabDescontos2;

namespace Fact2004Rotinas {

// Sets every NomeTab... global to its table's name.
void IniciaNomesTabelas();

// VAT of a base at a rate (0.23 for 23 %): base × rate taken exactly to four decimals (halves
// to even), then ArredondaValor to n decimals; 0 when exempt.
platform::Money CalculaIva(bool isento, platform::Money base, platform::Money taxa, int decimais);
// VAT contained in a VAT-inclusive value: value − value ÷ (1 + rate), the quotient formed in
// floating point (the rate is a double) and taken to money, then ArredondaValor to n
// decimals; 0 when exempt.
platform::Money CalculaIvaIncluido(bool isento, platform::Money valor, double taxa, int decimais);

}  // namespace Fact2004Rotinas

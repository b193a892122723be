// Production's tables in the schema registry, which older company databases receive through
// their numbered upgrades.
#include "production/Tabelas.h"

#include "shell/Schema.h"

namespace production {

namespace {

using schema::coluna;
using schema::Colunas;
using schema::Column;
using schema::indice;
using schema::Type;

// The columns added to a registered table, also named in the upgrade.
void acrescenta(schema::Upgrade& u, const char* tabela, const Colunas& c) {
    const QString t = QString::fromLatin1(tabela);
    schema::extendTable(t, c.lista());
    for (const Column& col : c.lista()) u.columns.append({t, col.name});
}

// A table created whole, with its indexes, also named in the upgrade.
void cria(schema::Upgrade& u, const char* tabela, const Colunas& c, const QVector<schema::Index>& indices) {
    const QString t = QString::fromLatin1(tabela);
    schema::registerTable({t, c.lista(), {}, indices});
    u.tables.append(t);
}

// The product's area and volume per unit, from which a generated production document's totals
// take their area and volume (the weight per unit is the catalogue's).
void registaDocumentosProducao() {
    schema::Upgrade u{8, QStringLiteral("Documentos de produção: área e volume dos produtos")};
    Colunas produto;
    produto.valores({"DimYProduto", "DimZProduto"});
    acrescenta(u, "Produto", produto);
    schema::registerUpgrade(u);
}

// The phases of the orders with their outputs and time lines, the orders' states and dates, and
// the production accumulators of the stock cards.
void registaFasesProducao() {
    schema::Upgrade u{9, QStringLiteral("Produção: fases das ordens, saídas, tempos e quantidades em produção")};

    // The order's state, its dates and the factor its plan was scaled by. The confirmation date
    // is kept as text: unconfirming an order writes the empty text into it.
    Colunas ordem;
    ordem.inteiros({"EstadoOrdem"})
        .texto("CodOrdem", 30)
        .textos({"DescOrdem"})
        .datas({"DtIniOrdem", "DtFimOrdem"})
        .mais(coluna(QStringLiteral("DtConfirmacaoOrdem"), Type::Varchar, 10))
        .valores({"FactorOrdem"})
        .inteiros({"SetWorkOrdem"})
        .longos({"IdWFL"});
    acrescenta(u, "OrdemProducao", ordem);

    // A phase of an order: its number within the order (an input taken from an earlier phase
    // names it), its situation and its real start and end.
    Colunas fase;
    fase.chave("IdFase")
        .longos({"IdOrdem", "NumFase"})
        .inteiros({"SituacaoFase"})
        .datas({"DtRealIniFase", "DtRealFimfase"})
        .textos({"ObsFase"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    cria(u, "OrdemFase", fase, {indice(QStringLiteral("IX_OrdemFase_Ordem"), {QStringLiteral("IdOrdem"), QStringLiteral("NumFase")})});

    // The outputs of a phase: planned and received quantities, and the part later phases of the
    // same order took (QtInterna as they consume it, QtConsumida as the plan works it out). A
    // receipt looks its line up by phase, product and warehouse.
    Colunas saida;
    saida.longos({"IdFase", "NumFase", "NumLinha", "IdProduto", "IdArmazem"})
        .valores({"Qt", "QtReal", "QtInterna", "QtTmp", "QtConsumida"})
        .datas({"ControloData"})
        .textos({"ControloUser"})
        .datas({"Registo"});
    cria(u, "OrdemFase_Out", saida,
         {indice(QStringLiteral("IX_OrdemFase_Out_Fase"), {QStringLiteral("IdFase"), QStringLiteral("IdProduto"), QStringLiteral("IdArmazem")})});

    // People's and equipment's time on a phase: planned and real time (and quantity, for
    // people). The planned columns default to 0 so that a line created by a booking can be
    // removed again when its real time is annulled.
    Colunas pessoa;
    pessoa.longos({"IdFase", "NumFase", "NumLinha"})
        .inteiros({"TipoPessoa"})
        .longos({"IdPessoa"})
        .valores({"Tempo", "TempoReal", "TempoTmp", "Quantidade", "QuantidadeReal", "QuantidadeTmp"})
        .mais(coluna(QStringLiteral("ControloData"), Type::Varchar, 10))
        .textos({"ControloUser"})
        .mais(coluna(QStringLiteral("Registo"), Type::Varchar, 10));
    cria(u, "OrdemFase_Pessoa", pessoa,
         {indice(QStringLiteral("IX_OrdemFase_Pessoa_Fase"), {QStringLiteral("IdFase"), QStringLiteral("IdPessoa")})});

    Colunas equip;
    equip.longos({"IdFase", "NumFase", "NumLinha"})
        .inteiros({"TipoEquip"})
        .longos({"IdEquip"})
        .valores({"Tempo", "TempoReal", "TempoTmp"})
        .mais(coluna(QStringLiteral("ControloData"), Type::Varchar, 10))
        .textos({"ControloUser"})
        .mais(coluna(QStringLiteral("Registo"), Type::Varchar, 10));
    cria(u, "OrdemFase_Equip", equip,
         {indice(QStringLiteral("IX_OrdemFase_Equip_Fase"), {QStringLiteral("IdFase"), QStringLiteral("IdEquip")})});

    // The production accumulators of both stock cards: reserved for scheduled phases, expected
    // from phases in production, and what was issued to and received from production.
    for (const char* cartao : {"Produto", "ArmProd"}) {
        Colunas c;
        c.valores({"QtResProdProduto", "QtEmProdProduto", "QtAcOutProdProduto", "QtAcInProdProduto", "ValAcOutProdProduto",
                   "ValAcInProdProduto"});
        acrescenta(u, cartao, c);
    }

    schema::registerUpgrade(u);
}

// The people and equipment whose booked time makes a phase's cost, with their hourly rates (a
// person's or an equipment's own, else its type's), and the time sheet of the bookings. Rates,
// durations and the factor may be left empty: an empty rate counts 0 and a booking with an
// empty duration, stop or factor counts nothing.
void registaTemposFase() {
    schema::Upgrade u{11, QStringLiteral("Custo das fases de produção: pessoas, equipamentos e folha de tempos"),
                      {QStringLiteral("TipoPessoa"), QStringLiteral("RHumanos"), QStringLiteral("TipoEquipamento"),
                       QStringLiteral("Equipamento"), QStringLiteral("TempoPessoa")}};
    using N = schema::Colunas::Numeros;
    schema::Colunas tipoPessoa(N::Nulos);
    tipoPessoa.chave("IdTipoPessoa").textos({"DescTipoPessoa"}).valores({"ValorHoraTipoPessoa"});
    schema::registerTable({QStringLiteral("TipoPessoa"), tipoPessoa.lista()});

    schema::Colunas pessoa(N::Nulos);
    pessoa.chave("IdPessoa").textos({"CodPessoa", "NomePessoa"}).longos({"IdTipoPessoa"}).valores({"ValorHoraPessoa"});
    schema::registerTable({QStringLiteral("RHumanos"), pessoa.lista()});

    schema::Colunas tipoEquip(N::Nulos);
    tipoEquip.chave("IdTipoEquipamento").textos({"DescTipoEquipamento"}).valores({"ValorHoraTipoEquipamento"});
    schema::registerTable({QStringLiteral("TipoEquipamento"), tipoEquip.lista()});

    schema::Colunas equip(N::Nulos);
    equip.chave("IdEquipamento")
        .textos({"CodEquipamento", "DescEquipamento"})
        .longos({"IdTipoEquipamento"})
        .valores({"ValorHoraEquipamento"});
    schema::registerTable({QStringLiteral("Equipamento"), equip.lista()});

    // One booking of a person (with the equipment used, if any) on a phase: its kind (0 work),
    // its situation and in/out states (2 closed), its decimal hours, stops and extra-pay factor
    // in percent. The phase's cost reads the bookings of a phase.
    schema::Colunas tempo(N::Nulos);
    tempo.chave("IdTempo")
        .longos({"IdPessoa", "IdOrdemFase", "IdEquip"})
        .inteiros({"TipoTempo", "SituacaoTempo", "EstadoInTempo", "EstadoOutTempo"})
        .datas({"DataTempo"})
        .valores({"DuracaoDecTempo", "ParagemTempo", "FactorTempo"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    schema::registerTable({QStringLiteral("TempoPessoa"),
                           tempo.lista(),
                           {},
                           {schema::indice(QStringLiteral("IX_TempoPessoa_Fase"), {QStringLiteral("IdOrdemFase")})}});
    schema::registerUpgrade(u);
}

// The order's final outputs (what it delivers, net of what its own later phases consume, rebuilt
// whenever its plan is scaled) and the lines of its work circuit, which confirming an order may
// require.
void registaSaidasFinais() {
    schema::Upgrade u{13, QStringLiteral("Produção: saídas finais e circuito de trabalho das ordens")};
    Colunas saidas;
    saidas.chave("IdSaidaFinal").longos({"IdOrdem", "IdProduto"}).valores({"Qt"}).datas({"Registo", "ControloData"}).textos({"ControloUser"});
    cria(u, "OrdemSaidas_Finais", saidas,
         {indice(QStringLiteral("IX_OrdemSaidas_Finais_Ordem"), {QStringLiteral("IdOrdem"), QStringLiteral("IdProduto")})});

    Colunas work;
    work.chave("IdWorkOrdem")
        .longos({"IdOrdem", "NumLinha"})
        .textos({"DescWorkOrdem"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    cria(u, "WorkOrdem", work, {indice(QStringLiteral("IX_WorkOrdem_Ordem"), {QStringLiteral("IdOrdem"), QStringLiteral("NumLinha")})});
    schema::registerUpgrade(u);
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    registaDocumentosProducao();
    registaFasesProducao();
    registaTemposFase();
    registaSaidasFinais();
}

}  // namespace production

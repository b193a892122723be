// Production orders for tests: an order with its state, its phases with their situations, and the
// phases' planned inputs and outputs, written as the planning program leaves them; and the rows
// read back as the production routines leave them.
#pragma once

#include "common/Repor.h"
#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace testsupport {

// Order states and phase situations, by name.
namespace estado_ordem {
constexpr short Nova = 0, Confirmada = 1, Posta = 2, EmProducao = 3, Suspensa = 4, Terminada = 5, Fechada = 6;
}
namespace situacao_fase {
constexpr short Lancada = 0, Agendada = 1, EmProducao = 2, Fechada = 3, Suspensa = 4, Concluida = 5;
}

// A product (reference ref) with its card in one warehouse, holding stock (on both cards) at the
// average cost pmc; answers its IdProduto.
int gravaProdutoProducao(platform::Connection& cn, const char* ref, int armazem, const platform::Money& stock = {},
                         const platform::Money& pmc = {});
// The company's valuation types the end of a phase generates its documents with: 53 "VCP"
// (consumption, an exit) and 54 "VPR" (production, an entry), both of production entities,
// moving stock value and no quantity.
void gravaTiposValorizacao(platform::Connection& cn);
// A document type of production entities that moves stock: an exit (movimento 1) or an entry (0),
// updating quantities and/or value (quantidade, valor: 1 or 0), its lines priced by TpPvpTipoDoc preco.
void gravaTipoProducao(platform::Connection& cn, int id, const QString& codigo, int movimento, int quantidade, int valor,
                       int preco = 0);

// The company's production document types with these ids: the issue of a phase's inputs ("CPR")
// and the receipt of its outputs ("EPR"), moving quantities only; the valuation of the issues
// ("VCP", priced 6) and of the receipts ("VPR", priced 5), moving value only.
void gravaTiposProducao(platform::Connection& cn, int consumo, int entrada, int valorConsumo, int valorProducao);

// The session of a production test: the planner ANA at work on that day.
class SessaoProducao {
public:
    explicit SessaoProducao(const QDate& dia);

private:
    Repor<QString> user_;
    Repor<QDate> dia_;
};

// The company's settings naming its valuation types: consumption "VCP", production "VPR".
class DefinicoesValorizacao {
public:
    DefinicoesValorizacao();

private:
    Repor<QString> docOut_, docIn_;
};

// A company with warehouses that values its stock: in euros, money shown with two decimals, the
// average cost kept from the start, production reservations without dates.
class DefinicoesStock {
public:
    DefinicoesStock();

private:
    Repor<QString> vendas_, precos_, pmc_;
    Repor<bool> armazens_, reservaData_;
    Repor<short> moeda_;
};

// A production order in that state (coded CodOrdem, described DescOrdem); answers its IdOrdem.
int gravaOrdem(platform::Connection& cn, short estadoOrdem, const QString& codOrdem = QStringLiteral("OP-0001"),
               const QString& descOrdem = QStringLiteral("Ordem de teste"));
// A phase numbered numFase of the order, in that situation; answers its IdFase.
int gravaFase(platform::Connection& cn, int idOrdem, int numFase, short situacaoFase);

// A bakery's production order of two launched phases, with its products and their cards: phase 1
// (mistura) mixes flour, and eggs where asked, from the raw materials' warehouse into dough in the
// production warehouse; phase 2 (cozedura) bakes that dough into cakes. The phases' lines are each
// test's own. A fixture takes it as a base and writes it in its SetUp.
struct OrdemPadaria {
    static constexpr int MateriasPrimas = 1, ArmazemProducao = 2;
    int farinha = 0, ovos = 0, massa = 0, bolo = 0, ordem = 0, mistura = 0, cozedura = 0;

    void gravaPadaria(platform::Connection& cn, short estadoOrdem, const QString& codOrdem, bool comOvos);
};

// A planned input or output line of a phase.
struct LinhaFaseTeste {
    int IdProduto = 0;
    int IdArmazem = 0;
    platform::Money Qt;
    platform::Money QtReal;
    // Inputs: 0 from stock, n from the output of phase number n of the same order.
    int Origem = 0;
    // Inputs: the two flags of a line that issues never look up.
    short NCatFaseIn = 0;
    short OffStFaseIN = 0;
    // Outputs: what later phases took of it.
    platform::Money QtInterna;
    // 0: one above the phase's highest line.
    int NumLinha = 0;
};
void gravaEntradaFase(platform::Connection& cn, int idFase, const LinhaFaseTeste& l);
void gravaSaidaFase(platform::Connection& cn, int idFase, const LinhaFaseTeste& l);

// A phase's input or output line as stored.
struct LinhaFaseGravada {
    int NumFase = 0, NumLinha = 0, IdProduto = 0, IdArmazem = 0, Origem = 0;
    platform::Money Qt, QtReal, QtTmp, QtInterna;
    short NCatFaseIn = 0, OffStFaseIN = 0;
    QString ControloData, ControloUser, Registo;
};
// The phase's lines, by line number.
std::vector<LinhaFaseGravada> entradasDaFase(platform::Connection& cn, int idFase);
std::vector<LinhaFaseGravada> saidasDaFase(platform::Connection& cn, int idFase);

struct OrdemGravada {
    short EstadoOrdem = 0;
    QString DtIniOrdem;
};
OrdemGravada ordemGravada(platform::Connection& cn, int idOrdem);
struct FaseGravada {
    short SituacaoFase = 0;
    QString DtRealIniFase;
};
FaseGravada faseGravada(platform::Connection& cn, int idFase);

// A time line of a person (kind TipoPessoa) or of equipment on a phase; NumLinha 0: one above the
// phase's highest in its table.
struct TempoFaseTeste {
    int Id = 0;  // IdPessoa or IdEquip
    short Tipo = 1;
    int NumLinha = 0;
    platform::Money Tempo, TempoReal, Quantidade, QuantidadeReal;
};
void gravaTempoPessoa(platform::Connection& cn, int idFase, const TempoFaseTeste& t);
void gravaTempoEquip(platform::Connection& cn, int idFase, const TempoFaseTeste& t);

struct TempoFaseGravado {
    int NumFase = 0, NumLinha = 0, Id = 0;
    short Tipo = 0;
    platform::Money Tempo, TempoReal, TempoTmp;
    QString ControloData, ControloUser, Registo;
};
// The phase's time lines, by line number.
std::vector<TempoFaseGravado> temposPessoa(platform::Connection& cn, int idFase);
std::vector<TempoFaseGravado> temposEquip(platform::Connection& cn, int idFase);

}  // namespace testsupport

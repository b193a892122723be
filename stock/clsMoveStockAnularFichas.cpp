// The reversals of the postings to the product card (Produto) and the warehouse card (ArmProd),
// one per movement kind stored in a ledger row: each gives back exactly the accumulators its
// posting moved, with the checks that keep a card from giving back more than it holds, then the
// average cost, the supplier's card and the batch. The reversals are tables; one course runs them.
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <cmath>
#include <vector>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
using platform::Money;

namespace stock {

namespace {

// Which cards a column is given back on.
enum class Cartoes { Produto, Ambos };

// When a term or a check applies: the line moved the row's quantity (Qt), and did not value it
// (QtSemValor); the line valued the row (Valor), and only valued a quantity that a processed
// line had moved (ValorProcessado).
enum class Parte { Qt, QtSemValor, Valor, ValorProcessado };

// What is added or taken off: the quantity, the value, the row's cost of sale.
enum class Operando { Qt, Valor, Custo };

struct Termo {
    const char* coluna;
    Cartoes cartoes;
    Parte parte;
    char sinal;  // '+' or '-'
    Operando operando;
};

// Where a check goes: the product card; the warehouse card; the warehouse card when stock is
// kept per warehouse, else the product card; the product card only when stock is not kept per
// warehouse.
enum class Onde { Produto, Armazem, ArmazemOuProduto, ProdutoSemArmazem };

struct Verificacao {
    const char* coluna;
    Onde onde;
    Parte parte;
    Operando operando;
};

// The supplier-product accumulator of the reversal: none, a purchase given back before the
// cards, a return to the supplier given back after the product card.
enum class Fornecedor { Nenhum, CompraAntes, DevolucaoDepois };

}  // namespace

struct ReversaoFichas {
    short numeroErro;
    // The last unit price of the kind: the first item of both assignment lists (never empty).
    const char* precoUnitario;
    std::vector<Termo> termos;
    std::vector<Verificacao> verificacoes;
    // The product card's statement must change exactly one row (else at least one).
    bool exactamenteUm;
    // The refusal's text around the product's reference; the warehouse card's is prefixed.
    const char* falhaAntes;
    const char* falhaDepois;
    // The batch operation given back with the quantity; 0 none.
    int opLote;
    // Returns and an existence taken out are stored negative: their magnitudes are given back.
    bool absolutos;
    // An initial existence that names neither side is given back whole.
    bool inteira;
    Fornecedor fornecedor;
};

namespace {

constexpr Cartoes P = Cartoes::Produto;
constexpr Cartoes A = Cartoes::Ambos;
constexpr Operando q = Operando::Qt;
constexpr Operando v = Operando::Valor;
constexpr Operando c = Operando::Custo;

const ReversaoFichas ReversaoCompra{
    erros::AnularCompra,
    "PUCProduto",
    {{"AcQtCompProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '-', q},
     {"QtAcCompPMC", P, Parte::Qt, '-', q},
     {"QtPorValProduto", A, Parte::QtSemValor, '-', q},
     {"ValAcCompProduto", A, Parte::Valor, '-', v},
     {"ValAcCompPMC", P, Parte::Valor, '-', v},
     {"QtPorValProduto", A, Parte::ValorProcessado, '+', q}},
    {{"QtAcCompPMC", Onde::Produto, Parte::Qt, q}, {"ValAcCompPMC", Onde::Produto, Parte::Valor, v}},
    true,
    "Quantidade/Valor da Compra do produto [",
    "] não existe em Stock.",
    4,
    false,
    false,
    Fornecedor::CompraAntes,
};

const ReversaoFichas ReversaoVenda{
    erros::AnularVenda,
    "PUVProduto",
    {{"AcQtVendProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '+', q},
     {"QtPorFactProduto", A, Parte::QtSemValor, '-', q},
     {"ValAcVendProduto", A, Parte::Valor, '-', v},
     {"QtPorFactProduto", A, Parte::ValorProcessado, '+', q},
     {"ValAcCVProduto", P, Parte::Valor, '-', c}},
    {{"AcQtVendProduto", Onde::ArmazemOuProduto, Parte::Qt, q},
     {"ValAcVendProduto", Onde::ArmazemOuProduto, Parte::Valor, v}},
    true,
    "Valor/Quantidade vendida do produto [",
    "] não é suficiente.",
    1,
    false,
    false,
    Fornecedor::Nenhum,
};

const ReversaoFichas ReversaoEntradaInterna{
    erros::AnularEntradaInterna,
    "PUInProduto",
    {{"AcQtInProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '-', q},
     {"QtAcCompPMC", P, Parte::Qt, '-', q},
     {"ValAcInProduto", A, Parte::Valor, '-', v},
     {"ValAcCompPMC", P, Parte::Valor, '-', v}},
    {{"QtAcCompPMC", Onde::Produto, Parte::Qt, q},
     {"AcQtInProduto", Onde::Produto, Parte::Qt, q},
     {"AcQtInProduto", Onde::Armazem, Parte::Qt, q},
     {"ValAcCompPMC", Onde::Produto, Parte::Valor, v},
     {"ValAcInProduto", Onde::Produto, Parte::Valor, v},
     {"ValAcInProduto", Onde::Armazem, Parte::Valor, v}},
    false,
    "Valor/Quantidade do produto [",
    "] não é suficiente.",
    7,
    false,
    false,
    Fornecedor::Nenhum,
};

// The internal entry of a type that moves initial existence.
const ReversaoFichas ReversaoEntradaExistencia{
    erros::AnularEntradaInterna,
    "PUExiProduto",
    {{"AcQtExiProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '-', q},
     {"QtAcCompPMC", P, Parte::Qt, '-', q},
     {"ValAcExiProduto", A, Parte::Valor, '-', v},
     {"ValAcCompPMC", P, Parte::Valor, '-', v}},
    {{"QtAcCompPMC", Onde::Produto, Parte::Qt, q},
     {"AcQtExiProduto", Onde::Produto, Parte::Qt, q},
     {"AcQtExiProduto", Onde::Armazem, Parte::Qt, q},
     {"ValAcCompPMC", Onde::Produto, Parte::Valor, v},
     {"ValAcExiProduto", Onde::Produto, Parte::Valor, v},
     {"ValAcExiProduto", Onde::Armazem, Parte::Valor, v}},
    true,
    "Falha na actualização exstencial Inicial do produto [",
    "]",
    7,
    false,
    true,
    Fornecedor::Nenhum,
};

const ReversaoFichas ReversaoExistenciaEntrada{
    erros::AnularExistenciaInicial,
    "PUExiProduto",
    {{"AcQtExiProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '-', q},
     {"QtAcCompPMC", P, Parte::Qt, '-', q},
     {"ValAcExiProduto", A, Parte::Valor, '-', v},
     {"ValAcCompPMC", P, Parte::Valor, '-', v}},
    {{"AcQtExiProduto", Onde::ArmazemOuProduto, Parte::Qt, q},
     {"QtAcCompPMC", Onde::ProdutoSemArmazem, Parte::Qt, q},
     {"QtStockProduto", Onde::ArmazemOuProduto, Parte::Qt, q},
     {"ValAcExiProduto", Onde::ArmazemOuProduto, Parte::Valor, v},
     {"ValAcCompPMC", Onde::ProdutoSemArmazem, Parte::Valor, v}},
    false,
    "Existencia Inicial Inferior aos valores a movimentar [",
    "]",
    0,
    false,
    true,
    Fornecedor::Nenhum,
};

// An existence taken out was stored negative; it comes back without checks.
const ReversaoFichas ReversaoExistenciaSaida{
    erros::AnularExistenciaInicial,
    "PUExiProduto",
    {{"AcQtExiProduto", A, Parte::Qt, '+', q},
     {"QtStockProduto", A, Parte::Qt, '+', q},
     {"QtAcCompPMC", P, Parte::Qt, '+', q},
     {"ValAcExiProduto", A, Parte::Valor, '+', v},
     {"ValAcCompPMC", P, Parte::Valor, '+', v}},
    {},
    false,
    "Existencia Inicial Inferior aos valores a movimentar [",
    "]",
    0,
    true,
    true,
    Fornecedor::Nenhum,
};

const ReversaoFichas ReversaoSaidaInterna{
    erros::AnularSaidaInterna,
    "PUOutProduto",
    {{"AcQtOutProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '+', q},
     {"ValAcOutProduto", A, Parte::Valor, '-', v},
     {"ValAcCVProduto", P, Parte::Valor, '-', c}},
    {{"AcQtOutProduto", Onde::ArmazemOuProduto, Parte::Qt, q},
     {"ValAcOutProduto", Onde::ArmazemOuProduto, Parte::Valor, v}},
    false,
    "Quantidade/Valor do produto [",
    "] não é suficiente.",
    6,
    false,
    false,
    Fornecedor::Nenhum,
};

const ReversaoFichas ReversaoDevolucaoCliente{
    erros::AnularDevolucaoCliente,
    "PUCProduto",
    {{"AcQtDevCliProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '-', q},
     {"AcQtVendProduto", A, Parte::Qt, '+', q},
     {"ValAcVendProduto", A, Parte::Valor, '+', v},
     {"ValAcCVProduto", P, Parte::Valor, '+', c}},
    {{"AcQtDevCliProduto", Onde::ArmazemOuProduto, Parte::Qt, q}},
    false,
    "Quantidades/Valores da devolução de [",
    "] não são suficientes.",
    2,
    true,
    false,
    Fornecedor::Nenhum,
};

const ReversaoFichas ReversaoDevolucaoFornecedor{
    erros::AnularDevolucaoFornecedor,
    "PUCProduto",
    {{"AcQtDevForProduto", A, Parte::Qt, '-', q},
     {"QtStockProduto", A, Parte::Qt, '+', q},
     {"AcQtCompProduto", A, Parte::Qt, '+', q},
     {"QtAcCompPMC", P, Parte::Qt, '+', q},
     {"QtPorValProduto", A, Parte::QtSemValor, '+', q},
     {"ValAcCompProduto", A, Parte::Valor, '+', v},
     {"ValAcCompPMC", P, Parte::Valor, '+', v},
     {"QtPorValProduto", A, Parte::ValorProcessado, '-', q}},
    {{"AcQtDevForProduto", Onde::ArmazemOuProduto, Parte::Qt, q}},
    false,
    "Quantidade/Valor da devolução de [",
    "] não é suficiente.",
    5,
    true,
    false,
    Fornecedor::DevolucaoDepois,
};

}  // namespace

}  // namespace stock

using namespace stock;

bool clsMoveStock::AnulaFichas(const ReversaoFichas& r) {
    try {
        if (!AdoST_) SemLigacao();
        platform::Connection& cn = *AdoST_;
        if (r.inteira && !ActQt && !ActValor) ActQt = ActValor = true;
        double quantidade = qt;
        Money valor = ValorLiq, custo = CustoVendaAnular;
        if (r.absolutos) {
            quantidade = std::fabs(quantidade);
            if (valor < Money()) valor = -valor;
            if (custo < Money()) custo = -custo;
        }
        // What was bought from the supplier goes back first: when it cannot, no card is touched.
        if (r.fornecedor == Fornecedor::CompraAntes && !AnularCompraFornecedorProduto()) return false;

        auto aplica = [&](Parte parte) {
            switch (parte) {
            case Parte::Qt: return ActQt;
            case Parte::QtSemValor: return ActQt && !ActValor;
            case Parte::Valor: return ActValor;
            // A value-only line moved the quantity "to be valued" only when it valued a quantity
            // that a line it processed had moved.
            case Parte::ValorProcessado: return ActValor && !ActQt && qtProc != 0;
            }
            return false;
        };
        auto numero = [&](Operando o) {
            return NumeroSQL(o == Operando::Qt ? Money::fromDouble(quantidade) : o == Operando::Valor ? valor : custo);
        };

        const QString pu = QString::fromLatin1(r.precoUnitario);
        QStringList produto{QStringLiteral("ExportProduto = 0"), QStringLiteral("%1 = %1 + 0").arg(pu)};
        QStringList armazem{QStringLiteral("%1 = %1 + 0").arg(pu)};
        for (const Termo& t : r.termos) {
            if (!aplica(t.parte)) continue;
            const QString termo = QStringLiteral("%1 = %1 %2 %3")
                                      .arg(QString::fromLatin1(t.coluna), QString(QLatin1Char(t.sinal)), numero(t.operando));
            produto << termo;
            if (t.cartoes == Cartoes::Ambos) armazem << termo;
        }

        // A card that would give back more than it holds changes no row; the checks are part of
        // the statements so that the test and the change are one.
        QString guardaProduto, guardaArmazem;
        if (!ExistenciaNegativa()) {
            const bool noArmazem = GuardaNoArmazem();
            for (const Verificacao& ver : r.verificacoes) {
                if (!aplica(ver.parte)) continue;
                const QString clausula =
                    QStringLiteral(" AND %1 >= %2").arg(QString::fromLatin1(ver.coluna), numero(ver.operando));
                switch (ver.onde) {
                case Onde::Produto: guardaProduto += clausula; break;
                case Onde::Armazem: guardaArmazem += clausula; break;
                case Onde::ArmazemOuProduto: (noArmazem ? guardaArmazem : guardaProduto) += clausula; break;
                case Onde::ProdutoSemArmazem:
                    if (!noArmazem) guardaProduto += clausula;
                    break;
                }
            }
        }

        const QString falha =
            QString::fromUtf8(r.falhaAntes) + RefProduto + QString::fromUtf8(r.falhaDepois);
        const long long alteradas =
            cn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3")
                           .arg(NomeTabProduto, produto.join(QStringLiteral(", ")), NumeroSQL(Produto)) +
                       guardaProduto);
        if (ActValor && alteradas >= 1) RecalcularPMC();
        if (r.exactamenteUm ? alteradas != 1 : alteradas < 1) {
            MsgErro_ = falha;
            return false;
        }
        bool resultado = true;
        if (r.fornecedor == Fornecedor::DevolucaoDepois) resultado = AnularDevolucaoFornecedorProduto();
        // A refused warehouse card leaves the product card changed for the caller's rollback.
        if (resultado && FazMovArmazem &&
            cn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                           .arg(NomeTabArmProd, armazem.join(QStringLiteral(", ")), NumeroSQL(Produto),
                                NumeroSQL(ArmazemID)) +
                       guardaArmazem) != 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - ") + falha;
            resultado = false;
        }
        // Only the line that moved the quantity moved its batch.
        if (resultado && ActQt && LoteID != 0 && r.opLote != 0) resultado = AnulaMovimentoLote(r.opLote);
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(r.numeroErro, f.Description);
        return false;
    }
}

bool clsMoveStock::AnularCompra() { return AnulaFichas(ReversaoCompra); }

bool clsMoveStock::AnularVenda() { return AnulaFichas(ReversaoVenda); }

// The document type, not the row, says whether the entry was an initial existence.
bool clsMoveStock::AnularEntradaInterna() { return AnulaFichas(ActExi ? ReversaoEntradaExistencia : ReversaoEntradaInterna); }

// An existence taken out was stored with negative quantities.
bool clsMoveStock::AnularExistenciaInicial() {
    return AnulaFichas(qt >= 0 && ValorLiq >= Money() ? ReversaoExistenciaEntrada : ReversaoExistenciaSaida);
}

bool clsMoveStock::AnularSaidaInterna() { return AnulaFichas(ReversaoSaidaInterna); }

bool clsMoveStock::AnularDevolucaoCliente() { return AnulaFichas(ReversaoDevolucaoCliente); }

bool clsMoveStock::AnularDevolucaoFornecedor() { return AnulaFichas(ReversaoDevolucaoFornecedor); }

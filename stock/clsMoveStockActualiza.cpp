// Posting one stock movement: the lock date, the line's prices, the earlier lines it processes,
// its associated product, the components of a composite, and the dispatch of each movement to
// the posting of its kind.
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "platform/Partilha.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"
#include "stock/ProducaoStock.h"

#include <QLocale>

#include <cmath>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
using platform::Money;
using platform::Rounding;

namespace {

// The composite operation of a movement.
constexpr short OpLinha = 1;
constexpr short OpComponente = 2;
constexpr short OpAssociado = 3;

}  // namespace

// The fields a derived movement (associated product, component) changes and gives back.
struct clsMoveStock::CamposLinha {
    Money Preco;
    double qt, qtProc;
    Money ValorLiq;
    int Produto;
    short ControloCompra, ControloMargem, ControloStockMinimo, ControloPVP;
    Money MargemMinima;
    bool ExistenciaNegativa, GereStock;
    QString RefProduto;
};

clsMoveStock::CamposLinha clsMoveStock::GuardaCamposLinha() const {
    return {Preco,          qt,           qtProc,       ValorLiq,           Produto, ControloCompra,
            ControloMargem, ControloStockMinimo, ControloPVP, MargemMinima, ExistenciaNegativa_, GereStock,
            RefProduto};
}

void clsMoveStock::RepoeCamposLinha(const CamposLinha& c) {
    Preco = c.Preco;
    qt = c.qt;
    qtProc = c.qtProc;
    ValorLiq = c.ValorLiq;
    Produto = c.Produto;
    ControloCompra = c.ControloCompra;
    ControloMargem = c.ControloMargem;
    ControloStockMinimo = c.ControloStockMinimo;
    ControloPVP = c.ControloPVP;
    MargemMinima = c.MargemMinima;
    ExistenciaNegativa_ = c.ExistenciaNegativa;
    GereStock = c.GereStock;
    RefProduto = c.RefProduto;
}

namespace {
// A unit price: the exact value over the quantity (a floating value, as the record holds it),
// rounded once to four places; no quantity gives 0.
Money precoUnitario(Money valor, double quantidade) {
    return quantidade == 0 ? Money() : valor.divide(quantidade, Rounding::HalfEven);
}

// How a quantity a composite's posting forms amounts from reads: a number an amount can hold, no
// number at all (NaN), or one beyond the amounts' range.
enum class Quantidade { Legivel, NaoNumero, ForaDoAlcance };

// A component's stored quantity: empty (NULL) reads 0.
Quantidade quantidadeComponente(const QString& texto) {
    if (texto.isEmpty()) return Quantidade::Legivel;
    try {
        return Money::tryParse(texto) ? Quantidade::Legivel : Quantidade::NaoNumero;
    } catch (const Failure& f) {
        if (f.Number != platform::ErrOverflow) throw;
        return Quantidade::ForaDoAlcance;
    }
}

// The line's own quantity, a floating value: NaN is no number; an infinity, or a value past the
// amounts' range, is beyond it.
Quantidade quantidadeLinha(double qt) {
    if (std::isnan(qt)) return Quantidade::NaoNumero;
    try {
        (void)Money::fromDouble(qt);
        return Quantidade::Legivel;
    } catch (const Failure& f) {
        if (f.Number != platform::ErrOverflow) throw;
        return Quantidade::ForaDoAlcance;
    }
}

// A quantity the record holds as a floating value, as a message names it: its shortest form, and
// NaN and the infinities as the server writes them.
QString quantidadeEscrita(double qt) {
    if (std::isnan(qt)) return QStringLiteral("NaN");
    if (std::isinf(qt)) return qt > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(qt, 'g', QLocale::FloatingPointShortest);
}

// What a quantity that cannot be read is refused with: "<quem> não é um número válido." or
// "<quem> ultrapassa o maior valor possível.", <quem> naming the quantity and whose it is.
Failure quantidadeRecusada(Quantidade q, const QString& quem) {
    return q == Quantidade::NaoNumero
               ? Failure(platform::ErrTypeMismatch, quem + QStringLiteral(" não é um número válido."))
               : Failure(platform::ErrOverflow, quem + QStringLiteral(" ultrapassa o maior valor possível."));
}

// Whether a component's quantity for the line (its quantity per base times the line's quantity
// over the base quantity) is an amount the cards and the ledger can hold. No base quantity is
// left to the posting, which refuses the division.
bool quantidadeParaALinha(Money porUnidade, double qtLinha, double base) {
    const Money linha = Money::fromDouble(qtLinha), porBase = Money::fromDouble(base);
    if (porBase == Money()) return true;
    try {
        (void)porUnidade.multiplyDivide(linha, porBase, Rounding::HalfEven);
        return true;
    } catch (const Failure& f) {
        if (f.Number != platform::ErrOverflow) throw;
        return false;
    }
}
}  // namespace

bool clsMoveStock::ActualizaStock() {
    try {
        CancelarTudo = false;
        Anular = false;
        // A card found for an earlier line says nothing of this one's.
        CartaoTocado_.reset();
        // Movements dated before the average-cost lock would change costs already closed;
        // orders move no cost.
        if (DATA < Config().PmcData && !MovimentoEncomenda()) {
            MsgErro_ = QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC");
            return false;
        }
        // Each component's quantity and value are shares of the composite line's quantity: one
        // that no amount can hold is refused naming it, before anything moves.
        if (Composto && PermiteComposto()) {
            const Quantidade q = quantidadeLinha(qt);
            if (q != Quantidade::Legivel)
                throw quantidadeRecusada(q, QStringLiteral("A quantidade %1 da linha do produto composto %2")
                                                .arg(quantidadeEscrita(qt), RefProduto));
        }
        PrecoUltComp = Preco;
        PrecoUltCompMd = PrecoMd;
        Preco = precoUnitario(ValorLiq, qt);

        bool ok = true;
        // Works consume nothing of earlier documents.
        if (TipoEntidade_ != 5) {
            ProcReserva = false;
            DefinirTipoProcessamento();
            if (FazProc) ok = ProcessarLinhasOrigem();
        }
        if (ok) {
            OperacaoComposto = 0;
            ProdutoPai = 0;
            short derivado = 0;
            ok = LancaProdutoAssociado(derivado);
            if (ok && Composto && PermiteComposto()) ok = LancaComponentes(derivado);
            if (ok) ok = LancaStock();
        }
        // A step that recorded a failure fails the line even when it answered True.
        return ok && !CancelarTudo;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::ActualizaStock, f.Description);
        return false;
    }
}

bool clsMoveStock::LancaProdutoAssociado(short& derivado) {
    if (QtAssociada <= 0 || IdAssociado <= 0 || MovimentoEncomenda()) return true;
    if (!AdoST_) stock::SemLigacao();
    // The line keeps only its own part of the value.
    ValorLiq -= CustosAssociados;
    if (qt == 0) platform::raiseDivisionByZero();
    Preco = precoUnitario(ValorLiq, qt);
    ProdutoPai = Produto;
    const CamposLinha linha = GuardaCamposLinha();
    ControloCompra = 0;
    ControloMargem = 0;
    ControloPVP = 0;
    MargemMinima = Money();

    const auto p = AdoST_->selectOne(QStringLiteral(" SELECT P.Refproduto,  P.ControlaStock, P.StockNegativo  FROM %1 AS P "
                                                    " WHERE P.IdProduto = %2")
                                         .arg(NomeTabProduto, NumeroSQL(IdAssociado)));
    if (!p)
        throw Failure(platform::ErrObjectNotSet,
                      QStringLiteral("O produto associado %1 não existe.").arg(IdAssociado));
    const doctypes::LeitorRegisto l(*p);
    GereStock = l.Inteiro(QStringLiteral("ControlaStock")) == 1;
    ExistenciaNegativa_ = l.Inteiro(QStringLiteral("StockNegativo")) == 1;
    Preco = precoUnitario(CustosAssociados, QtAssociada);
    qt = QtAssociada;
    ValorLiq = CustosAssociados;
    Produto = IdAssociado;
    RefProduto = l.TextoLimpo(QStringLiteral("Refproduto"));
    OperacaoComposto = OpAssociado;
    derivado = OpAssociado;

    const bool ok = LancaStock();
    RepoeCamposLinha(linha);
    OperacaoComposto = OpLinha;
    ProdutoPai = 0;
    return ok;
}

bool clsMoveStock::LancaComponentes(short& derivado) {
    if (!AdoST_) stock::SemLigacao();
    ProdutoPai = Produto;
    const CamposLinha linha = GuardaCamposLinha();
    ControloCompra = 0;
    ControloMargem = 0;
    ControloPVP = 0;
    MargemMinima = Money();

    const auto componentes = AdoST_->select(
        QStringLiteral(" SELECT P.Refproduto, IdProdutoCompoe, QtProdutoComposto,  P.ControlaStock, P.StockNegativo, "
                       "PC.OpStProdutoComposto,  CASE PC.TPProdutoComposto WHEN 0 THEN PC.PrProdutoComposto "
                       " WHEN 1 THEN P.PVPProduto  WHEN 2 THEN P.PVP1Produto  WHEN 3 THEN P.PVP2Produto "
                       " WHEN 4 THEN P.PVP3Produto  WHEN 5 THEN P.PUCProduto  WHEN 6 THEN P.PMCProduto "
                       " ELSE 0 END AS PVPUnitario, P.IdProduto AS ComponenteExiste  FROM ProdutoComposto AS PC "
                       " LEFT JOIN %1 AS P ON PC.IdProdutoCompoe = P.IdProduto  WHERE PC.IdProduto = %2 ORDER BY Linha")
            .arg(NomeTabProduto, NumeroSQL(linha.Produto)));
    // A component that moves stock but is no longer in the catalogue would leave the composite
    // short of it, one whose quantity is no number (a NUMERIC column may hold NaN) would be
    // posted as 0, and one whose quantity for the line is beyond the amounts' range would stop
    // the posting halfway: the line is refused naming it before any component is posted.
    for (const auto& c : componentes) {
        const doctypes::LeitorRegisto l(c);
        if (l.Inteiro(QStringLiteral("OpStProdutoComposto")) != 1) continue;
        if (c.value(QStringLiteral("ComponenteExiste")).isNull()) {
            RepoeCamposLinha(linha);
            ProdutoPai = 0;
            throw Failure(platform::ErrObjectNotSet, QStringLiteral("O componente %1 do produto composto %2 não existe.")
                                                             .arg(l.Longo(QStringLiteral("IdProdutoCompoe")))
                                                             .arg(linha.RefProduto));
        }
        const QString quantidade = l.TextoLimpo(QStringLiteral("QtProdutoComposto"));
        const Quantidade lida = quantidadeComponente(quantidade);
        if (lida != Quantidade::Legivel) {
            RepoeCamposLinha(linha);
            ProdutoPai = 0;
            throw quantidadeRecusada(lida, QStringLiteral("A quantidade %1 do componente %2 do produto composto %3")
                                               .arg(quantidade, l.TextoLimpo(QStringLiteral("Refproduto")), linha.RefProduto));
        }
        if (!quantidade.isEmpty() && !quantidadeParaALinha(l.Valor(QStringLiteral("QtProdutoComposto")), linha.qt, QtBaseproduto())) {
            RepoeCamposLinha(linha);
            ProdutoPai = 0;
            throw Failure(platform::ErrOverflow,
                          QStringLiteral("A quantidade %1 do componente %2 do produto composto %3, para a quantidade %4 da "
                                         "linha, ultrapassa o maior valor possível.")
                              .arg(quantidade, l.TextoLimpo(QStringLiteral("Refproduto")), linha.RefProduto,
                                   quantidadeEscrita(linha.qt)));
        }
    }
    const int decimais = KV2004RotinasBase::NumDecimais(Config().VendasFormato);
    bool ok = true;
    for (const auto& c : componentes) {
        if (!ok) break;
        const doctypes::LeitorRegisto l(c);
        if (l.Inteiro(QStringLiteral("OpStProdutoComposto")) != 1) continue;
        if (SemControlo) {
            GereStock = false;
            ExistenciaNegativa_ = true;
        } else {
            GereStock = l.Inteiro(QStringLiteral("ControlaStock")) == 1;
            ExistenciaNegativa_ = l.Inteiro(QStringLiteral("StockNegativo")) == 1;
        }
        Preco = l.Valor(QStringLiteral("PVPUnitario"));
        // The component's quantity: its quantity in the composition times the line's quantity
        // over the base quantity (the record holds it as a floating value, as every quantity).
        const Money porUnidade = l.Valor(QStringLiteral("QtProdutoComposto"));
        const Money qtLinha = Money::fromDouble(linha.qt), base = Money::fromDouble(QtBaseproduto());
        qt = porUnidade.toDouble() * linha.qt / QtBaseproduto();
        // Its share of the line: its price times that quantity, formed exactly from the decimals
        // read and rounded once to the sales decimals.
        ValorLiq = platform::partilha(Preco, porUnidade, qtLinha, base, Rounding::HalfEven, decimais);
        Produto = l.Longo(QStringLiteral("IdProdutoCompoe"));
        RefProduto = l.TextoLimpo(QStringLiteral("Refproduto"));
        OperacaoComposto = OpComponente;
        derivado = OpComponente;
        ok = LancaStock();
    }
    RepoeCamposLinha(linha);
    if (derivado != 0) OperacaoComposto = OpLinha;
    ProdutoPai = 0;
    return ok;
}

bool clsMoveStock::LancaStock() {
    if (TemArmazens) {
        if (!GarantirArmProd()) return false;
    } else {
        FazMovArmazem = false;
    }
    switch (TipoMovStock_) {
    case 1:
        // A purchase that closes a return from service also brings the external stock back.
        if (!LancaCompra()) return false;
        if (Requisicao_ != 3) return true;
        return LancaEntradaExterna() && InsereProcessoIN();
    case 2:
        switch (TipoEntidade_) {
        case 0: return LancaEntradaInterna();
        case 4: return EntradaDaProducao();
        case 5: MsgErro_ = QStringLiteral("NÃO DEFENIDA - ENTRADA DE OBRA "); return false;
        default: return true;
        }
    case 3: return LancaDevolucaoFornecedor();
    case 4: return LancaVenda();
    case 5:
        switch (TipoEntidade_) {
        case 0: return LancaSaidaInterna();
        case 4: return SaidaParaProducao();
        case 5: MsgErro_ = QStringLiteral("NÃO DEFENIDA - SAÍDA DE OBRA "); return false;
        default: return true;
        }
    case 6: return LancaDevolucaoCliente();
    case 7: return LancaSaidaExterna();
    case 8: return LancaEntradaExterna();
    case 9: return TransfereArmazem();
    case 10: return LancaEncomendaCliente();
    case 11: return LancaEncomendaFornecedor();
    case 12: return LancaEncomendaInterna();
    case 13: return InsereProcessoREQ();
    case 14: return LancaSaidaExterna() && InsereProcessoOUT();
    case 15: return LancaEntradaExterna() && InsereProcessoIN();
    default: return true;
    }
}

bool clsMoveStock::SaidaParaProducao() {
    if (stock::ProducaoStock* p = stock::producao()) return p->SaidaParaProducao(*this);
    MsgErro_ = stock::SemProducao();
    return false;
}

bool clsMoveStock::EntradaDaProducao() {
    if (stock::ProducaoStock* p = stock::producao()) return p->EntradaDaProducao(*this);
    MsgErro_ = stock::SemProducao();
    return false;
}

// The postings of a stock movement to the product card (Produto) and the warehouse card
// (ArmProd): sale, customer return, purchase, supplier return, initial existence and internal
// entry, internal exit, and stock sent out to an outside party and brought back.
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <optional>
#include <vector>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
using platform::Money;

namespace {

// Which cards a column is written on: the product card only, or both.
enum class Cartoes { Produto, Ambos };

// When a term is written: always; in the quantity part; in the value part; in the quantity part
// only without the value part; in the value part only when the line processes stock already
// moved; in the value part only when the line moves or processes quantities.
enum class Quando { Sempre, Qt, Valor, QtSemValor, ValorProcStock, ValorComQt };

// What a term writes into its column.
enum class Termo { Data, MaisQt, MenosQt, MaisValor, MenosValor, Preco, MaisCusto, MenosCusto };

struct Coluna {
    const char* nome;
    Cartoes cartoes;
    Quando quando;
    Termo termo;
};

using Matriz = std::vector<Coluna>;

constexpr Cartoes P = Cartoes::Produto;
constexpr Cartoes PA = Cartoes::Ambos;

// Each posting's columns. A sale posts its cost of sale at the average cost the card holds
// before this posting recomputes it.
const Matriz MatrizVenda{
    {"DtUltVendProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MenosQt},
    {"AcQtVendProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcVendProduto", PA, Quando::Valor, Termo::MaisValor},
    {"PUVProduto", PA, Quando::Valor, Termo::Preco},
    // Delivered without value: awaits its invoice, which takes it back.
    {"QtPorFactProduto", PA, Quando::QtSemValor, Termo::MaisQt},
    {"QtPorFactProduto", PA, Quando::ValorProcStock, Termo::MenosQt},
    {"ValAcCVProduto", P, Quando::Valor, Termo::MaisCusto},
};

const Matriz MatrizDevolucaoCliente{
    {"DtUltDevCliProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MaisQt},
    {"AcQtVendProduto", PA, Quando::Qt, Termo::MenosQt},
    {"ValAcVendProduto", PA, Quando::Valor, Termo::MenosValor},
    {"AcQtDevCliProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcCVProduto", P, Quando::Valor, Termo::MenosCusto},
};

const Matriz MatrizCompra{
    {"DtUltCompProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MaisQt},
    {"AcQtCompProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcCompProduto", PA, Quando::Valor, Termo::MaisValor},
    // A value-only correction adds its value but is no purchase price.
    {"PUCProduto", PA, Quando::ValorComQt, Termo::Preco},
    // Received without value: left out of the average cost until its valued document.
    {"QtPorValProduto", PA, Quando::QtSemValor, Termo::MaisQt},
    {"QtPorValProduto", PA, Quando::ValorProcStock, Termo::MenosQt},
    {"QtAcCompPMC", P, Quando::Qt, Termo::MaisQt},
    {"ValAcCompPMC", P, Quando::Valor, Termo::MaisValor},
};

const Matriz MatrizDevolucaoFornecedor{
    {"DtUltDevForProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MenosQt},
    {"AcQtCompProduto", PA, Quando::Qt, Termo::MenosQt},
    {"ValAcCompProduto", PA, Quando::Valor, Termo::MenosValor},
    {"QtPorValProduto", PA, Quando::QtSemValor, Termo::MenosQt},
    {"QtPorValProduto", PA, Quando::ValorProcStock, Termo::MaisQt},
    {"AcQtDevForProduto", PA, Quando::Qt, Termo::MaisQt},
    {"QtAcCompPMC", P, Quando::Qt, Termo::MenosQt},
    {"ValAcCompPMC", P, Quando::Valor, Termo::MenosValor},
};

const Matriz MatrizExistenciaInicial{
    {"DtUltExiProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MaisQt},
    {"AcQtExiProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcExiProduto", PA, Quando::Valor, Termo::MaisValor},
    {"PUExiProduto", PA, Quando::Valor, Termo::Preco},
    {"QtAcCompPMC", P, Quando::Qt, Termo::MaisQt},
    {"ValAcCompPMC", P, Quando::Valor, Termo::MaisValor},
};

const Matriz MatrizEntradaInterna{
    {"DtUltInProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MaisQt},
    {"AcQtInProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcInProduto", PA, Quando::Valor, Termo::MaisValor},
    {"PUInProduto", PA, Quando::Valor, Termo::Preco},
    {"QtAcCompPMC", P, Quando::Qt, Termo::MaisQt},
    {"ValAcCompPMC", P, Quando::Valor, Termo::MaisValor},
};

const Matriz MatrizExistenciaRetirada{
    {"DtUltExiProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MenosQt},
    {"AcQtExiProduto", PA, Quando::Qt, Termo::MenosQt},
    {"ValAcExiProduto", PA, Quando::Valor, Termo::MenosValor},
    {"PUExiProduto", P, Quando::Valor, Termo::Preco},
    {"QtAcCompPMC", P, Quando::Qt, Termo::MenosQt},
    {"ValAcCompPMC", P, Quando::Valor, Termo::MenosValor},
};

// Exits accumulate on their own columns, which therefore grow.
const Matriz MatrizSaidaInterna{
    {"DtUltOutProduto", PA, Quando::Sempre, Termo::Data},
    {"QtStockProduto", PA, Quando::Qt, Termo::MenosQt},
    {"AcQtOutProduto", PA, Quando::Qt, Termo::MaisQt},
    {"ValAcOutProduto", PA, Quando::Valor, Termo::MaisValor},
    {"PUOutProduto", PA, Quando::Valor, Termo::Preco},
    {"ValAcCVProduto", P, Quando::Valor, Termo::MaisCusto},
};

QString Ref(const QString& antes, const QString& ref, const QString& depois) { return antes + ref + depois; }

// A card's failure as the stock's error says it: a quantity or an amount that would pass the
// largest value its column holds is named in the program's words (the server's text goes to the
// error log); any other failure keeps its own text.
QString FalhaFichas(const Failure& e, const QString& ref) {
    const QString excesso = Ref(QStringLiteral("Os valores da ficha do produto ["), ref,
                                QStringLiteral("] ultrapassariam o maior valor possível"));
    return KV2004RotinasBase::ValorForaDoAlcance(e, excesso) ? excesso : e.Description;
}

}  // namespace

// The two statements of one posting: their SET terms, their guards and the texts of a refusal.
struct clsMoveStock::FichasLancamento {
    QStringList produto{QStringLiteral("ExportProduto = 0")};
    QStringList armazem;
    // Each product column the statement changes, with the expression of its new value.
    std::vector<std::pair<QString, QString>> novos;
    // The minimum-stock alert of an outgoing posting, written with the product card's statement.
    QString aviso;
    QString guardaProduto;
    QString guardaArmazem;
    QString falhaProduto;
    QString falhaArmazem;

    // Adds the terms of the matrix that apply to this line: parteQt and parteValor say whether
    // the quantity part and the value part are posted.
    void Monta(const Matriz& m, const clsMoveStock& r, bool parteQt, bool parteValor) {
        const QString q = NumeroSQL(Money::fromDouble(r.qt));
        const QString v = NumeroSQL(r.ValorLiq);
        const QString p = NumeroSQL(r.Preco);
        for (const Coluna& c : m) {
            bool escreve = false;
            switch (c.quando) {
            case Quando::Sempre: escreve = true; break;
            case Quando::Qt: escreve = parteQt; break;
            case Quando::Valor: escreve = parteValor; break;
            case Quando::QtSemValor: escreve = parteQt && !parteValor; break;
            case Quando::ValorProcStock: escreve = parteValor && r.ProcStock; break;
            case Quando::ValorComQt: escreve = parteValor && (r.ActQt || r.ProcStock); break;
            }
            if (!escreve) continue;
            const QString col = QString::fromLatin1(c.nome);
            QString t;
            switch (c.termo) {
            case Termo::Data: t = col + QStringLiteral(" = ") + stock::DataTextoSQL(r.DATA); break;
            case Termo::MaisQt: t = QStringLiteral("%1 = %1 + %2").arg(col, q); break;
            case Termo::MenosQt: t = QStringLiteral("%1 = %1 - %2").arg(col, q); break;
            case Termo::MaisValor: t = QStringLiteral("%1 = %1 + %2").arg(col, v); break;
            case Termo::MenosValor: t = QStringLiteral("%1 = %1 - %2").arg(col, v); break;
            case Termo::Preco: t = col + QStringLiteral(" = ") + p; break;
            // The card's own average cost at the moment the statement runs.
            case Termo::MaisCusto: t = QStringLiteral("%1 = %1 + ( %2 * PMCProduto )").arg(col, q); break;
            case Termo::MenosCusto: t = QStringLiteral("%1 = %1 - ( %2 * PMCProduto )").arg(col, q); break;
            }
            produto << t;
            if (c.cartoes == Cartoes::Ambos) armazem << t;
            novos.emplace_back(col, t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed());
        }
    }

    // The product card's statement; with tipoValor (the type the card's amounts are stored in),
    // it also recomputes the average cost from the values the statement leaves, each one as
    // the column will hold it.
    QString SqlProduto(int idProduto, const QString& tipoValor = QString()) const {
        // The alert's insert reads the cards as they are before the update, whether or not the
        // update's guard lets it through.
        const QString alerta = aviso.isEmpty() ? QString() : QStringLiteral("WITH Aviso AS (%1) ").arg(aviso);
        return alerta + UpdateProduto(idProduto, tipoValor);
    }
    // The product card's UPDATE alone, its guards included.
    QString UpdateProduto(int idProduto, const QString& tipoValor) const {
        QStringList termos = produto;
        if (!tipoValor.isEmpty())
            termos << clsMoveStock::TermoPMC([&](const QString& coluna) {
                for (const auto& [c, novo] : novos)
                    if (c.compare(coluna, Qt::CaseInsensitive) == 0) return QStringLiteral("CAST(%1 AS %2)").arg(novo, tipoValor);
                return coluna;
            });
        return QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3")
                            .arg(NomeTabProduto, termos.join(QStringLiteral(", ")), NumeroSQL(idProduto)) +
               guardaProduto;
    }
    QString SqlArmazem(int idProduto, int idArmazem) const {
        return QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                   .arg(NomeTabArmProd, armazem.join(QStringLiteral(", ")), NumeroSQL(idProduto),
                        NumeroSQL(idArmazem)) +
               guardaArmazem;
    }
    // A guard that goes to the warehouse card or to the product card.
    void Guarda(bool noArmazem, const QString& clausula) {
        (noArmazem ? guardaArmazem : guardaProduto) += clausula;
    }
};

QString clsMoveStock::GuardaStockDisponivel() {
    // A line that delivers its own reservation may take the reserved stock.
    return QStringLiteral(" AND ( QtStockProduto - %1 - QtExtProduto ) >= %2").arg(ReservadoSQL(), NumeroSQL(Money::fromDouble(qt)));
}

bool clsMoveStock::GravaFichas(FichasLancamento& f, int opLote, bool devolucaoFornecedor) {
    if (!AdoST_) stock::SemLigacao();
    // The alert goes with the product card's statement where the server runs an insert inside
    // an update; elsewhere it is a statement of its own, before.
    if (!f.aviso.isEmpty() && AdoST_->engine() != platform::Engine::PostgreSQL) {
        try {
            AdoST_->execute(f.aviso);
        } catch (const Failure& e) {
            RegistaErroStock(stock::erros::AvisoStockMinimo, e.Description);
        }
        f.aviso.clear();
    }
    const QString tipoValor = ActValor ? MotorSQL(*AdoST_).TypeDouble : QString();
    if (Adiando_) return AdiaFichas(f, tipoValor, devolucaoFornecedor, opLote);
    if (const std::optional<bool> feito = GravaFichasNumaInstrucao(f, tipoValor)) {
        if (!*feito) return false;
    } else {
        // No row: a guard refused, or the product does not exist; nothing more is written. A
        // line that posts value recomputes the average cost in the same statement.
        if (AdoST_->execute(f.SqlProduto(Produto, tipoValor)) < 1) {
            MsgErro_ = f.falhaProduto;
            return false;
        }
        if (!RegistarMovimentoStock()) return false;
        // A refused warehouse card leaves the product card and the ledger row to the caller's rollback.
        if (FazMovArmazem && AdoST_->execute(f.SqlArmazem(Produto, ArmazemID)) < 1) {
            MsgErro_ = f.falhaArmazem;
            return false;
        }
    }
    if (devolucaoFornecedor && !RegistarDevolucaoFornecedor()) return false;
    // A line that only processes stock an earlier document moved moves no batch of its own.
    if (ActQt && !ProcStock && LoteID != 0) return FazMovimentoLote(opLote);
    return true;
}

std::optional<clsMoveStock::FichasNumaInstrucao> clsMoveStock::MontaFichasNumaInstrucao(const FichasLancamento& f,
                                                                                       const QString& tipoValor) const {
    if (AdoST_->engine() != platform::Engine::PostgreSQL) return std::nullopt;
    FichasNumaInstrucao m;
    // A line that processes an earlier line values that line's row; when the row is not there,
    // a line that processes an order inserts its own, which is left to the steps one by one.
    m.insere = UsaRequisicao() || !FazProc;
    if (!m.insere && ProcEncomenda) return std::nullopt;
    RegistoMovimento mov;
    try {
        mov = MovimentoDaLinha();
    } catch (const Failure&) {
        // Reported by the ledger step, after the product card, as the steps one by one do.
        return std::nullopt;
    }
    m.ficha = QStringLiteral("Ficha");
    m.movimento = QStringLiteral("Mov");
    m.armazem = QStringLiteral("Arm");
    const QString& ficha = m.ficha;
    const QString& movimento = m.movimento;
    const QString& armazem = m.armazem;
    const QString origem = QStringLiteral("Origem");
    // Each step runs only when the one before wrote what it must: the ledger row(s) only after
    // the product card, the warehouse card only after all the ledger rows.
    if (!f.aviso.isEmpty()) m.passos << QStringLiteral("Aviso AS (") + f.aviso + QLatin1Char(')');
    m.passos << QStringLiteral("%1 AS (%2 RETURNING 1)").arg(ficha, f.UpdateProduto(Produto, tipoValor));
    if (m.insere) {
        m.passos << QStringLiteral("%1 AS (%2 RETURNING 1)").arg(movimento, InsercaoMovimento(mov, ficha, m.linhasMov));
    } else {
        m.passos << QStringLiteral("%1 AS (%2)").arg(origem, ConsultaMovimentoOrigem(mov));
        m.passos << QStringLiteral("%1 AS (%2 AND EXISTS (SELECT 1 FROM %3) RETURNING 1)")
                        .arg(movimento, ValorizacaoMovimento(mov, QStringLiteral("(SELECT IdMov FROM %1)").arg(origem)), ficha);
    }
    // The linear units of inserted rows are written after them and before the warehouse card:
    // with them, the warehouse card stays a statement of its own.
    m.comArmazem = FazMovArmazem && !(m.insere && UniLinear);
    if (m.comArmazem)
        m.passos << QStringLiteral("%1 AS (%2 AND (SELECT COUNT(*) FROM %3) = %4 RETURNING 1)")
                        .arg(armazem, f.SqlArmazem(Produto, ArmazemID), movimento, QString::number(m.linhasMov));
    return m;
}

std::optional<bool> clsMoveStock::GravaFichasNumaInstrucao(const FichasLancamento& f, const QString& tipoValor) {
    const std::optional<FichasNumaInstrucao> m = MontaFichasNumaInstrucao(f, tipoValor);
    if (!m) return std::nullopt;
    const bool insere = m->insere;
    const bool comArmazem = m->comArmazem;
    const int linhasMov = m->linhasMov;
    const QString armazem = comArmazem ? QStringLiteral("(SELECT COUNT(*) FROM Arm)") : QStringLiteral("0");
    const QStringList& passos = m->passos;
    std::optional<platform::Record> contagem;
    try {
        // Refused, it is undone alone and the steps one by one run after it.
        platform::UndoneAlone sozinha(*AdoST_);
        // Run once per stock line: the server keeps a plan per shape of it.
        contagem = AdoST_->selectOneByShape(QStringLiteral("WITH %1 SELECT (SELECT COUNT(*) FROM Ficha), (SELECT COUNT(*) FROM Mov), %2, %3")
                                         .arg(passos.join(QStringLiteral(", ")), armazem,
                                              insere ? QStringLiteral("1") : QStringLiteral("(SELECT COUNT(*) FROM Origem)")));
    } catch (const Failure&) {
        // Undone alone: the steps one by one fail, each with its own report, or go through.
        return std::nullopt;
    }
    if (!contagem) return std::nullopt;
    if (contagem->value(0).toLongLong() < 1) {
        MsgErro_ = f.falhaProduto;
        return false;
    }
    if (insere) {
        if (contagem->value(1).toLongLong() != linhasMov) {
            MsgErro_ = FalhaInserirMovimento();
            return false;
        }
        if (UniLinear && !InsereMovUnidadeLinear()) return false;
    } else if (contagem->value(3).toLongLong() == 0) {
        MsgErro_ = FalhaOrigemMovimento();
        return false;
    } else if (contagem->value(1).toLongLong() < 1) {
        MsgErro_ = FalhaValorizarMovimento();
        return false;
    }
    const long long cartaoArmazem = !FazMovArmazem ? 1
                                    : comArmazem   ? contagem->value(2).toLongLong()
                                                   : AdoST_->execute(f.SqlArmazem(Produto, ArmazemID));
    if (cartaoArmazem < 1) {
        // A refused warehouse card leaves the product card and the ledger row to the caller's rollback.
        MsgErro_ = f.falhaArmazem;
        return false;
    }
    return true;
}

bool clsMoveStock::LinhaAdiavel() const {
    if (FazProc || UniLinear || Composto || (QtAssociada > 0 && IdAssociado > 0)) return false;
    switch (TipoMovStock_) {
    case 4: return ControloPVP != 1 && ControloMargem != 1;
    case 6: return true;
    case 2:
    case 5: return TipoEntidade_ == 0;
    default: return false;
    }
}

bool clsMoveStock::AdiaFichas(const FichasLancamento& f, const QString& tipoValor, bool devolucaoFornecedor, int opLote) {
    // The run's lines write their cards, ledger row and batch movement in the statement and
    // nothing after it.
    const bool moveLote = ActQt && !ProcStock && LoteID != 0;
    // Each line's statement is named alike whatever its place in the run, so that the server
    // meets a handful of shapes, one per kind of line.
    const std::optional<FichasNumaInstrucao> m = devolucaoFornecedor ? std::nullopt : MontaFichasNumaInstrucao(f, tipoValor);
    if (!m || !m->insere || m->comArmazem != FazMovArmazem) {
        AdiamentoRecusado_ = true;
        return false;
    }
    // What the line must have written: its product card, its ledger row(s), its warehouse card,
    // then its batch movement, read in that order so that the rows are written in it.
    QString escrita = QStringLiteral("(SELECT COUNT(*) FROM %1) >= 1 AND (SELECT COUNT(*) FROM %2) = %3")
                          .arg(m->ficha, m->movimento, QString::number(m->linhasMov));
    if (m->comArmazem) escrita += QStringLiteral(" AND (SELECT COUNT(*) FROM %1) >= 1").arg(m->armazem);
    QString passos = m->passos.join(QStringLiteral(", "));
    if (moveLote) {
        // An unknown operation or a transfer is left to the batch step.
        const std::optional<LoteNumaInstrucao> lote = MontaLoteNumaInstrucao(opLote);
        if (!lote) {
            AdiamentoRecusado_ = true;
            return false;
        }
        passos += QStringLiteral(", ") + lote->passos.join(QStringLiteral(", "));
        escrita += QStringLiteral(" AND ") + lote->escrita();
        // As the batch step does when it writes.
        OpLotes = static_cast<short>(opLote);
        FazMovArmazem = true;
    }
    // A line that wrote less than it must (a guard refused it) stops its statement by a division
    // by zero, and the run is undone with it. The test reads the line's steps in order, so its
    // ledger rows are numbered in line order.
    FichasAdiadas_.push_back(QStringLiteral("WITH %1 SELECT 1 / (CASE WHEN %2 THEN 1 ELSE 0 END)").arg(passos, escrita));
    return true;
}

bool clsMoveStock::EscreveFichasAdiadas() {
    if (FichasAdiadas_.empty()) return true;
    try {
        // The lines' statements in line order, in one message: a refusal in any of them undoes
        // everything the run wrote.
        AdoST_->executeByShapes(FichasAdiadas_);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

bool clsMoveStock::LancaVenda() {
    try {
        const bool parteQt = ActQt && !ProcStock;
        FichasLancamento f;
        f.Monta(MatrizVenda, *this, parteQt, ActValor);
        if (parteQt && !ExistenciaNegativa()) f.Guarda(GuardaNoArmazem(), GuardaStockDisponivel());
        f.falhaProduto = Ref(QStringLiteral("Quantidade em armazem do produto ["), RefProduto,
                             QStringLiteral("] não é suficiente."));
        f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto ["), RefProduto,
                             QStringLiteral("] não é suficiente."));
        // The price check's refusal carries the sale's own text; the alert is written before
        // it, whatever it says.
        if (ControloPVP == 1 || ControloMargem == 1) {
            AvisoStockMinimo();
            if (!ValidaPvpMargem()) return false;
        } else {
            f.aviso = SqlAvisoStockMinimo();
        }
        return GravaFichas(f, 1);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaVenda, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaDevolucaoCliente() {
    try {
        const bool parteQt = ActQt && !ProcStock;
        FichasLancamento f;
        f.Monta(MatrizDevolucaoCliente, *this, parteQt, ActValor);
        // What is returned cannot exceed what was sold, unless the product keeps no stock.
        if (GereStock && parteQt && !ExistenciaNegativa())
            f.Guarda(GuardaNoArmazem(), QStringLiteral(" AND AcQtVendProduto >= ") + NumeroSQL(Money::fromDouble(qt)));
        if (GereStock && ActValor)
            f.Guarda(GuardaNoArmazem(),
                     QStringLiteral(" AND ValAcVendProduto >= ") + NumeroSQL(ValorLiq));
        f.falhaProduto = Ref(QStringLiteral("Acumulados de Vendas inferiores aos da devolução de ["), RefProduto,
                             QStringLiteral("]"));
        f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Acumulados de Vendas inferiores aos da devolução de ["),
                             RefProduto, QStringLiteral("]"));
        return GravaFichas(f, 2);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaDevolucaoCliente, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaCompra() {
    try {
        // A refused purchase condition leaves everything as it was.
        if (ControloCompra != 0 && !ValidaCondicaoCompra()) return false;
        FichasLancamento f;
        f.Monta(MatrizCompra, *this, ActQt && !ProcStock, ActValor);
        f.falhaProduto = Ref(QStringLiteral("Falha na actualização da ficha do produto ["), RefProduto, QStringLiteral("]"));
        f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da Ficha de armazem do Produto ["),
                             RefProduto, QStringLiteral("]"));
        if (!RegistarCompraFornecedor()) return false;
        return GravaFichas(f, 4);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaCompra, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaDevolucaoFornecedor() {
    try {
        const bool parteQt = ActQt && !ProcStock;
        FichasLancamento f;
        f.Monta(MatrizDevolucaoFornecedor, *this, parteQt, ActValor);
        const QString q = NumeroSQL(Money::fromDouble(qt));
        // What goes back must be in stock (external stock excepted) and within what fed the
        // average cost, in quantity and in value.
        if (GereStock && parteQt && !ExistenciaNegativa()) {
            const QString emStock = QStringLiteral(" AND ( QtStockProduto - QtExtProduto ) >= ") + q;
            if (TemArmazens) f.guardaArmazem += emStock;
            f.guardaProduto += QStringLiteral(" AND ( QtAcCompPMC + QtAcIniPMC ) >= ") + q + emStock;
        }
        f.aviso = SqlAvisoStockMinimo();
        if (GereStock && ActValor)
            f.guardaProduto +=
                QStringLiteral(" AND ( ValAcCompPMC + ValAcIniPMC ) >= ") + NumeroSQL(ValorLiq);
        f.falhaProduto = Ref(QStringLiteral("[P]:ACUMULADOS DE QUANTIDADE OU VALOR SÃO INFERIORES À DEVOLUÇÃO EM ["),
                             RefProduto, QStringLiteral("]"));
        f.falhaArmazem = Ref(QStringLiteral("[P/A]:NÃO EXISTE NO ARMAZEM A QT. A DEVOLVER ["), RefProduto,
                             QStringLiteral("]"));
        return GravaFichas(f, 5, true);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaDevolucaoFornecedor, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaEntradaInterna() {
    try {
        FichasLancamento f;
        // A type of initial existence that moves neither quantities nor values moves both.
        if (ActExi && !ActQt && !ActValor) ActQt = ActValor = true;
        // A line made from a line that already moved the goods completes that line's ledger
        // row with its value and moves no quantity again: the cards follow the ledger.
        const bool parteQt = ActQt && !ProcStock;
        if (ActExi) {
            f.Monta(MatrizExistenciaInicial, *this, parteQt, ActValor);
            f.falhaProduto = Ref(QStringLiteral("Falha na actualização exstencial Inicial do produto ["), RefProduto,
                                 QStringLiteral("]"));
            f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização existencial Inicial do produto ["),
                                 RefProduto, QStringLiteral("]"));
        } else {
            f.Monta(MatrizEntradaInterna, *this, parteQt, ActValor);
            f.falhaProduto = Ref(QStringLiteral("Falha na actualização da ficha do produto ["), RefProduto,
                                 QStringLiteral("]"));
            f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto ["),
                                 RefProduto, QStringLiteral("]"));
        }
        return GravaFichas(f, 7);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaEntradaInterna, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaSaidaInterna() {
    try {
        FichasLancamento f;
        if (ActExi && !ActQt && !ActValor) ActQt = ActValor = true;
        // As the internal entry: a line whose source moved the goods moves no quantity again.
        const bool parteQt = ActQt && !ProcStock;
        if (ActExi) {
            f.Monta(MatrizExistenciaRetirada, *this, parteQt, ActValor);
            f.falhaProduto = Ref(QStringLiteral("Falha na actualização exstencial Inicial do produto ["), RefProduto,
                                 QStringLiteral("]"));
            f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização existencial Inicial do produto ["),
                                 RefProduto, QStringLiteral("]"));
        } else {
            f.Monta(MatrizSaidaInterna, *this, parteQt, ActValor);
            f.falhaProduto = Ref(QStringLiteral("Quantidade em armazem do produto ["), RefProduto,
                                 QStringLiteral("] não é suficiente."));
            f.falhaArmazem = Ref(QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto ["), RefProduto,
                                 QStringLiteral("] não é suficiente."));
        }
        // Tested also when the type moves values only: the exit still needs the stock. A line
        // whose source already took the goods out needs nothing more of the stock.
        if (!ProcStock && !ExistenciaNegativa()) f.Guarda(GuardaNoArmazem(), GuardaStockDisponivel());
        f.aviso = SqlAvisoStockMinimo();
        return GravaFichas(f, 6);
    } catch (const Failure& e) {
        RegistaErroStock(stock::erros::LancaSaidaInterna, FalhaFichas(e, RefProduto));
        return false;
    }
}

bool clsMoveStock::LancaSaidaExterna() { return MoveStockExterno(Anular, stock::erros::LancaSaidaExterna); }

bool clsMoveStock::LancaEntradaExterna() { return MoveStockExterno(!Anular, stock::erros::LancaEntradaExterna); }

bool clsMoveStock::MoveStockExterno(bool diminui, short erro) {
    try {
        if (!AdoST_) stock::SemLigacao();
        // Stock out at a party stays in stock but is no longer available; no more can come back
        // than is out.
        const QString q = NumeroSQL(Money::fromDouble(qt));
        const QString termo = QStringLiteral("QtExtProduto = QtExtProduto %1 %2").arg(diminui ? QStringLiteral("-") : QStringLiteral("+"), q);
        const QString guarda = diminui ? QStringLiteral(" AND QtExtProduto >= ") + q : QString();
        const QString produto = QStringLiteral("UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3")
                                    .arg(NomeTabProduto, termo, NumeroSQL(Produto)) +
                                guarda;
        if (AdoST_->execute(produto) < 1) {
            MsgErro_ = Ref(QStringLiteral("Não foi encontrado o produto ou Quantidade Inválida do produto ["), RefProduto,
                           QStringLiteral("]"));
            return false;
        }
        if (!FazMovArmazem) return true;
        const QString armazem = QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                                    .arg(NomeTabArmProd, termo, NumeroSQL(Produto), NumeroSQL(ArmazemID)) +
                                guarda;
        if (AdoST_->execute(armazem) < 1) {
            MsgErro_ = Ref(QStringLiteral("PRODUTO/ARMAZEM - Não foi encontrado o produto ou Quantidade Inválida do produto ["),
                           RefProduto, QStringLiteral("]"));
            return false;
        }
        return true;
    } catch (const Failure& e) {
        RegistaErroStock(erro, FalhaFichas(e, RefProduto));
        return false;
    }
}

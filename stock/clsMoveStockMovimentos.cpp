// The stock ledger: the row of each stock movement in table Movimento, written when a line moves
// stock, and valued later by the line that processes it when the first line moved quantity only.
#include "stock/clsMoveStock.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;
using platform::Money;
using stock::DataTextoSQL;
using stock::SemLigacao;

namespace {

QString ColunasMovimento() {
    return QStringLiteral("IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, "
                          "QtInMov, QtOutMov, PvPMov, ValInMov, ValOutMov, IdDocQtMov, IdDocValMov, "
                          "IdLinDocQtMov, IdLinDocValMov, CustoVendaMov, IntCTBMov, ControloUser, ControloData, "
                          "Registo, ActCVMov, ProcMov, IdArmazemMov, PCOpMov, IdProdPaiMov, IdLote");
}

QString ValoresMovimento(const RegistoMovimento& m) {
    QStringList v;
    v << NumeroSQL(m.IdProduto) << NumeroSQL(m.TipoEntMov) << NumeroSQL(m.IdEntidade) << DataTextoSQL(m.DataMov)
      << NumeroSQL(m.TipoOpMov) << NumeroSQL(m.QtInMov) << NumeroSQL(m.QtOutMov) << NumeroSQL(m.PvPMov)
      << NumeroSQL(m.ValInMov) << NumeroSQL(m.ValOutMov) << NumeroSQL(m.IdDocQtMov) << NumeroSQL(m.IdDocValMov)
      << NumeroSQL(m.IdLinDocQtMov) << NumeroSQL(m.IdLinDocValMov) << NumeroSQL(m.CustoVendaMov)
      << NumeroSQL(m.IntCTBMov) << TextoSQL(m.ControloUser) << DataTextoSQL(m.ControloData)
      << DataTextoSQL(m.Registo) << QStringLiteral("0") << QStringLiteral("0") << NumeroSQL(m.IdArmazemMov)
      << NumeroSQL(m.PCOpMov) << NumeroSQL(m.IdProdPaiMov) << NumeroSQL(m.IdLote);
    return v.join(QStringLiteral(", "));
}

QString InsertMovimento(const RegistoMovimento& m) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(NomeTabMovimento, ColunasMovimento(), ValoresMovimento(m));
}

// The mirror row of a transfer between warehouses: the entry into the destination warehouse.
RegistoMovimento Espelho(const RegistoMovimento& mov) {
    RegistoMovimento espelho = mov;
    std::swap(espelho.IdEntidade, espelho.IdArmazemMov);
    std::swap(espelho.QtInMov, espelho.QtOutMov);
    std::swap(espelho.ValInMov, espelho.ValOutMov);
    return espelho;
}

}  // namespace

// The average cost times the quantity, formed exactly and rounded once to four decimals.
Money clsMoveStock::CustoVenda() const { return PMCVenda.multiply(qt, platform::Rounding::HalfEven); }

RegistoMovimento clsMoveStock::MovimentoDaLinha() const {
    const QString hoje = platform::today().toString(QStringLiteral("yyyy-MM-dd"));
    RegistoMovimento m;
    m.PCOpMov = OperacaoComposto;
    m.IdProdPaiMov = ProdutoPai;
    m.ControloUser = UserFact().CODIGO;
    m.ControloData = hoje;
    m.Registo = hoje;
    m.IdProduto = Produto;
    m.TipoEntMov = TipoEntidade_;
    m.IdEntidade = Entidade;
    m.DataMov = DATA;
    m.TipoOpMov = static_cast<short>(TipoMovStock_);
    m.IntCTBMov = 0;
    m.IdLote = LoteID;
    if (ArmazemID > 0) m.IdArmazemMov = ArmazemID;

    // Which side a kind writes and with what sign: entries on the "in" side, exits on the
    // "out" side, and a return negative on the side of the movement it reverses.
    enum class Lado { Nenhum, Entrada, Saida };
    Lado lado = Lado::Nenhum;
    int sinal = 1;
    bool custo = false;  // the row carries the cost of sale (with the same sign)
    switch (TipoMovStock_) {
    case 1:  // purchase
    case 2:  // internal entry or initial existence
        lado = Lado::Entrada;
        if (ActExi) m.TipoOpMov = 0;
        break;
    case 3:  // return to a supplier
        lado = Lado::Entrada;
        sinal = -1;
        break;
    case 4:  // sale
        lado = Lado::Saida;
        custo = true;
        break;
    case 5:
        if (ActExi) {  // the initial existence taken back out
            lado = Lado::Entrada;
            sinal = -1;
            m.TipoOpMov = 0;
        } else {  // internal exit
            lado = Lado::Saida;
            custo = true;
        }
        break;
    case 6:  // return from a customer
        lado = Lado::Saida;
        sinal = -1;
        custo = true;
        break;
    case 9:  // transfer between warehouses
        lado = Lado::Saida;
        break;
    default: break;
    }

    // The references follow the document type's flags whatever the kind, so that the undo
    // of the line finds every row the line wrote.
    if (ActQt) {
        m.IdDocQtMov = DocActual;
        m.IdLinDocQtMov = LinActual;
        const Money q = Money::fromDouble(qt);
        if (lado == Lado::Entrada) m.QtInMov = sinal < 0 ? -q : q;
        if (lado == Lado::Saida) m.QtOutMov = sinal < 0 ? -q : q;
        if (custo) m.CustoVendaMov = sinal < 0 ? -CustoVenda() : CustoVenda();
    }
    if (ActValor) {
        m.IdDocValMov = DocActual;
        m.IdLinDocValMov = LinActual;
        const Money v = ValorLiq;
        if (lado == Lado::Entrada) m.ValInMov = sinal < 0 ? -v : v;
        if (lado == Lado::Saida) m.ValOutMov = sinal < 0 ? -v : v;
    }
    if (ActQt && ActValor) m.PvPMov = Preco;

    return m;
}

bool clsMoveStock::RegistarMovimentoStock() {
    try {
        const RegistoMovimento m = MovimentoDaLinha();
        // A requisition or service type always writes its own row; otherwise a line that
        // processes an earlier line completes that line's row.
        if (UsaRequisicao() || !FazProc) return InserirMovimento(m);
        return ValorizarMovimentoOrigem(m);
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RegistarMovimentoStock, f.Description);
        return false;
    }
}

QString clsMoveStock::FalhaInserirMovimento() const {
    return QStringLiteral("(I31)-Falha ao adiccionar um novo movimento à Referência [") + RefProduto + QStringLiteral("]");
}

QString clsMoveStock::InsercaoMovimento(const RegistoMovimento& mov, const QString& origem, int& linhas) const {
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4").arg(NomeTabMovimento, ColunasMovimento(), ValoresMovimento(mov), origem);
    linhas = 1;
    if (mov.TipoEntMov == 3) {
        sql += QStringLiteral(" UNION ALL SELECT %1 FROM %2").arg(ValoresMovimento(Espelho(mov)), origem);
        linhas = 2;
    }
    return sql;
}

bool clsMoveStock::InserirMovimento(const RegistoMovimento& mov) {
    try {
        if (!AdoST_) SemLigacao();
        const QString falha = FalhaInserirMovimento();
        if (AdoST_->execute(InsertMovimento(mov)) != 1) {
            MsgErro_ = falha;
            return false;
        }
        if (mov.TipoEntMov == 3) {
            // A transfer between warehouses: the first row is the exit from the source warehouse,
            // the mirror row the entry into the destination.
            if (AdoST_->execute(InsertMovimento(Espelho(mov))) != 1) {
                MsgErro_ = falha;
                return false;
            }
        }
        if (UniLinear) return InsereMovUnidadeLinear();
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::InserirMovimento, f.Description);
        return false;
    }
}

bool clsMoveStock::ValorizarMovimentoOrigem(const RegistoMovimento& mov) {
    try {
        // The row with which the source line moved the quantity, in the same warehouse, for the
        // same product and entity, and not valued yet.
        const auto linhas =
            cmdMovimentoPorValorizar_.Executar({LinProc, mov.IdArmazemMov, mov.IdProduto, mov.IdEntidade});
        if (linhas.empty()) {
            // An order wrote no ledger row: the line writes its own.
            if (ProcEncomenda) return InserirMovimento(mov);
            MsgErro_ = FalhaOrigemMovimento();
            return false;
        }
        const int idMov = doctypes::LeitorRegisto(linhas.front()).Longo(QStringLiteral("IdMov"));
        return ActualizarValorMovimento(idMov, mov);
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::ValorizarMovimentoOrigem, f.Description);
        return false;
    }
}

QString clsMoveStock::ValorizacaoMovimento(const RegistoMovimento& mov, const QString& idMov) const {
    const Money unitario = qt != 0 ? ValorLiq.divide(qt, platform::Rounding::HalfEven) : Money();
    // The row's cost of sale was written by the line that moved the quantity; a line that
    // posts the value clears it.
    const Money custo = ActValor ? Money() : mov.CustoVendaMov;
    // Guarded by the value columns, so that a row is valued once.
    return QStringLiteral(" UPDATE %1 SET ValInMov = %2, ValOutMov = %3, IdDocValMov = %4, "
                          "IdLinDocValMov = %5, PVPMov = %6, CustoVendaMov = %7 "
                          " WHERE IdMov = %8 AND ValInMov = 0 AND ValOutMov = 0 ")
        .arg(NomeTabMovimento, NumeroSQL(mov.ValInMov), NumeroSQL(mov.ValOutMov), NumeroSQL(mov.IdDocValMov),
             NumeroSQL(mov.IdLinDocValMov), NumeroSQL(unitario), NumeroSQL(custo), idMov);
}

QString clsMoveStock::FalhaValorizarMovimento() const {
    return QStringLiteral("Falha no processamento do movimento de stock do produto: ") + RefProduto;
}

QString clsMoveStock::FalhaOrigemMovimento() {
    return QStringLiteral("Movimento a processar não foi encontrado ") + QChar(13) + QStringLiteral("Ou Entidade não é a mesma");
}

QString clsMoveStock::ConsultaMovimentoOrigem(const RegistoMovimento& mov) const {
    // The same row ValorizarMovimentoOrigem's lookup takes first. The statement runs by its
    // shape, its numbers as parameters: "IdLinDocValMov = 0" would let the server's one plan read
    // the index of the rows' valuing line, where 0 holds every row still waiting for its value
    // (each delivery note not yet invoiced), and intersect it with the line's rows, on every
    // line that values a delivery note's row, slower the more notes the company has. Written as
    // an expression it is a filter on the line's own rows, found by their index.
    return QStringLiteral("SELECT IdMov FROM %1 WHERE IdLinDocQtMov = %2 AND IdArmazemMov = %3 AND IdProduto = %4 "
                          "AND IdLinDocValMov + 0 = 0 AND IdEntidade = %5 ORDER BY IdLinDocQtMov, IdMov LIMIT 1")
        .arg(NomeTabMovimento, NumeroSQL(LinProc), NumeroSQL(mov.IdArmazemMov), NumeroSQL(mov.IdProduto),
             NumeroSQL(mov.IdEntidade));
}

bool clsMoveStock::ActualizarValorMovimento(int IdMov, const RegistoMovimento& mov) {
    try {
        if (!AdoST_) SemLigacao();
        if (AdoST_->execute(ValorizacaoMovimento(mov, NumeroSQL(IdMov))) >= 1) return true;
        MsgErro_ = FalhaValorizarMovimento();
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::ActualizarValorMovimento, f.Description);
        return false;
    }
}

// The stock movement record's order postings (what is on order and reserved, and the order row
// that follows the line until later documents process it) and the records of the service
// circuit: requisitions, stock out for a service and back in from it.
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;

namespace {

// A null connection becomes a Failure here. The posting methods call this inside their try block,
// so a record without a connection ends in their catch: the error is registered under the method's
// own number and the method returns false instead of dereferencing null.
platform::Connection& Ligacao(platform::Connection* cn) {
    if (!cn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *cn;
}

// The order's date for a date column; NULL when the record has none (a date column cannot
// hold '').
QString DataSQLEncomenda(const QString& data) {
    // A text of blanks counts as no date. The result is a finished SQL term, already quoted or the
    // bare word NULL, so callers must place it in the statement without quotes of their own.
    return data.trimmed().isEmpty() ? QStringLiteral("NULL") : TextoSQL(data.trimmed());
}

// Kinds of MovimentoEnc rows.
constexpr short EncInterna = 0;
// These numbers are stored in TipoMovEnc, so renumbering them would no longer match the rows
// already written. LancaEncomendaComReserva also compares against this one to tell a client's
// order from an internal one.
constexpr short EncCliente = 1;
constexpr short EncFornecedor = 2;

}  // namespace

// ---- Orders ----------------------------------------------------------------------------------

namespace {

// The order's statements on the product card and the warehouse card, with the columns each
// order kind moves.
struct FichasEncomenda {
    // Only the product card's statement also sets ExportProduto to 0; the warehouse card's has no
    // such term.
    QString produto;
    QString armazem;

    // The same SET terms go into both statements, so a column named in colunas must exist under
    // that name on both tables. Nothing is executed here: the warehouse text is built even when
    // the line moves no warehouse, and the caller decides whether to run it.
    FichasEncomenda(const QString& colunas, int idProduto, int idArmazem) {
        produto = QStringLiteral(" UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3")
                      .arg(NomeTabProduto, colunas, NumeroSQL(idProduto));
        armazem = QStringLiteral(" UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                      .arg(NomeTabArmProd, colunas, NumeroSQL(idProduto), NumeroSQL(idArmazem));
    }
};

// The row starts with nothing processed (QtProcMovEnc 0). The quantity goes through
// Money::fromDouble just as in the cards' terms, so that the row and the cards carry the same
// rounded figure.
QString InsertMovimentoEnc(int linha, int produto, double qt, short tipo, int entidade) {
    return QStringLiteral("INSERT INTO MovimentoEnc ( IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, TipoMovEnc, "
                          "IdEntidade )  VALUES ( %1, %2, %3, 0, %4, %5 )")
        .arg(NumeroSQL(linha), NumeroSQL(produto), NumeroSQL(platform::Money::fromDouble(qt)), NumeroSQL(static_cast<int>(tipo)),
             NumeroSQL(entidade));
}

}  // namespace

// The writes run in a fixed order: product card, supplier's record, warehouse card, order row. The
// first that fails ends the method with false, and what was written before it is not undone here,
// so the caller must roll back on false.
bool clsMoveStock::LancaEncomendaFornecedor() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        // A refused purchase condition leaves everything as it was.
        if (ControloCompra != 0 && !ValidaCondicaoCompra()) return false;

        // The sum is done by the server on the stored value: with 10 on order and qt 4 the column
        // becomes 14, with no earlier read to go stale. A record without a date overwrites the
        // last order date with NULL.
        const FichasEncomenda fichas(QStringLiteral("AcQtEncForproduto = AcQtEncForproduto + %1, DtUltEncForProduto = %2")
                                         .arg(NumeroSQL(platform::Money::fromDouble(qt)), DataSQLEncomenda(DATA)),
                                     Produto, ArmazemID);
        // The key is the product alone, so zero rows means that the product has no card.
        if (cn.execute(fichas.produto) != 1) {
            MsgErro_ = QStringLiteral("Falha na actualização da ficha do produto [") + RefProduto + QStringLiteral("]");
            return false;
        }
        // A refusal here is passed on as it stands; this method adds no text to MsgErro_ for it.
        if (!RegistarEncomendaFornecedor()) return false;
        // The order of the test matters: without a warehouse movement the statement is not run at
        // all, so a product with no warehouse card is not refused. With one, the card of this
        // product and warehouse must already exist, as an UPDATE creates none.
        if (FazMovArmazem && cn.execute(fichas.armazem) != 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [") + RefProduto +
                       QStringLiteral("]");
            return false;
        }
        // The order row is tied to the document line by LinActual, so the line must have its id
        // before the posting is called.
        if (cn.execute(InsertMovimentoEnc(LinActual, Produto, qt, EncFornecedor, Entidade)) != 1) {
            MsgErro_ = QStringLiteral("Falha ao inserir registo de encomenda do produto [") + RefProduto + QStringLiteral("]");
            return false;
        }
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::LancaEncomendaFornecedor, f.Description);
        return false;
    }
}

bool clsMoveStock::LancaEncomendaCliente() { return LancaEncomendaComReserva(EncCliente); }

bool clsMoveStock::LancaEncomendaInterna() { return LancaEncomendaComReserva(EncInterna); }

// The body shared by client and internal orders. A tipoEnc other than EncCliente takes the
// internal path for the columns, the reservation kind and the error number, while the value itself
// is stored in the order row.
bool clsMoveStock::LancaEncomendaComReserva(short tipoEnc) {
    // Set outside the try because the catch needs it too, to choose the error number.
    const bool cliente = tipoEnc == EncCliente;
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        // A reservation is kept per warehouse: with warehouses, the line must name one.
        if (Reserva && TemArmazens && ArmazemID < 1) {
            // This refusal comes before the first write, so it leaves nothing to roll back.
            MsgErro_ = QStringLiteral("Para Efectuar RESERVAS é obrigatório indicar o Armazem. ") + QChar(13) +
                       QStringLiteral("Situação Detectada na Linha Nº ") + QString::number(Linha) +
                       QStringLiteral(" do Documento ");
            return false;
        }
        // One text serves both the ordered and the reserved terms, so the two columns grow by
        // exactly the same amount.
        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        // Only a client's order records the date of the last order; the internal order changes its
        // accumulated quantity alone.
        QString colunas = cliente ? QStringLiteral("AcQtEncCliproduto = AcQtEncCliproduto + %1, DtUltEncCliProduto = %2")
                                        .arg(q, DataSQLEncomenda(DATA))
                                  : QStringLiteral("AcQtEncIntProduto = AcQtEncIntProduto + %1").arg(q);
        // The reservation row is written before the cards; a later failure leaves it to the
        // caller's rollback.
        if (Reserva) {
            // Appended to the shared terms, so one UPDATE moves both figures on each card: with qt
            // 5, the ordered and the reserved quantity both rise by 5.
            colunas += QStringLiteral(", QtResProduto = QtResProduto + ") + q;
            if (!AdicionaReserva(qt, DataEntregaEnc, cliente ? ReservaCliente : ReservaInterna)) return false;
        }
        // The price and margin test applies to client orders only. It comes after the reservation,
        // so its refusal also counts on the caller's rollback.
        if (cliente && (ControloPVP == 1 || ControloMargem == 1) && !ValidaPvpMargem()) return false;

        // Built only now because the constructor copies the terms into its texts: a reservation
        // term added later would never reach the cards.
        const FichasEncomenda fichas(colunas, Produto, ArmazemID);
        if (cn.execute(fichas.produto) != 1) {
            MsgErro_ = QStringLiteral("Falha na actualização da ficha do produto [") + RefProduto + QStringLiteral("]");
            return false;
        }
        if (FazMovArmazem && cn.execute(fichas.armazem) != 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [") + RefProduto +
                       QStringLiteral("]");
            return false;
        }
        if (cn.execute(InsertMovimentoEnc(LinActual, Produto, qt, tipoEnc, Entidade)) != 1) {
            MsgErro_ = QStringLiteral("Falha ao inserir registo de encomenda do produto [") + RefProduto + QStringLiteral("]");
            return false;
        }
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(cliente ? stock::erros::LancaEncomendaCliente : stock::erros::LancaEncomendaInterna,
                         f.Description);
        return false;
    }
}

// ---- Requisition and service records ----------------------------------------------------------

namespace {

// One record of the service circuit: its table, the columns of its quantity, processed quantity
// and state (none for the in-from-service record), and the texts of its failures.
struct RegistoServico {
    // Table and column names are read with fromLatin1, the failure texts with fromUtf8 because
    // they hold accented letters.
    const char* tabela;
    bool temOrigem;  // carries IdLinhaProc, the line it processes
    const char* colQt;
    // Null together with colEstado: InsertServico tests only this one before it uses both, so a
    // record must have both columns or neither.
    const char* colProc;
    const char* colEstado;
    const char* falhaInsere;
    const char* falhaRemove;
    const char* falhaProcessa;
};

// The initialisers are positional and nearly all of one type, so a swapped or inserted field would
// still compile and put a name in the wrong place.
const RegistoServico ServicoREQ{"ProcessoREQ",
                                false,
                                "QtReq",
                                "QtProcReq",
                                "EstadoReq",
                                "Falha ao inserir registo da requisição do produto [",
                                "Falha ao remover da requisição o produto [",
                                "Falha ao actualizar processamento da requisição do produto ["};
// The middle of the circuit: it names the line it processes through IdLinhaProc, and is itself
// processed later, hence the processed and state columns.
const RegistoServico ServicoOUT{"ProcessoOUT",
                                  true,
                                  "QtOut",
                                  "QtProcOut",
                                  "EstadoOut",
                                  "Falha ao inserir registo da saida para serviço do produto [",
                                  "Falha ao remover da saida para serviço o produto [",
                                  "Falha ao actualizar processamento da saida para serviço do produto ["};
// The end of the circuit: no later line processes it. RegistarProcessamentoRequisicao must not be
// pointed at this record, as its null names would give a statement without columns.
const RegistoServico ServicoIN{"ProcessoIN",
                                    true,
                                    "QtIN",
                                    nullptr,
                                    nullptr,
                                    "Falha ao inserir entrada de serviço do produto [",
                                    "Falha ao remover da entrada de serviço o produto [",
                                    nullptr};

QString InsertServico(const RegistoServico& r, int linha, int origem, int produto, double qt,
                      const platform::Connection& cn) {
    // Two parallel lists: each column added must have its value added at the same position, or the
    // values land in the wrong columns.
    QStringList colunas{QStringLiteral("IdLinhaDoc")};
    QStringList valores{NumeroSQL(linha)};
    // For a requisition origem is ignored, although the caller passes LinProc all the same.
    if (r.temOrigem) {
        colunas << QStringLiteral("IdLinhaProc");
        valores << NumeroSQL(origem);
    }
    colunas << QStringLiteral("IdProduto") << QString::fromLatin1(r.colQt);
    valores << NumeroSQL(produto) << NumeroSQL(platform::Money::fromDouble(qt));
    // A new record starts with 0 processed and state 0. RegistarProcessamentoRequisicao moves the
    // state to 1 at the first processing and to 2 when the whole quantity is processed.
    if (r.colProc) {
        colunas << QString::fromLatin1(r.colProc) << QString::fromLatin1(r.colEstado);
        valores << QStringLiteral("0") << QStringLiteral("0");
    }
    // The control dates are the database server's, so that every post records the same day.
    const QString hoje = MotorSQL(cn).DataServidor();
    colunas << QStringLiteral("Registo") << QStringLiteral("ControloData") << QStringLiteral("ControloUser");
    valores << hoje << hoje << stock::UtilizadorSQL();
    return QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3 )")
        .arg(QString::fromLatin1(r.tabela), colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

}  // namespace

bool clsMoveStock::InsereProcessoREQ() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        if (cn.execute(InsertServico(ServicoREQ, LinActual, LinProc, Produto, qt, cn)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoREQ.falhaInsere) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::InsereProcessoREQ, f.Description);
        return false;
    }
}

// Writes only the new record. The processed quantity of the line it comes from is moved
// separately, by RegistarProcessamentoRequisicao.
bool clsMoveStock::InsereProcessoOUT() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        if (cn.execute(InsertServico(ServicoOUT, LinActual, LinProc, Produto, qt, cn)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoOUT.falhaInsere) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::InsereProcessoOUT, f.Description);
        return false;
    }
}

bool clsMoveStock::InsereProcessoIN() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        if (cn.execute(InsertServico(ServicoIN, LinActual, LinProc, Produto, qt, cn)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoIN.falhaInsere) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::InsereProcessoIN, f.Description);
        return false;
    }
}

namespace {

// Matches on line and product together, so a line whose product no longer agrees with the record
// deletes nothing and the caller reports it.
QString DeleteServico(const RegistoServico& r, int linha, int produto) {
    return QStringLiteral("DELETE FROM %1 WHERE IdLinhaDoc = %2 AND IdProduto = %3")
        .arg(QString::fromLatin1(r.tabela), NumeroSQL(linha), NumeroSQL(produto));
}

}  // namespace

bool clsMoveStock::RemoveProcessoREQ() {
    try {
        // Exactly one: a missing record, or a second one for the same line, is a fault the undo
        // must not pass over.
        if (Ligacao(AdoST_).execute(DeleteServico(ServicoREQ, LinActual, Produto)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoREQ.falhaRemove) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RemoveProcessoREQ, f.Description);
        return false;
    }
}

// Requires exactly one deleted row, for the same reason as the requisition's removal.
bool clsMoveStock::RemoveProcessoOUT() {
    try {
        if (Ligacao(AdoST_).execute(DeleteServico(ServicoOUT, LinActual, Produto)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoOUT.falhaRemove) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RemoveProcessoOUT, f.Description);
        return false;
    }
}

bool clsMoveStock::RemoveProcessoIN() {
    try {
        if (Ligacao(AdoST_).execute(DeleteServico(ServicoIN, LinActual, Produto)) == 1) return true;
        MsgErro_ = QString::fromUtf8(ServicoIN.falhaRemove) + RefProduto + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RemoveProcessoIN, f.Description);
        return false;
    }
}

bool clsMoveStock::RegistarProcessamentoRequisicao() {
    // An out-for-service line processes a requisition; a purchase or an in-from-service line
    // processes an out-for-service line. No other kind takes part in the circuit.
    const RegistoServico* r = nullptr;
    // The movement type of the current line selects the record of the earlier line, one step back
    // in the circuit, not its own.
    if (TipoMovStock_ == 14) r = &ServicoREQ;
    else if (TipoMovStock_ == 1 || TipoMovStock_ == 15) r = &ServicoOUT;
    // Refused before the connection is touched, so an invalid sequence writes nothing.
    if (!r) {
        MsgErro_ = QStringLiteral("Processamento de requisição: Sequência Inválida!");
        return false;
    }
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        // The key is LinProc, the line being processed, and not LinActual; both updates below use
        // it.
        const QString chave = QStringLiteral(" WHERE IdLinhaDoc = %1 AND IdProduto = %2 ").arg(NumeroSQL(LinProc), NumeroSQL(Produto));
        const QString tabela = QString::fromLatin1(r->tabela);
        const QString colQt = QString::fromLatin1(r->colQt);
        const QString colProc = QString::fromLatin1(r->colProc);
        const QString colEstado = QString::fromLatin1(r->colEstado);
        // Only while the record has that much left and is not closed: exactly one row.
        const long long n = cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 + %3 , %4 = 1 ").arg(tabela, colProc, q, colEstado) +
                                       chave +
                                       QStringLiteral(" AND %1 >= ( %2 + %3 )  AND %4 <= 1 ").arg(colQt, colProc, q, colEstado));
        // The limit is tested inside the UPDATE itself, so there is no gap between checking and
        // writing. With quantity 10 and 4 processed, qt 6 passes (10 >= 10) and qt 7 matches no
        // row (10 >= 11 is false). Zero rows also means that no record exists for that line and
        // product, or that its state is already 2.
        if (n != 1) {
            MsgErro_ = QString::fromUtf8(r->falhaProcessa) + RefProduto + QStringLiteral("]");
            return false;
        }
        // Must follow the first update, since it compares the processed quantity that update left:
        // 4 + 6 of 10 sets state 2, 4 + 3 leaves it at 1. The row count is not tested because zero
        // rows is the normal outcome of a partial processing.
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = 2 ").arg(tabela, colEstado) + chave +
                   QStringLiteral(" AND %1 = %2 ").arg(colQt, colProc));
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RegistarProcessamentoRequisicao, f.Description);
        return false;
    }
}

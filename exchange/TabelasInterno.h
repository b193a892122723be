// What the copy engine's operations share inside the library: the texts of a side's engine,
// a failure's description and the size of a batch of rows.
#pragma once

#include "exchange/cls2004Tabelas.h"
#include "platform/LigacaoPerdida.h"
#include "platform/Money.h"
#include "platform/Passo.h"
#include "platform/Progress.h"
#include "platform/Transaction.h"
#include "shell/Presenter.h"
#include "shell/cls2004MotorSQL.h"

#include <QChar>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace platform {
class SqliteStatement;
}

namespace exchange::interno {

inline const QChar CR(13);

// Rows sent per statement batch: a round trip per batch, and a failing batch is sent again
// row by row.
constexpr std::size_t LinhasPorLote = 500;
// Values sent per batch at most: a batch travels as one text, copied several times on its way to
// the database, so a wide table's batch holds fewer rows. What a copy holds at a time is then the
// same for every table, and a long file's many batches leave no more memory taken than a short
// one's few.
constexpr std::size_t ValoresPorLote = 12000;
// The rows of a batch of a table of that many columns.
constexpr std::size_t LinhasPorLoteDe(std::size_t colunas) {
    return colunas == 0 ? LinhasPorLote : std::max<std::size_t>(1, std::min(LinhasPorLote, ValoresPorLote / colunas));
}

// The texts of a side's engine: the dialect of its connection (none set raises ErrDbNotOpen).
const cls2004MotorSQL& Dialecto(const platform::Connection* cn);

// The description of a failure: a database layer's Failure its own, anything else what() says.
QString Descricao(const std::exception& e);
// The failure as the error window shows it: the database layer's number (0 for anything else)
// and the description above.
shell::ErrorInfo InfoErro(const std::exception& e);

// The largest amount the money type holds: a number beyond it fails the row, in the copy and
// in the load's checks of a post's file alike.
inline const QString MaximoMoeda = QStringLiteral("922337203685477.5807");

// A field kind of a whole-number column.
inline bool eNumeroInteiro(TipoCampo t) {
    return t == TipoCampo::SmallInt || t == TipoCampo::UnsignedTinyInt || t == TipoCampo::Integer || t == TipoCampo::BigInt;
}

// The whole numbers a central column of that kind holds.
inline std::pair<qint64, qint64> LimitesInteiros(TipoCampo t) {
    switch (t) {
    case TipoCampo::SmallInt: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case TipoCampo::UnsignedTinyInt: return {0, 255};
    case TipoCampo::Integer: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// A field kind that holds a number (whole or not).
inline bool eNumero(TipoCampo t) {
    switch (t) {
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::Single:
    case TipoCampo::Double:
    case TipoCampo::Currency:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::BigInt:
    case TipoCampo::Numeric: return true;
    default: return false;
    }
}

// True for a failure after which SQLite may have rolled back the whole transaction of the
// file, not only the statement: a full disk, an input/output error, an interrupted statement.
inline bool FalhaDaTransaccao(const QString& descricao) {
    for (const char* s : {"disk is full", "disk I/O error", "interrupted", "interrompida", "no space left"})
        if (descricao.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

// A value read as a number the way the program reads a column's text (TextoParaValor: its
// leading number, "," as the point, NULL or "" as 0); a floating value, or a text in exponent
// form, through the money type's one rule for doubles. Raises beyond money's range.
platform::Money ValorNumerico(const QVariant& valor);

// A value of column i of a file's row as the file's ODBC driver hands it over, the way the copy
// reads it for a column of that kind: a text column's value as text whatever its stored class, a
// date-time kept as text in the ISO form as a date-time with the figures it has, any other as
// its stored class reads.
QVariant ValorDoFicheiro(const platform::SqliteStatement& s, int i, TipoCampo tipo);

// A staged code (a customer's, an entity's, a document type's, a lot's) as the central tables
// hold it: the copy writes every apostrophe as "´", and the central codes compare without
// regard to case. A code compared in any other form would miss the row the copy wrote.
inline QString CodigoGuardado(const QString& coluna) {
    return QStringLiteral("CAST(REPLACE(CAST(%1 AS text), '''', '´') AS citext)").arg(coluna);
}

// The condition that a document whose destination kind is tipo (an expression) keeps that kind
// under its type T where the type's differs. A party's kind (0 internal or generic entity, 1
// customer, 2 supplier), a production order's (4) or a work's (5) under a type of a party's
// kind: the document's own kind moves the type's stock as the type means it (an entry, an exit,
// an order), unless the type transfers or moves external stock, which move by the type's kind
// only. A warehouse (3) under a transfer type of either kind that names one (internal 0 or
// warehouse 3): both post the document as a transfer to that warehouse.
inline QString TipoDestinoDoCabecalho(const QString& tipo) {
    return QStringLiteral("((COALESCE(%1, -1) IN (0, 1, 2, 4, 5) AND COALESCE(T.DestTipoDoc, 0) IN (0, 1, 2) "
                          "AND NOT (COALESCE(T.MovStockDoc, 0) = 1 AND COALESCE(T.TipoStockDoc, 0) IN (3, 4))) "
                          "OR (COALESCE(%1, -1) = 3 AND COALESCE(T.DestTipoDoc, 0) IN (0, 3) AND COALESCE(T.MovStockDoc, 0) = 1 "
                          "AND COALESCE(T.TipoMovDoc, 0) = 0 AND COALESCE(T.TipoStockDoc, 0) = 4))")
        .arg(tipo);
}

// The condition that a central row's post code column is the loaded post's (posto, a literal
// made by TextoSQL). A file without a stamp has no post code: its empty code tells nothing of
// where a row came from, so it never matches a row of an earlier import.
inline QString MesmoPosto(const QString& coluna, const QString& posto) {
    if (posto == QLatin1String("''")) return QStringLiteral("FALSE");
    return coluna + QStringLiteral(" = ") + posto;
}

// The company database lost under the import's connection. The direct connection closes itself
// when its server goes; one still open is asked a trivial statement, only outside a transaction
// (inside one whose statement was refused, every statement fails until it is undone).
inline bool LigacaoPerdida(platform::Connection& cn) {
    return !cn.isOpen() || (!cn.inTransaction() && platform::ligacaoPerdida(cn));
}

// The posting of the documents ended by the loss of the company database: the run stops there
// and says so.
struct PerdaLigacaoPostagem : std::exception {
    const char* what() const noexcept override { return "Perdeu-se a ligação à base de dados da empresa"; }
};

// An import bar's calls; a failure of the display never stops the import.
// Shows the bar from 0 to maximo, at 0.
inline void MostrarBarra(platform::Progress* barra, long long maximo) {
    if (!barra) return;
    try {
        barra->setRange(0, maximo);
        barra->setValue(0);
        barra->setVisible(true);
        barra->refresh();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Barra de progresso"));
    }
}
inline void ValorBarra(platform::Progress* barra, long long valor) {
    if (!barra) return;
    try {
        barra->setValue(valor);
        barra->refresh();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Barra de progresso"));
    }
}
inline void EsconderBarra(platform::Progress* barra) {
    if (!barra) return;
    try {
        barra->setVisible(false);
    } catch (...) {
        platform::registaFalha(QStringLiteral("Barra de progresso"));
    }
}
// Advances the bar by one.
inline void Avancar(platform::Progress* barra) {
    if (!barra) return;
    try {
        barra->setValue(barra->value() + 1);
        barra->refresh();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Barra de progresso"));
    }
}

// The statements of one step of a run on one connection in one transaction, committed when the
// step ends, however it ends: what the step did stays, as it would with each statement committed
// on its own, for one commit in place of one per statement (on a server that keeps its data safe,
// each commit waits for the disk). Inside a transaction of the caller's it is a savepoint. Should
// the transaction not begin, the step's statements go one by one, each committed on its own.
class TransaccaoPasso {
public:
    explicit TransaccaoPasso(platform::Connection& cn) {
        try {
            t_.emplace(cn);
        } catch (...) {
            platform::registaFalha(QStringLiteral("Início de um passo numa transacção"));
        }
    }
    // A step that ended early (a failure it reports, a return): what it did is committed, a
    // failure of the commit goes to the error log.
    ~TransaccaoPasso() {
        if (!t_) return;
        try {
            t_->commit();
        } catch (...) {
            platform::registaFalha(QStringLiteral("Fim de um passo numa transacção"));
        }
    }
    TransaccaoPasso(const TransaccaoPasso&) = delete;
    TransaccaoPasso& operator=(const TransaccaoPasso&) = delete;
    // Commits now, for what comes next to read (a second call does nothing). Raises the commit's
    // failure: what the step wrote may then be gone.
    void conclui() {
        if (!t_) return;
        // Done whether the commit succeeds or not: a failed commit has left nothing to end.
        struct Fim {
            std::optional<platform::Transaction>& t;
            ~Fim() { t.reset(); }
        } fim{t_};
        t_->commit();
    }

private:
    std::optional<platform::Transaction> t_;
};

}  // namespace exchange::interno

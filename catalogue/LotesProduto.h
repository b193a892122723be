// The editions (batches) of a periodical product as the batch dialog reads and writes them.
#pragma once

#include "platform/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace catalogue::LotesProduto {

// The product's open editions, the latest code first (IdLote, CodLote, DtLote, DtValLote).
// Raises platform::Failure when they cannot be read.
std::vector<platform::Record> LotesAbertos(platform::Connection& cn, long long idProduto);

// The number after the product's highest edition code, zero-padded to the product's size, when
// the product numbers its editions in sequence; its highest code as it is otherwise; empty when
// it has none or they cannot be read.
QString ProximoNumero(platform::Connection& cn, long long idProduto);

// The id of the product's open edition of that code; none when there is none or it cannot be read.
std::optional<int> LoteAberto(platform::Connection& cn, long long idProduto, const QString& codigo);

// An edition to take or create, as the dialog's fields give it.
struct PedidoRegisto {
    long long IdProduto = 0;
    QString CodLote;
    QDate DtLote;
    // The return date; empty for none. A purchase (Compra) restates it on an existing edition.
    QDate DtValLote;
    bool Compra = false;
    // The supplier written on a new edition of a purchase.
    long long IdFornecedor = 0;
    // The edition selected in the dialog's list, and its code: taken when the code is the one typed.
    int IdListado = 0;
    QString CodListado;
};

enum class EstadoRegisto {
    Existente,  // an open edition of the code: its id
    Criado,     // a new edition was written: its id
    Fechado,    // the code's editions are all closed
    SemId,      // the new edition's id did not come back: nothing written
    Falhou      // a statement failed: nothing written
};

struct ResultadoRegisto {
    EstadoRegisto Estado = EstadoRegisto::Falhou;
    int IdLote = 0;
};

// Takes the open edition of the code or writes a new one, in a transaction of its own (a
// savepoint when the caller has a transaction open, so a failure leaves the caller's work
// usable). The test and the creation hold the server's lock on the product and the code until
// the transaction ends: two counters writing the same code at once make one edition, the second
// taking the row the first wrote. A new edition's id is the one its insert returns.
ResultadoRegisto RegistaLote(platform::Connection& cn, const PedidoRegisto& p);

}  // namespace catalogue::LotesProduto

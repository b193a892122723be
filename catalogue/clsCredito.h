// The credit control of a customer or supplier: whether a further amount may be invoiced, from
// the entity's limit and balances, its overdue current-account entries and its open orders.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QVariant>
#include <optional>

class clsCredito {
public:
    using Money = platform::Money;

    // The owner's company connection; the object only reads on it and begins no transaction.
    platform::Connection* AdoCn = nullptr;
    // 1 a customer; any other value a supplier (and the value itself in the current-account and
    // document filters).
    short EntidadeTipo = 0;
    int EntidadeID = 0;
    // The reference date of the overdue test.
    QDate DATA;
    // Only 1 makes the tests act; 0 lets PlafoundValidoCliente accept without reading anything.
    short FazControlo() const { return fazControlo_; }
    void setFazControlo(short v);
    // Whether the pending balance counts against the limit: stored as written, read back as its
    // absolute value; 1 (or -1) includes it.
    short ControlaPendente() const;
    void setControlaPendente(short v);
    // The value of the open orders counts in the may-invoice test.
    bool ControlaEncomendas = false;
    // The most days an entry may stay unpaid; 0 or less: no overdue test.
    int MaxDiasAtraso = 0;
    Money LimiteCredito;
    Money CreditoEmUso;
    Money CreditoPendente;
    // The open orders valued by the last may-invoice test.
    Money CreditoEncomendas;
    // 0 when the last may-invoice test passed, else the limit minus the total (the excess, negative).
    Money CreditoDisponivel;
    // Overdue entries found by the last overdue test (1 after a failed search).
    int NumDocAtraso() const { return numDocAtraso_; }

    // Loads the entity's settings and balances from Cliente (EntidadeTipo 1) or Fornecedor. An
    // entity that is not there clears them, so it is judged on zeros as a new object would be.
    // A failure is shown in the error window; what was loaded before it stays, and until a load
    // completes the may-invoice test refuses. An amount that is not a number (NaN) or lies beyond
    // the range of an amount is such a failure, named in the message, never read as 0.
    void ReLoadvalores(short iCredDoc);
    // True when the entity has entries of its kind, open or partly settled, issued on or before
    // DATA minus MaxDiasAtraso days and with more than 0.99 outstanding; also true (with
    // NumDocAtraso 1) when the search fails.
    bool DocumentosEmAtraso(bool bRever, short iCredDoc);
    // True when in use + pending (when included) + the new value + open orders (when
    // ControlaEncomendas) fits in the limit; the properties are used as they stand. It refuses,
    // with CreditoDisponivel 0, after a load that failed, when the open orders' value cannot be
    // held, and (with a message) when the total or the excess lies beyond the range of an amount.
    bool Podefacturar(Money vNovoValor, bool bRever, short iCredDoc);
    // The customer check: the entity's settings loaded, no overdue entries and the amount within
    // the limit. A ClienteID that is no whole number raises.
    bool PlafoundValidoCliente(Money vNovoValor, const QVariant& ClienteID);

private:
    // The entity's open orders: its posted documents of types whose stock operation is an order
    // (12), document and line at most partly processed, each line's net plus VAT for the quantity
    // not yet processed, rounded to the sales decimals; 0 after a failure (shown).
    // Nothing (shown) when the value found cannot be held as an amount.
    std::optional<Money> CalcularEncomendasPendentes();

    short fazControlo_ = 0;
    bool controloActivo_ = false;
    short controlaPendente_ = 0;
    bool pendenteIncluido_ = false;
    int numDocAtraso_ = 0;
    // The last ReLoadvalores read every value (a new object has nothing partial to judge on).
    bool valoresCompletos_ = true;
};

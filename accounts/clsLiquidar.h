// The settlement of current-account entries against each other (table LiquidaCC): recording a
// settlement with its amounts in three currencies and applying it to both entries.
#pragma once

#include "doctypes/clsMoeda.h"
#include "platform/Db.h"

#include <QDate>
#include <QString>

class clsLiquidar {
public:
    // Takes the company's base currency as the current and the previous currency of its own
    // currency context, both rates at 1; opens and reads nothing.
    clsLiquidar();

    // The text of the last failure; empty after a success.
    QString MsgErro;

    // The caller's connection (not owned): every statement runs on it, inside the caller's
    // transaction. Nothing runs before it is set.
    platform::Connection* adoLiq() const { return adoLiq_; }
    void setAdoLiq(platform::Connection* cn);

    // Settles entry IdDoc2 by entry IdDoc1 with ValorPago (discount included) and ValorDesc,
    // both in currency MoedaActual (1 escudo, 2 euro, 3 other); MoedaLinha/CambioLinha are the
    // currency and rate of IdDoc2, MoedaDoc/CambioDoc those of IdDoc1, a rate being base units
    // per unit. TxDesc is the discount rate in percent, mTipoDesc 0 a discount on the document
    // and any other value one on the merchandise. Writes the LiquidaCC row and adds the amounts
    // to both entries. False with MsgErro on a failure (an empty MsgErro for a pair of entries
    // of one kind that cannot settle each other); rows already written stay for the caller's
    // rollback.
    bool Liquidar(const QDate& DataLanc, platform::Money ValorPago, platform::Money ValorDesc, double TxDesc, int IdDoc1, int IdDoc2,
                  short mTipoDesc, short MoedaActual, short MoedaLinha, double CambioLinha, short MoedaDoc,
                  double CambioDoc);

    // The earlier form of Liquidar, in one currency: the amounts in base currency (ValorLiq,
    // ValorDesc) and in the entries' currency (...Md) and the exchange difference DifCamb are
    // used as given, MoedaLiq is the currency kind of both entries and is recorded in the row,
    // and every paid amount goes to the effective columns. Entries of one kind are refused with
    // an empty MsgErro and nothing written.
    bool LiquidarOld(const QDate& DataLanc, platform::Money ValorLiq, platform::Money ValorLiqMd, platform::Money ValorDesc,
                     platform::Money ValorDescMd, double TxDesc, int IdDoc1, int IdDoc2, short mTipoDesc,
                     platform::Money DifCamb, short MoedaLiq);

    // Removes the settlement between credit entry IdDocCredito and debit entry IdDocDebito: the
    // amounts of one LiquidaCC row come off both entries (the paid ones under NatCre/NatDeb, the
    // nature each was posted under), the exchange difference off its carrier, a fully settled
    // customer debit or supplier credit leaves its entity's average days, and every settlement
    // row of the pair is deleted. DescDeb... are the row's CreDesc... columns and DescCre... its
    // DebDesc... ones; TipoLiquidacao is the row's TipoLiqCC. False with MsgErro; what was
    // already written stays for the caller's rollback.
    bool Eliminar(int IdDocCredito, short NatCre, int IdDocDebito, short NatDeb, platform::Money valor,
                  platform::Money ValorMd, platform::Money ValorMdDocLiq, platform::Money DescDeb, platform::Money DescDebMd,
                  platform::Money DescDebMdDocLiq, platform::Money DescCre, platform::Money DescCreMd,
                  platform::Money DescCreMdDocLiq, short TipoEntidade, int IdRefDocLiq, short TipoLiquidacao);

private:
    // One entry of the pair as a settlement sees it. DataPagCC and Natureza come from the
    // other entry: its issue date is the settlement date, its nature chooses the paid columns.
    struct RegistoLiquidacao {
        short TipoLancCC = 0;
        int IdCC = 0;
        int Dias = 0;
        bool ContaPrazo = false;  // counts in the entity's average settlement days
        int IdEntidade = 0;
        short TipoEntidadeCC = 0;
        QDate DatEmiDocCC;
        QDate DataPagCC;
        QString TxtNumDocCC;
        short Natureza = 0;  // 0 effective, other pending
    };

    // Adds the amounts to entry R (pending paid columns when R's Natureza is not 0), marks it
    // partly settled and, when the entry's amounts in currency kind K are all accounted for,
    // settled; a settled customer debit or supplier credit enters its entity's average days.
    bool AplicarLiquidacao(RegistoLiquidacao& R, platform::Money DescCre, platform::Money DescDeb, platform::Money PagoDeb,
                           platform::Money PagoCre, platform::Money DescCreMd, platform::Money DescDebMd,
                           platform::Money PagoDebMd, platform::Money PagoCreMd, platform::Money DifCambDeb,
                           platform::Money DifCambCre, short K);
    // Takes the amounts off entry IdCC (an amount passed negative adds): the paid ones from the
    // pending columns when Natureza is not 0. The entry ends partly settled, or open when
    // neither side has anything paid left.
    bool EstornarLiquidacao(int IdCC, platform::Money DescDeb, platform::Money DescDebMd, platform::Money DescCre,
                            platform::Money DescCreMd, platform::Money PagoDeb, platform::Money PagoDebMd,
                            platform::Money PagoCre, platform::Money PagoCreMd, platform::Money DifCambDeb,
                            platform::Money DifCambCre, short Natureza);
    // The paid amount valued at the settling and at the settled entry's rates, the one less
    // the other, signed by the entity and the settling entry's kind.
    platform::Money CalcularDifCambial(platform::Money ValorPago, short MoedaLinha, double CambioLinha, short MoedaDoc, double CambioDoc,
                              short TipoEntidade, short TipoLancCC, short MoedaActual);
    // Sets the six amounts below from the paid amount and the discount given in MoedaActual,
    // on the currency context, which keeps what each call leaves in it.
    void ConverterValores(platform::Money ValorPago, platform::Money ValorDesc, short MoedaActual, short MoedaLinha, double CambioLinha,
                          short MoedaDoc, double CambioDoc, RegistoLiquidacao& Liquidador,
                          RegistoLiquidacao& Liquidado);

    // Reads entry IdCC into R; false when there is none. Its nature and issue date go into the
    // other entry's record.
    bool LeEntrada(int IdCC, RegistoLiquidacao& R, RegistoLiquidacao& Outro);
    // rate := r: the current rate of the base currency's kind.
    void defineTaxa(double r);
    platform::Connection& ligacao() const;

    platform::Connection* adoLiq_ = nullptr;
    clsMoeda moeda_;
    // Set by ConverterValores: in base currency, in the settled entry's currency (Md) and in the
    // settling entry's currency (MdDocLiq). A field no case sets keeps its value.
    platform::Money PagoBase;
    platform::Money DescontoBase;
    platform::Money PagoMd;
    platform::Money DescontoMd;
    platform::Money PagoMdDocLiq;
    platform::Money DescontoMdDocLiq;

    friend class LiquidarAcesso;  // the tests' door to the currency amounts
};

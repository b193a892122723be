// The card of the customer, supplier or entity a document is made out to: its identification
// and address as the document carries them, seller, cost centre and the commercial data pricing
// uses. A plain record: no database access.
#pragma once

#include "platform/Money.h"

#include <QString>

class clsFichaEntidade {
public:
    clsFichaEntidade() { IniciarClass(); }

    // Each datum below has two names over one stored value: the m... member and the
    // accessor pair after it read and write the same thing.
    QString mCodEntidade;
    QString EntidadeCodigo() const { return mCodEntidade; }
    void setEntidadeCodigo(const QString& v) { mCodEntidade = v; }

    int mIdEntidade = 0;
    int EntidadeID() const { return mIdEntidade; }
    void setEntidadeID(int v) { mIdEntidade = v; }

    int mIdVendedor = 0;
    int VendedorID() const { return mIdVendedor; }
    void setVendedorID(int v) { mIdVendedor = v; }

    QString mNomeEntidade;
    QString EntidadeNome() const { return mNomeEntidade; }
    void setEntidadeNome(const QString& v) { mNomeEntidade = v; }

    QString mMoraEntidade;
    QString EntidadeMorada() const { return mMoraEntidade; }
    void setEntidadeMorada(const QString& v) { mMoraEntidade = v; }

    QString mLocaEntidade;
    QString EntidadeLocalidade() const { return mLocaEntidade; }
    void setEntidadeLocalidade(const QString& v) { mLocaEntidade = v; }

    QString mCPostalEntidade;
    QString EntidadeCPostal() const { return mCPostalEntidade; }
    void setEntidadeCPostal(const QString& v) { mCPostalEntidade = v; }

    QString mNCtrEntidade;  // taxpayer number
    QString EntidadeNCtr() const { return mNCtrEntidade; }
    void setEntidadeNCtr(const QString& v) { mNCtrEntidade = v; }

    int mCCusto = 0;  // cost centre
    int CCustoID() const { return mCCusto; }
    void setCCustoID(int v) { mCCusto = v; }

    // Data with one name.
    QString mEmailEntidade;
    bool Agravamento = false;  // a surcharge applies to the entity
    int TipoClienteID = 0;
    // The entity's discounts come from its discount class.
    bool UsaDescontosClasse = false;
    short ClasseDescontoClasse = 0;
    platform::Money DescontoBaseClasse;
    short ClasseDescontoCliente = 0;
    platform::Money DescontoBaseCliente;
    // The price column used for the entity; -1 while none is chosen.
    short TipoPreco = -1;
    int IdCondPagamento = 0;
    short ControlaCredito = 0;

    // Resets the card for another document. The entity id, the seller, the locality, the e-mail
    // address and the credit control stay as they are.
    void IniciarClass();
};

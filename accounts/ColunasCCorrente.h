// The columns of a current-account entry (table CCorrente) that a posting writes, listed once:
// the insert of a new entry and the rewrite of an entry in place both take them from here.
#pragma once

#include "accounts/InsercaoSQL.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

class clsFichaEntidade;
class clsDadTesouraria;

namespace accounts {

struct EntradaCC {
    int IdEntidade = 0;
    short TipoEntidade = 0;
    int IdDocumento = 0;
    QString Obs;
    QDate DatEmi, DataVenc;
    // 1 debit, 2 credit, 3 and 4 settled on the spot (both sides, paid).
    short TipoLanc = 0;
    platform::Money Valor, ValorMd;
    int IdRef = 0;
    QString RefInt, RefExt;
    short MoedaDoc = 0;
    int IdMoedaDoc = 0;
    platform::Money Cambio;
};

// The entry of a posting or of a rewrite in place, from the arguments both take, in the order
// they take them.
EntradaCC entradaCC(int idDocumento, short tipoEntidade, int idEntidade, const QString& obs, const QDate& datEmi,
                    const QDate& dataVenc, const platform::Money& valor, short tipoLanc, int idRef, const QString& refInt,
                    const QString& refExt, short moedaDoc, int idMoedaDoc, const platform::Money& cambio,
                    const platform::Money& valorMd);

// Adds the entry's entity (with the card's name and address), document, state, amounts in both
// currencies, dates, references, currency, class, seller, cost centre and withholding. The
// state is 2 (nothing left to settle) for an entry settled on the spot or of value 0.
void colunasEntradaCC(Insercao& c, const EntradaCC& e, const clsFichaEntidade& ficha, const clsDadTesouraria& dados);

}  // namespace accounts

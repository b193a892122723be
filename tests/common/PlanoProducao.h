// Production plan rows for tests: production orders made for an order document's lines, and
// the order's plan rows as the annulment leaves them, written and read back.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <vector>

namespace testsupport {

// A production order made for line idLinhaDoc of order document idDocumento (TipoDestOrdem 2),
// not yet sent to production unless statusOrdem says otherwise. Answers its IdOrdem.
int gravaOrdemProducao(platform::Connection& cn, int idDocumento, int idLinhaDoc, short statusOrdem = 0,
                       short tipoDestOrdem = 2);
// The line a production order serves; raises when the order does not exist.
int linhaDaOrdem(platform::Connection& cn, int idOrdem);

// A plan row of an order as the rebuild writes it: the production order and the observation
// text of the line it served, IdNewLinha 0.
void gravaLinhaPlano(platform::Connection& cn, int idDocumento, int idOrdem, const QString& obsLinhaDoc);

struct LinhaPlano {
    int idOrdem = 0;
    QString obsLinhaDoc;
    int idNewLinha = 0;
    short estadoPL = 0;
    QString registo, controloData, controloUser;
};
// The plan rows of an order, by production order.
std::vector<LinhaPlano> planoDe(platform::Connection& cn, int idDocumento);

}  // namespace testsupport

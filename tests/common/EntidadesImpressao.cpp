// Writing print control entries.
#include "common/EntidadesImpressao.h"

namespace testsupport {

// Inserts one print control row through bound values, with TipoDoc fixed at 0 and Registo set to
// the database's current date.
void gravaEntidadeImp(platform::Connection& cn, int idTipoDoc, int idEntidade, short statusImp) {
    cn.execute(QStringLiteral("INSERT INTO EntidadeImp (TipoDoc, StatusImp, IdEntidade, IdTipoDoc, Registo) "
                              "VALUES (0, ?, ?, ?, CURRENT_DATE)"),
               {statusImp, idEntidade, idTipoDoc});
}

}  // namespace testsupport

// Print control rows (EntidadeImp) for tests of a document type's print check.
#pragma once

#include "platform/Db.h"

namespace testsupport {

// A print control entry of a document type (TipoDoc 0) for an entity: StatusImp 1 may print,
// 0 may not.
void gravaEntidadeImp(platform::Connection& cn, int idTipoDoc, int idEntidade, short statusImp);

}  // namespace testsupport

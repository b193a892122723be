// Web order rows (EncomendaWeb) for tests of the web orders and the document state change.
#pragma once

#include "platform/Db.h"

namespace testsupport {

// A web order with this status; answers its IdEncWeb.
int gravaEncomendaWeb(platform::Connection& cn, int status = 0);
// The order's StatusEncWeb; raises when the order does not exist.
int leStatusEncWeb(platform::Connection& cn, int idEncWeb);

}  // namespace testsupport

// The check that the program's runtime parts are in place: the Qt ODBC plugin, the SQLite and
// PostgreSQL ODBC drivers, and the ZIP library.
#pragma once

#include <QString>

namespace exchange {

// The description of the first part missing; "" when every part is there.
QString ComponenteEmFalta();

}  // namespace exchange

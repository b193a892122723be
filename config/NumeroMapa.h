// Drawing the next report sequence number from column NumMapa of a configuration table.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <functional>

namespace config {

// Reads NumMapa of row IdConf = 1 of `tabela` (NULL or no number reads 0) and stores the
// number plus one, but only while NumMapa still holds what was read: when another session
// drew in between, the draw starts again. Without the row the answer is 1 and nothing is
// stored. `entreLeituraEGravacao`, when given, runs between each read and its update (the
// moment another session may draw). Raises its failures, overflow included.
int SorteiaNumMapa(platform::Connection& cn, const QString& tabela,
                   const std::function<void()>& entreLeituraEGravacao = {});

// The message box of a failed draw.
void MostraFalhaNumMapa();

}  // namespace config

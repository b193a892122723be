// The installation's fixed scrambling keys, read from the settings store with our own
// defaults. Their values are secrets: never log or show them.
#pragma once

#include <QString>

namespace ChavesInstalacao {

// The four-letter key of the scrambled user code (table Users, NumUsr).
QString ChaveUtilizadores();
// The two-letter key of the passwords written behind "[KV]" in the connection files.
QString ChaveLigacoes();
// The modulus of the character shift of those passwords (a small whole number > 0).
int ModuloLigacoes();

}  // namespace ChavesInstalacao

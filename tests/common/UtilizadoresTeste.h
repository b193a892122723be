// Users for login tests: written by the set-up command as an installation's administrator
// would, plus a scrambled text that the command refuses to write.
#pragma once

#include <QString>

namespace testsupport {

// Runs "velmora-admin utilizador" on the connection string (password through the environment).
// Raises std::runtime_error when the command fails.
void adicionaUtilizador(const QString& ligacao, const QString& codigo, const QString& nome, const QString& nivel,
                        const QString& senha);

// texto scrambled under chave exactly as given, blanks at its ends kept.
QString encriptaSemAparar(const QString& texto, const QString& chave);

}  // namespace testsupport

// Connection files of the program folder and the routines that read, take apart, change and
// test connection strings.
#pragma once

#include <QString>

namespace KV2004RotinasBase {

// The first line of the keyword's connection file ("OBDC" -> InstKV.txt, ...), with
// ";PWD=" + sPassword appended when sPassword is not empty; "" for an unknown keyword or a
// missing, unreadable or empty file.
QString LerLigacao(const QString& sChave, const QString& sPassword = QString());
// The connection string with a "[KV]" scrambled password replaced by the plain one.
QString DesencriptaLigacao(const QString& sLigacao);
// The values of "Data Source=", "SERVER=", "DATABASE=", "UID=" and "PWD=" ("" when absent).
bool PartesLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                   QString& sUtilizador, QString& sPassword);
// The connection string with its DATABASE= item set to sBaseDados; "" on failure.
QString MudaBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados);
// True when a connection opens on the string within the session's time-outs.
bool TestaLigacao(const QString& sLigacao);
// The database file behind the connection string; true when found.
bool NomeBaseDadosLigacao(const QString& sLigacao, QString& sFicheiro);
// The connection string as the operator may see it: the value of PWD= (or Password=) masked.
QString OcultaSenha(const QString& ligacao);

}  // namespace KV2004RotinasBase

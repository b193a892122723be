// The web orders (rows of EncomendaWeb, created by other systems): setting their status and
// linking a document to the order it was made from, on the owner's connection.
#pragma once

#include "platform/Db.h"

#include <QString>

class ClsEncWeb {
public:
    // Documento.TipoOriDocumento of a document made from a web order, whose IdOriDocumento is
    // then the order's IdEncWeb.
    static constexpr short OrigemEncomendaWeb = 11;

    // The message of the last failure; a success leaves it as it was.
    QString Mensagem;
    // The owner's connection (not owned); every statement runs on it, inside the owner's
    // transaction.
    platform::Connection* AdoCn = nullptr;

    // Each runs one UPDATE and answers True when it changed at least one row; the current
    // status is not looked at, so any status can be set from any other. No window is shown.
    // Status 2 (confirmed) when Confirma, else 1 (open).
    bool CloseEncomenda(int EncID, bool Confirma);
    // Status 5 (cancelled).
    bool AnulaEncomenda(int EncID);
    // Status 9 (refused).
    bool RecusarEncomenda(int EncID);
    // Status 1 (open).
    bool ReabreEncomenda(int EncID);
    // Status 4 (finished).
    bool EncerraEncomenda(int EncID);
    // Marks document DocID as made from web order EncID (TipoOriDocumento OrigemEncomendaWeb).
    bool ActualizarDoc(int DocID, int EncID);

private:
    // Runs sql: True when a row changed; otherwise Mensagem is semLinha, or erro followed by
    // the failure's description.
    bool Executa(const QString& sql, const QString& semLinha, const QString& erro);
    bool MudaEstado(int EncID, int estado, const QString& erro);
};

// A post's data file as the posts' program hands it to the head office: a SQLite file holding
// Documento, LinhaDocumento, Cliente, Entidade, MovimentoContaB, ProdutoLote, Sessao and the stamp
// INFOEXPORT, with the central schema's column names and kinds.
#pragma once

#include "platform/Db.h"
#include "platform/SqliteFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace demo {

// How a file departs from the usual layout (an older or a damaged post's file).
struct OpcoesFicheiroPosto {
    // Tables the file lacks.
    QStringList semTabelas;
    // Columns a table lacks (table -> columns).
    QMap<QString, QStringList> semColunas;
    // Text columns a table has beyond the schema's (table -> columns; any name SQLite takes).
    QMap<QString, QStringList> colunasExtra;
    // Columns of the schema declared with a type of their own, last in their table, as an older
    // post's program declares them (table -> column -> type, such as VARCHAR(60)).
    QMap<QString, QMap<QString, QString>> tipos;
};

// The tables of a post's file, in the order they are created.
const QStringList& TabelasPosto();

// Creates every table of a post's file on cn, an empty SQLite file. Raises platform::Failure.
void criaTabelasPosto(platform::Connection& cn, const OpcoesFicheiroPosto& opcoes = {});

// Writes the stamp row of INFOEXPORT: the description of the post's export, the taxpayer number
// of the company it belongs to, and the post's code; on a connection or through SQLite's own
// library.
void carimbaPosto(platform::Connection& cn, const QString& descricao, const QString& contribuinte, const QString& posto);
void carimbaPosto(platform::SqliteFile& f, const QString& descricao, const QString& contribuinte, const QString& posto);

}  // namespace demo

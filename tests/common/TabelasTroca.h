// Exchange work tables for tests of the copy engine: a table made with the columns a test needs
// (a post's Tmp_ table, a destination with an identity column, a listing table) and its rows,
// on the central database or a post's file.
#pragma once

#include "platform/Db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace testsupport {

// Creates table nome with the column definitions given in the engine's own SQL
// ("Id INTEGER, Nome VARCHAR(20)"). Raises platform::Failure.
void criaTabelaTroca(platform::Connection& cn, const QString& nome, const QString& colunas);

// Writes rows (values bound, NULL as a null QVariant) into the named columns. Raises platform::Failure.
void escreveLinhasTroca(platform::Connection& cn, const QString& tabela, const QStringList& colunas,
                        const std::vector<QVariantList>& linhas);

// A listing table (NumListagem, NomeListagem, ConfListagem): on the central database its key
// is an identity column when numerada; the configuration is long binary data.
void criaListagens(platform::Connection& cn, const QString& nome, bool numerada);
// Rows of a listing table: key, name and configuration.
void escreveListagens(platform::Connection& cn, const QString& nome,
                      const std::vector<std::pair<int, QByteArray>>& linhas);

}  // namespace testsupport

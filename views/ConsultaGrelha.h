// The statements a bound list grid sends besides its query: the query in reading order with
// its rows numbered, the same sorted by the grid's keys, its row count, and the position of the
// next row that satisfies a find condition. The query is kept whole inside them; fields are
// named only when they are plain identifiers, and values are always bound.
#pragma once

#include "views/ValoresGrelha.h"

#include <QString>
#include <vector>

namespace views::ConsultaGrelha {

// The column that numbers the query's rows in the order the query gives them; sorting breaks
// ties by it, so equal keys keep their reading order.
inline const QString ColunaOrdem = QStringLiteral("velmora_ordem");

// A sort key on a field of the query: its name (a plain identifier), its kind and its order
// (1 ascending, -1 descending).
struct ChaveSql {
    QString campo;
    TipoValor tipo = TipoValor::Texto;
    int ordem = 1;
};

// The query without the semicolons and blanks that may close it.
QString Limpa(const QString& sql);
// Whether a field of the query can be named in the grid's statements: a plain identifier in
// lower case (the name PostgreSQL gives an unquoted one) that no other field of the query shares.
bool CampoUtilizavel(const QString& nome, const QStringList& todos);
// The ORDER BY list of the keys, ending with the reading order: texts by character with case
// aside, NULL as the least value (first ascending, last descending).
QString OrdemPor(const std::vector<ChaveSql>& chaves);
// The query with its reading order numbered, sorted by the keys (by the reading order alone
// when there are none).
QString Ordenada(const QString& sql, const std::vector<ChaveSql>& chaves);
// A window of the sorted query: the rows after a bound number of rows, as many as a bound
// count (the query's binds, then the count, then the rows skipped).
QString Janela(const QString& sql, const std::vector<ChaveSql>& chaves);
// The number of rows of the query.
QString Contagem(const QString& sql);
// The position (1..n) in the sorted order of the first row after (direction 1) or before
// (direction -1) a bound position that satisfies a condition: the query's binds, then the
// position, then the condition's binds.
QString Procura(const QString& sql, const std::vector<ChaveSql>& chaves, const QString& condicao, int direccao);

}  // namespace views::ConsultaGrelha

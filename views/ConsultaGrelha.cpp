// The statements of a bound list grid.
#include "views/ConsultaGrelha.h"

#include "platform/Db.h"

namespace views::ConsultaGrelha {

namespace {

QString numerada(const QString& sql) {
    // The rows are numbered before any sort, so the numbers can break ties. Limpa runs first
    // because a semicolon inside the parentheses would end the statement.
    return QStringLiteral("SELECT row_number() OVER () AS %1, velmora_q.* FROM (%2) AS velmora_q").arg(ColunaOrdem, Limpa(sql));
}

}  // namespace

QString Limpa(const QString& sql) {
    // "SELECT 1 ; ;" loses one semicolon and its blank per turn: "SELECT 1 ;", then "SELECT 1".
    QString q = sql.trimmed();
    while (q.endsWith(QLatin1Char(';'))) q = q.chopped(1).trimmed();
    return q;
}

bool CampoUtilizavel(const QString& nome, const QStringList& todos) {
    if (!platform::isPlainIdentifier(nome) || nome != nome.toLower() || nome == ColunaOrdem) return false;
    // A name found twice would be ambiguous in the outer statement.
    return todos.count(nome) == 1;
}

QString OrdemPor(const std::vector<ChaveSql>& chaves) {
    QStringList partes;
    for (const ChaveSql& c : chaves) {
        const QString campo = platform::sqlName(c.campo);
        const QString e = c.tipo == TipoValor::Texto || c.tipo == TipoValor::Outro
                              ? QStringLiteral("lower(CAST(%1 AS text)) COLLATE \"C\"").arg(campo)
                              : campo;
        // PostgreSQL by default puts NULL last ascending and first descending; both are reversed
        // here. Any ordem but -1 ascends.
        partes << e + (c.ordem == -1 ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    }
    // No two rows share this number, so rows with equal keys still have a definite order when
    // Janela cuts the result into windows.
    partes << ColunaOrdem;
    return partes.join(QStringLiteral(", "));
}

QString Ordenada(const QString& sql, const std::vector<ChaveSql>& chaves) {
    // A single arg call fills both places; chained calls would also replace a %2 inside the query.
    return QStringLiteral("SELECT * FROM (%1) AS velmora_t ORDER BY %2").arg(numerada(sql), OrdemPor(chaves));
}

QString Janela(const QString& sql, const std::vector<ChaveSql>& chaves) {
    return Ordenada(sql, chaves) + QStringLiteral(" LIMIT ? OFFSET ?");
}

QString Contagem(const QString& sql) { return QStringLiteral("SELECT COUNT(*) FROM (%1) AS velmora_q").arg(Limpa(sql)); }

QString Procura(const QString& sql, const std::vector<ChaveSql>& chaves, const QString& condicao, int direccao) {
    // From position 10, with matches at 3, 7 and 12, direction -1 gives 7 and 1 gives 12. The
    // parentheses keep an OR in the condition from bypassing the position test.
    return QStringLiteral(
               "SELECT velmora_pos FROM (SELECT row_number() OVER (ORDER BY %1) AS velmora_pos, velmora_t.* FROM (%2) AS "
               "velmora_t) AS velmora_u WHERE velmora_pos %3 ? AND (%4) ORDER BY velmora_pos %5 LIMIT 1")
        .arg(OrdemPor(chaves), numerada(sql), direccao < 0 ? QStringLiteral("<") : QStringLiteral(">"), condicao,
             direccao < 0 ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

}  // namespace views::ConsultaGrelha

// The check of a post's SQLite file before a table of it is copied: values that the file's
// ODBC driver would hand over changed, without a word, because they do not fit their column's
// kind (a whole number beyond its column's range, a fraction or a text in a whole-number
// column, a text that is no date in a date column).
#include "exchange/CamposTabela.h"
#include "platform/Passo.h"
#include "shell/cls2004MotorSQL.h"

namespace exchange {

QString ValorForaDoTipo(platform::Connection& ficheiro, const QString& tabela) {
    if (ficheiro.engine() != platform::Engine::SQLite || !platform::isPlainIdentifier(tabela)) return {};
    try {
        // Each checked column with the condition its values break.
        std::vector<std::pair<QString, QString>> verificadas;
        for (const CampoTabela& c : CamposTabela(ficheiro, tabela)) {
            // A name the copy refuses is reported by the copy.
            if (!platform::isPlainIdentifier(c.Nome)) return {};
            const QString n = platform::sqlName(c.Nome);
            const QString inteiro = QStringLiteral("typeof(%1) NOT IN ('null', 'integer')").arg(n);
            QString condicao;
            switch (c.Tipo) {
            case TipoCampo::SmallInt:
            case TipoCampo::Boolean:
            case TipoCampo::UnsignedTinyInt:
                condicao = inteiro + QStringLiteral(" OR %1 NOT BETWEEN -32768 AND 32767").arg(n);
                break;
            case TipoCampo::Integer:
                condicao = inteiro + QStringLiteral(" OR %1 NOT BETWEEN -2147483648 AND 2147483647").arg(n);
                break;
            case TipoCampo::BigInt: condicao = inteiro; break;
            case TipoCampo::DBTimeStamp:
                // A date kept as text: SQLite takes "2024-02-30" as 1 March once counted in days,
                // so the day counted must be the one written.
                condicao = QStringLiteral("typeof(%1) = 'text' AND (julianday(%1) IS NULL OR date(julianday(%1)) <> substr(%1, 1, 10))").arg(n);
                break;
            default: continue;
            }
            verificadas.emplace_back(c.Nome, condicao);
        }
        if (verificadas.empty()) return {};
        const cls2004MotorSQL& motor = MotorSQL(ficheiro);
        // The table is read once for all its columns; only a file with a value out of its kind is
        // read again, column by column, to name the first such column and its value.
        QStringList algum;
        for (const auto& v : verificadas) algum << QLatin1Char('(') + v.second + QLatin1Char(')');
        if (!ficheiro.selectOne(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(platform::sqlName(tabela), algum.join(QStringLiteral(" OR "))) +
                                motor.Limite(1)))
            return {};
        for (const auto& [nome, condicao] : verificadas) {
            const std::optional<platform::Record> r =
                ficheiro.selectOne(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE %3").arg(platform::sqlName(nome), platform::sqlName(tabela), condicao) +
                                   motor.Limite(1));
            if (r)
                return QStringLiteral("A coluna %1 tem um valor que não é do seu tipo: %2").arg(nome, r->value(0).toString());
        }
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Importação: procurar o valor fora do tipo da coluna"));
        // A file that cannot be read is reported by the copy.
    }
    return {};
}

}  // namespace exchange

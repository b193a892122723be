// The check of a post's SQLite file before its tables are copied: values that the copy would hand
// over changed, without a word, because they do not fit their column's kind (a whole number
// beyond its column's range, a fraction or a text in a whole-number column, a text that is no
// date in a date column), and values no central work column holds (an infinite number, a date of
// the year 0000, a text longer than its work column). The file is read through SQLite's own
// library, each statement bounded by the command time-out: its driver's reading of a long text
// is slow beyond measure.
#include "exchange/CamposTabela.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"

#include <optional>

namespace exchange {

namespace {

// Characters of a file's value that a message shows; a longer value is cut there.
constexpr int CaracteresMostrados = 60;

// A value read for a message, cut short when it is longer than a message shows: the select list
// reads one character more than that, so that a cut value is told from one that fits.
QString Mostrado(const QString& valor) {
    if (valor.size() <= CaracteresMostrados) return valor;
    return valor.left(CaracteresMostrados) + QStringLiteral("…");
}

// The select-list expression that reads a value of the file for a message.
QString Lido(const QString& expressao) {
    return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(expressao).arg(CaracteresMostrados + 1);
}

bool eNumeroReal(TipoCampo t) {
    return t == TipoCampo::Single || t == TipoCampo::Double || t == TipoCampo::Currency || t == TipoCampo::Numeric;
}

bool eTextoCampo(TipoCampo t) {
    return t == TipoCampo::VarChar || t == TipoCampo::LongVarChar || t == TipoCampo::VarWChar || t == TipoCampo::LongVarWChar ||
           t == TipoCampo::Char;
}

// The first row of a select that answers one, read through the library; nothing when none does.
std::optional<QStringList> PrimeiraLinha(platform::SqliteFile& ficheiro, const QString& sql) {
    platform::SqliteStatement s(ficheiro, sql);
    if (!s.step()) return std::nullopt;
    QStringList r;
    for (int i = 0; i < s.columnCount(); ++i) r << s.text(i);
    return r;
}

}  // namespace

int LarguraEstagiada(const CampoTabela& campo) {
    switch (campo.Tipo) {
    case TipoCampo::VarChar:
    case TipoCampo::VarWChar: return campo.Tamanho > 0 ? campo.Tamanho : 0;
    case TipoCampo::LongVarWChar: return LarguraTextoLongoEstagiado;
    default: return 0;
    }
}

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
        platform::SqliteFile f;
        f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
        // The table is read once for all its columns; only a file with a value out of its kind is
        // read again, column by column, to name the first such column and its value.
        QStringList algum;
        for (const auto& v : verificadas) algum << QLatin1Char('(') + v.second + QLatin1Char(')');
        if (!PrimeiraLinha(f, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(platform::sqlName(tabela), algum.join(QStringLiteral(" OR ")))))
            return {};
        for (const auto& [nome, condicao] : verificadas) {
            const std::optional<QStringList> r = PrimeiraLinha(
                f, QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(Lido(platform::sqlName(nome)), platform::sqlName(tabela), condicao));
            if (r) return QStringLiteral("A coluna %1 tem um valor que não é do seu tipo: %2").arg(nome, Mostrado(r->value(0)));
        }
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Importação: procurar o valor fora do tipo da coluna"));
        // A file that cannot be read is reported by the copy.
    }
    return {};
}

QString ValorSemLugar(platform::Connection& ficheiro, const QString& tabela, const QString& chave) {
    if (ficheiro.engine() != platform::Engine::SQLite || !platform::isPlainIdentifier(tabela)) return {};
    platform::SqliteFile f;
    f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
    // Only a table of the file is read: a view is a query of the file's own, refused by the copy.
    if (!f.isTable(tabela)) return {};
    const std::vector<CampoTabela> campos = CamposTabela(ficheiro, tabela);
    QString colunaChave = QStringLiteral("rowid");
    for (const CampoTabela& c : campos)
        if (c.Nome.compare(chave, Qt::CaseInsensitive) == 0 && platform::isPlainIdentifier(c.Nome)) colunaChave = c.Nome;

    // Each checked column with the condition its values break and what the message shows of it.
    struct Verificada {
        const CampoTabela* campo;
        QString condicao, mostrado;
    };
    std::vector<Verificada> verificadas;
    for (const CampoTabela& c : campos) {
        // A name the copy refuses is reported by the copy.
        if (!platform::isPlainIdentifier(c.Nome)) continue;
        const QString n = platform::sqlName(c.Nome);
        if (eNumeroReal(c.Tipo)) {
            // An infinite number, stored as one or written as a word the central database reads
            // as one: no central number column holds it.
            verificadas.push_back(
                {&c,
                 QStringLiteral("(typeof(%1) = 'real' AND abs(%1) > 1.7976931348623157e308) OR (typeof(%1) = 'text' AND "
                                "length(%1) <= 12 AND lower(trim(%1)) IN ('inf', '+inf', '-inf', 'infinity', '+infinity', "
                                "'-infinity'))")
                     .arg(n),
                 QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN CASE WHEN %1 > 0 THEN 'Infinity' ELSE '-Infinity' END ELSE %2 END")
                     .arg(n, Lido(n))});
        } else if (c.Tipo == TipoCampo::DBTimeStamp) {
            // A day of the year 0000, which SQLite counts and the central database has not.
            verificadas.push_back({&c, QStringLiteral("typeof(%1) = 'text' AND julianday(%1) < julianday('0001-01-01')").arg(n), Lido(n)});
        } else if (eTextoCampo(c.Tipo) && LarguraEstagiada(c) > 0) {
            // A text longer than its work column; blanks beyond it are dropped there, as the
            // central database drops them.
            const int largura = LarguraEstagiada(c);
            verificadas.push_back({&c, QStringLiteral("length(%1) > %2 AND length(rtrim(%1, ' ')) > %2").arg(n).arg(largura),
                                   QStringLiteral("length(%1)").arg(n)});
        }
    }
    if (verificadas.empty()) return {};
    QStringList quando, qual, mostrado;
    for (size_t i = 0; i < verificadas.size(); ++i) {
        const QString condicao = QLatin1Char('(') + verificadas[i].condicao + QLatin1Char(')');
        quando << condicao;
        qual << QStringLiteral("WHEN %1 THEN %2").arg(condicao).arg(i);
        mostrado << QStringLiteral("WHEN %1 THEN %2").arg(condicao, verificadas[i].mostrado);
    }
    // The table is read once for all its columns, to its first row with such a value.
    const std::optional<QStringList> r =
        PrimeiraLinha(f, QStringLiteral("SELECT %1, CASE %2 END, CASE %3 END FROM %4 WHERE %5 LIMIT 1")
                             .arg(Lido(platform::sqlName(colunaChave)), qual.join(QLatin1Char(' ')), mostrado.join(QLatin1Char(' ')),
                                  platform::sqlName(tabela), quando.join(QStringLiteral(" OR "))));
    if (!r) return {};
    const CampoTabela& c = *verificadas.at(r->value(1).toULongLong()).campo;
    const QString linha = QStringLiteral("A tabela %1 (%2 = %3) tem na coluna %4 ").arg(tabela, colunaChave, Mostrado(r->value(0)), c.Nome);
    if (eTextoCampo(c.Tipo))
        return linha + QStringLiteral("um texto de %1 caracteres, que a sede guarda com %2 no máximo.").arg(r->value(2)).arg(LarguraEstagiada(c));
    return linha + QStringLiteral("o valor %1, que a sede não pode guardar.").arg(Mostrado(r->value(2)));
}

}  // namespace exchange

// A picture of the stock tables for tests.
#include "common/RetratoStock.h"

#include <QHash>
#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace testsupport {

namespace {

// Reads a fixed list of tables into rows of text, leaving out columns by name, and compares two
// such pictures row by row. A test takes one picture before a posting and one after its undo, and
// asks in between whether the posting moved stock at all. The list below drives the reading: each
// entry gives a table, its columns, its row order and the further columns to leave out.
struct Tabela {
    const char* nome;
    const char* colunas;
    const char* ordem;
    // Columns of this table left out besides the common ones.
    const char* esquecidas = "";
};

const Tabela Tabelas[] = {
    {"Produto", "*", "IdProduto"},
    {"ArmProd", "*", "IdProduto, IdArmazem"},
    {"Movimento", "*", "IdMov"},
    // The supplier of a batch's last entry.
    {"ProdutoLote", "*", "IdLote", "identidade|tipoentlote"},
    {"ArmazemLote", "*", "IdLote, IdArmazem"},
    {"MovimentoLote", "*", "IdLinhaDoc, IdLote, IdArmazem, OpMovLT"},
    {"ProdutoLinear", "*", "IdProduto, IdArmazem, DimXProduto"},
    {"FornecedorProduto", "IdFornecedor, IdProduto, AcQtCompForn, QtEncForn", "IdFornecedor, IdProduto"},
};

// Both patterns are anchored and ignore case, so a name must match as a whole: "dtult.*" takes
// whatever begins with dtult, while "registo" takes that name alone.
bool Esquecida(const Tabela& t, const QString& coluna) {
    static const QRegularExpression comuns(
        QStringLiteral("^(dtult.*|pu.*produto|exportproduto|controlodata|controlouser|registo)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (comuns.match(coluna).hasMatch()) return true;
    const QString proprias = QString::fromLatin1(t.esquecidas);
    // The parentheses keep the anchors around the whole list; without them "^" would bind to the
    // first name and "$" to the last.
    return !proprias.isEmpty() &&
           QRegularExpression(QStringLiteral("^(%1)$").arg(proprias), QRegularExpression::CaseInsensitiveOption)
               .match(coluna)
               .hasMatch();
}

}  // namespace

std::map<QString, QStringList> retratoStock(platform::Connection& cn) {
    std::map<QString, QStringList> retrato;
    for (const Tabela& t : Tabelas) {
        // Creates the table's entry even when it has no rows, so two pictures hold the same table
        // names.
        QStringList& linhas = retrato[QString::fromLatin1(t.nome)];
        for (const platform::Record& r : cn.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                       .arg(QString::fromLatin1(t.colunas), QString::fromLatin1(t.nome),
                                                            QString::fromLatin1(t.ordem)))) {
            QStringList itens;
            for (int i = 0; i < r.count(); ++i)
                if (!Esquecida(t, r.name(i))) itens << r.name(i).toLower() + QLatin1Char('=') + r.text(r.name(i));
            linhas << itens.join(QLatin1Char(' '));
        }
    }
    return retrato;
}

QString diferencasRetrato(const std::map<QString, QStringList>& antes, const std::map<QString, QStringList>& depois) {
    QStringList d;
    // Walks the tables of the first picture; one found there alone is compared with an empty list.
    for (const auto& [tabela, linhas] : antes) {
        const auto it = depois.find(tabela);
        const QStringList outras = it == depois.end() ? QStringList() : it->second;
        // A shortcut that looks at order too; the same rows in another order go on to the count
        // and give no line.
        if (linhas == outras) continue;
        // Rows are counted, not looked up: a row written twice with the same content is a
        // difference, one line per copy too many or too few.
        QHash<QString, qsizetype> sobra;
        // A row held twice before and once after counts 2 - 1 = 1, so its first copy gives a " - "
        // line and the second none. Held once before and three times after it counts -2 and gives
        // two " + " lines.
        for (const QString& l : linhas) ++sobra[l];
        for (const QString& l : outras) --sobra[l];
        for (const QString& l : linhas)
            if (sobra[l] > 0) {
                --sobra[l];
                d << tabela + QStringLiteral(" - ") + l;
            }
        for (const QString& l : outras)
            if (sobra[l] < 0) {
                ++sobra[l];
                d << tabela + QStringLiteral(" + ") + l;
            }
    }
    return d.join(QLatin1Char('\n'));
}

QString stockParado(platform::Connection& cn) {
    QStringList d;
    // The counts run over whole tables, so one row from whichever posting is enough to keep a line
    // out.
    for (const auto& [o_que, sql] : std::initializer_list<std::pair<const char*, const char*>>{
             {"razão sem quantidades", "SELECT COUNT(*) FROM Movimento WHERE QtInMov <> 0 OR QtOutMov <> 0"},
             {"razão sem valores", "SELECT COUNT(*) FROM Movimento WHERE ValInMov <> 0 OR ValOutMov <> 0"},
             {"armazéns sem stock", "SELECT COUNT(*) FROM ArmProd WHERE QtStockProduto <> 0"},
             {"produtos sem stock", "SELECT COUNT(*) FROM Produto WHERE QtStockProduto <> 0"}})
        if (cn.scalar(QString::fromLatin1(sql)).toLongLong() == 0) d << QString::fromUtf8(o_que);
    return d.join(QLatin1Char('\n'));
}

}  // namespace testsupport

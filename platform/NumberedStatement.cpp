// Numbers written into a statement's text taken out as parameters.
#include "platform/NumberedStatement.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>

namespace platform {

namespace {

bool startsName(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool inName(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Types whose parenthesised numbers are sizes, not values.
bool sizedType(const QString& word) {
    static const QStringList types = {QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("varchar"),
                                      QStringLiteral("char"),    QStringLiteral("character"), QStringLiteral("varying"),
                                      QStringLiteral("float"),   QStringLiteral("timestamp"), QStringLiteral("time"),
                                      QStringLiteral("interval"), QStringLiteral("bit"),    QStringLiteral("citext")};
    return types.contains(word.toLower());
}

}  // namespace

NumberedStatement numberedStatement(const QString& sql) {
    NumberedStatement out;
    out.shape.reserve(sql.size() + 16);
    QString lastWord;  // the name just before, when nothing but spaces followed it
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name, its doubled quotes included.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const QString quoted = sql.mid(i, j + 1 - i);
            // A day ('2024-01-05'), which a statement of a document's line carries, is taken out
            // too, its type left to the context as the written text's is: otherwise each day would
            // be a shape of its own.
            static const QRegularExpression day(QStringLiteral("^'\\d{4}-\\d{2}-\\d{2}'$"));
            if (c == QLatin1Char('\'') && day.match(quoted).hasMatch() && lastWord.compare(QLatin1String("DATE"), Qt::CaseInsensitive) != 0) {
                out.types << QStringLiteral("unknown");
                out.values << quoted;
                out.shape += QLatin1Char('$') + QString::number(out.values.size());
            } else {
                out.shape += quoted;
            }
            i = j + 1;
            lastWord.clear();
            continue;
        }
        if (startsName(c)) {
            qsizetype j = i + 1;
            while (j < n && inName(sql.at(j))) ++j;
            lastWord = sql.mid(i, j - i);
            out.shape += lastWord;
            i = j;
            continue;
        }
        if (c == QLatin1Char('(') && sizedType(lastWord)) {
            const qsizetype close = sql.indexOf(QLatin1Char(')'), i);
            const qsizetype end = close < 0 ? n : close + 1;
            out.shape += sql.mid(i, end - i);
            i = end;
            lastWord.clear();
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            qsizetype j = i;
            bool decimal = false;
            while (j < n && (sql.at(j).isDigit() || (sql.at(j) == QLatin1Char('.') && !decimal))) {
                if (sql.at(j) == QLatin1Char('.')) decimal = true;
                ++j;
            }
            // An exponent or a name stuck to the number: left as written.
            if (j < n && (inName(sql.at(j)) || sql.at(j) == QLatin1Char('.'))) {
                while (j < n && (inName(sql.at(j)) || sql.at(j) == QLatin1Char('.'))) ++j;
                out.shape += sql.mid(i, j - i);
                i = j;
                lastWord.clear();
                continue;
            }
            const QString number = sql.mid(i, j - i);
            bool ok = false;
            const qlonglong whole = decimal ? 0 : number.toLongLong(&ok);
            out.types << (decimal || !ok ? QStringLiteral("numeric")
                          : whole <= std::numeric_limits<int>::max() ? QStringLiteral("integer")
                                                                    : QStringLiteral("bigint"));
            out.values << number;
            out.shape += QLatin1Char('$') + QString::number(out.values.size());
            i = j;
            lastWord.clear();
            continue;
        }
        out.shape += c;
        if (!c.isSpace()) lastWord.clear();
        ++i;
    }
    return out;
}

}  // namespace platform

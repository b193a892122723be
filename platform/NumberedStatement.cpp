// Statements this program wrote, split into a shape the server prepares once and the values of each run.
#include "platform/NumberedStatement.h"

#include "platform/Db.h"

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

bool startsName(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool inName(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Types whose parenthesised numbers are sizes, not values.
bool sizedType(QStringView word) {
    if (word.size() < 3 || word.size() > 9) return false;
    static const QLatin1StringView types[] = {QLatin1StringView("numeric"),  QLatin1StringView("decimal"),
                                              QLatin1StringView("varchar"),  QLatin1StringView("char"),
                                              QLatin1StringView("character"), QLatin1StringView("varying"),
                                              QLatin1StringView("float"),    QLatin1StringView("timestamp"),
                                              QLatin1StringView("time"),     QLatin1StringView("interval"),
                                              QLatin1StringView("bit"),      QLatin1StringView("citext")};
    for (const QLatin1StringView& t : types)
        if (word.compare(t, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The next parameter's marker, $k, written at the end of the shape.
void appendMarker(QString& shape, qsizetype k) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "$%lld", static_cast<long long>(k));
    shape += QLatin1StringView(digits, n);
}

// A quoted day as a line's statement carries it: '2024-01-05'.
bool quotedDay(QStringView q) {
    if (q.size() != 12 || q.front() != QLatin1Char('\'') || q.back() != QLatin1Char('\'')) return false;
    for (qsizetype k = 1; k <= 10; ++k) {
        const bool dash = k == 5 || k == 8;
        if (dash ? q[k] != QLatin1Char('-') : !(q[k] >= QLatin1Char('0') && q[k] <= QLatin1Char('9'))) return false;
    }
    return true;
}

// Where the quoted text or name opening at i ends: its closing quote, past its doubled quotes;
// the text's end when it is left open.
qsizetype closingQuote(const QString& sql, qsizetype i) {
    const QChar q = sql.at(i);
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    while (j < n) {
        if (sql.at(j) == q) {
            if (j + 1 < n && sql.at(j + 1) == q) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    return j;
}

// sql with its k-th "?" outside quotes written by put(out, k); the count of markers, which must
// be the count of values, checked.
template <typename Put>
QString replaceMarkers(const QString& sql, qsizetype values, const Put& put) {
    QString out;
    out.reserve(sql.size() + values * 4);
    qsizetype k = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype j = std::min(closingQuote(sql, i), n - 1);
            out += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            if (k < values) put(out, k);
            ++k;
        } else {
            out += c;
        }
    }
    if (k != values)
        throw Failure(ErrDbStatement, QStringLiteral("A instrução tem %1 marcadores e %2 valores").arg(k).arg(values));
    return out;
}

}  // namespace

NumberedStatement markedStatement(const QString& sql, const QStringList& values) {
    NumberedStatement out;
    out.shape = replaceMarkers(sql, values.size(), [](QString& t, qsizetype k) {
        t += QLatin1Char('$') + QString::number(k + 1);
    });
    out.values = values;
    for (qsizetype k = 0; k < values.size(); ++k) out.types << QStringLiteral("unknown");
    return out;
}

QString statementWithValues(const QString& sql, const QStringList& values) {
    return replaceMarkers(sql, values.size(), [&](QString& t, qsizetype k) { t += values.at(k); });
}

NumberedStatement numberedStatement(const QString& sql) {
    NumberedStatement out;
    out.shape.reserve(sql.size() + 16);
    out.values.reserve(32);
    out.types.reserve(32);
    QStringView lastWord;  // the name just before, when nothing but spaces followed it
    const QStringView text(sql);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype j = closingQuote(sql, i);
            const QStringView quoted = text.mid(i, std::min(j + 1, n) - i);
            // A day ('2024-01-05'), which a statement of a document's line carries, is taken out
            // too, its type left to the context as the written text's is: otherwise each day would
            // be a shape of its own.
            if (c == QLatin1Char('\'') && quotedDay(quoted) && lastWord.compare(QLatin1String("DATE"), Qt::CaseInsensitive) != 0) {
                out.types << QStringLiteral("unknown");
                out.values << quoted.toString();
                appendMarker(out.shape, out.values.size());
            } else {
                out.shape += quoted;
            }
            i = j + 1;
            lastWord = {};
            continue;
        }
        if (startsName(c)) {
            qsizetype j = i + 1;
            while (j < n && inName(sql.at(j))) ++j;
            lastWord = text.mid(i, j - i);
            out.shape += lastWord;
            i = j;
            continue;
        }
        if (c == QLatin1Char('(') && sizedType(lastWord)) {
            const qsizetype close = sql.indexOf(QLatin1Char(')'), i);
            const qsizetype end = close < 0 ? n : close + 1;
            out.shape += text.mid(i, end - i);
            i = end;
            lastWord = {};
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
                out.shape += text.mid(i, j - i);
                i = j;
                lastWord = {};
                continue;
            }
            const QStringView number = text.mid(i, j - i);
            bool ok = false;
            const qlonglong whole = decimal ? 0 : number.toLongLong(&ok);
            out.types << (decimal || !ok ? QStringLiteral("numeric")
                          : whole <= std::numeric_limits<int>::max() ? QStringLiteral("integer")
                                                                    : QStringLiteral("bigint"));
            out.values << number.toString();
            appendMarker(out.shape, out.values.size());
            i = j;
            lastWord = {};
            continue;
        }
        out.shape += c;
        if (!c.isSpace()) lastWord = {};
        ++i;
    }
    return out;
}

}  // namespace platform

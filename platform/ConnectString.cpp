// The connection-string tokenizer and writer, the password mask and the odbc.ini look-ups.
#include "platform/ConnectString.h"

#include <odbcinst.h>

namespace platform {

namespace {

// The setting a key names: the spellings psqlODBC reads as one setting share a name.
QString canonicalKey(const QString& key) {
    // Trimming and upper-casing come first, so " pwd " and "Password" both end as PWD. A key
    // outside the three pairs matches only itself, whatever its case.
    const QString k = key.trimmed().toUpper();
    if (k == QLatin1String("PASSWORD")) return QStringLiteral("PWD");
    if (k == QLatin1String("USERNAME")) return QStringLiteral("UID");
    if (k == QLatin1String("SERVERNAME")) return QStringLiteral("SERVER");
    return k;
}

bool isBlank(QChar c) { return c.isSpace(); }

}  // namespace

bool ConnectString::sameKey(const QString& a, const QString& b) { return canonicalKey(a) == canonicalKey(b); }

bool ConnectString::isPasswordKey(const QString& key) { return canonicalKey(key) == QLatin1String("PWD"); }

// Cuts the text into segments, one per stretch between semicolons, and keeps the empty ones so
// that toString can give the text back. A refusal does not stop the reading: the items found up to
// the end stay available, which mask relies on.
ConnectString::ConnectString(const QString& original) {
    // Blanks before and after the whole string do not count.
    int first = 0, last = original.size();
    while (first < last && isBlank(original.at(first))) ++first;
    while (last > first && isBlank(original.at(last - 1))) --last;
    // Positions from here on are in the trimmed text; adding first turns them into positions in
    // the original, which is what valueFrom and valueTo hold and mask needs.
    const QString s = original.mid(first, last - first);
    const int n = s.size();
    // Only the first reason is kept, since later ones are often consequences of it.
    auto fail = [this](const QString& why) {
        if (error_.isEmpty()) error_ = why;
    };
    // A blank string leaves no segments and no error.
    if (n == 0) return;

    int i = 0;
    bool anyItem = false;
    for (;;) {
        // One segment from i to the ";" that ends it (or the end of the text).
        int j = i;
        while (j < n && s.at(j) != QLatin1Char(';') && s.at(j) != QLatin1Char('=')) ++j;
        Segment seg;
        if (j == n || s.at(j) == QLatin1Char(';')) {
            // No "=": an empty item, or the data source's name when it comes first.
            const QString raw = s.mid(i, j - i);
            if (!raw.trimmed().isEmpty()) {
                seg.isItem = true;
                seg.item.raw = raw;
                // The bare name is recorded as an item with key DSN, so look-ups by key find it;
                // raw keeps it as written, without "DSN=".
                if (!anyItem) {
                    seg.item.key = QStringLiteral("DSN");
                    seg.item.value = raw.trimmed();
                    seg.item.valueFrom = first + i;
                    seg.item.valueTo = first + j;
                    bareName_ = true;
                } else {
                    // Not a key: most often the rest of a value holding ";" without braces.
                    fail(QStringLiteral("Ligação inválida: há um item sem \"=\" (um valor com \";\" tem de ir entre chavetas {})."));
                }
                anyItem = true;
            }
            segments_.append(seg);
            if (j == n) break;
            i = j + 1;
            if (i == n) {
                // "A=1;" thus gives two segments, and joining them puts the final ";" back.
                segments_.append(Segment());  // the text ends with ";"
                break;
            }
            continue;
        }

        // key "=" value
        const QString keyRaw = s.mid(i, j - i);
        seg.isItem = true;
        seg.item.key = keyRaw.trimmed();
        if (seg.item.key.isEmpty()) fail(QStringLiteral("Ligação inválida: há um item sem nome antes de \"=\"."));
        else if (seg.item.key != keyRaw)
            fail(QStringLiteral("Ligação inválida: o nome do item \"%1\" tem espaços à volta.").arg(seg.item.key));
        int k = j + 1;
        int end;  // the ";" that ends the item, or n
        // The value starts right after "=", and only a "{" in that very place opens braces: in "X=
        // {a}" the value is the text " {a}", blank and braces included.
        seg.item.valueFrom = first + k;
        if (k < n && s.at(k) == QLatin1Char('{')) {
            ++k;
            bool closed = false;
            while (k < n) {
                if (s.at(k) == QLatin1Char('}')) {
                    // A doubled "}" stands for one inside braces: "{a}}b}" reads as "a}b". The
                    // pair must be tested before a single "}" is taken as the closing one.
                    if (k + 1 < n && s.at(k + 1) == QLatin1Char('}')) {
                        seg.item.value += QLatin1Char('}');
                        k += 2;
                        continue;
                    }
                    ++k;
                    closed = true;
                    break;
                }
                seg.item.value += s.at(k++);
            }
            seg.item.valueTo = first + k;
            if (!closed) {
                fail(QStringLiteral("Ligação inválida: falta \"}\" a fechar o valor de \"%1\".").arg(seg.item.key));
                end = n;
            } else if (k < n && s.at(k) != QLatin1Char(';')) {
                fail(QStringLiteral("Ligação inválida: há texto depois de \"}\" no valor de \"%1\".").arg(seg.item.key));
                end = s.indexOf(QLatin1Char(';'), k);
                if (end < 0) end = n;
                // The span is stretched over the stray text, though the value holds only what was
                // inside the braces, so mask hides that text too.
                seg.item.valueTo = first + end;
            } else {
                end = k;
            }
        } else {
            end = s.indexOf(QLatin1Char(';'), k);
            if (end < 0) end = n;
            seg.item.value = s.mid(k, end - k);
            seg.item.valueTo = first + end;
        }
        // The item exactly as written, braces included: an item nobody changes goes back out
        // character for character.
        seg.item.raw = s.mid(i, end - i);
        anyItem = true;
        segments_.append(seg);
        if (end >= n) break;
        i = end + 1;
        if (i == n) {
            segments_.append(Segment());
            break;
        }
    }
    if (!error_.isEmpty()) return;

    // A key given twice (or in two spellings of one setting).
    const QVector<ConnectItem> all = items();
    // Compares each item with those before it. A bare name counts as DSN here, so
    // "Sales;DSN=Other" is refused as a repeated DSN.
    for (int a = 0; a < all.size(); ++a)
        for (int b = 0; b < a; ++b)
            if (sameKey(all[a].key, all[b].key)) {
                if (all[a].key.compare(all[b].key, Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("Ligação inválida: o item \"%1\" aparece mais de uma vez.").arg(all[a].key));
                else
                    fail(QStringLiteral("Ligação inválida: \"%1\" e \"%2\" indicam o mesmo valor; deixe só um.")
                             .arg(all[b].key, all[a].key));
                return;
            }
}

// Empty segments are not items, so "Sales;" still counts as a name alone, while "Sales;UID=x" does
// not.
bool ConnectString::isDataSourceName() const { return bareName_ && items().size() == 1; }

QVector<ConnectItem> ConnectString::items() const {
    QVector<ConnectItem> out;
    for (const Segment& s : segments_)
        if (s.isItem) out.append(s.item);
    return out;
}

// Item indexes skip empty segments, segment indexes do not: in ";A=1;;B=2" item 1 is segment 3.
// Answers -1 when there is no such item.
int ConnectString::segmentOf(int itemIndex) const {
    int seen = -1;
    for (int i = 0; i < segments_.size(); ++i)
        if (segments_[i].isItem && ++seen == itemIndex) return i;
    return -1;
}

int ConnectString::indexOf(const QString& key) const {
    int index = -1;
    for (const Segment& s : segments_) {
        if (!s.isItem) continue;
        // Items without a key are counted as well, though they never match, so that the index
        // agrees with items() and segmentOf.
        ++index;
        if (!s.item.key.isEmpty() && sameKey(s.item.key, key)) return index;
    }
    return -1;
}

// A missing key and an empty value both read as empty text; indexOf tells them apart.
QString ConnectString::value(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? QString() : items().at(i).value;
}

// Changes the item in its place, leaving its neighbours as they were; an index out of range does
// nothing. The item is built anew, so its positions in the original text are not carried over.
void ConnectString::replace(int index, const QString& key, const QString& value) {
    const int s = segmentOf(index);
    if (s < 0) return;
    ConnectItem item;
    item.key = key;
    item.value = value;
    item.raw = write(key, value);
    segments_[s].item = item;
    if (index == 0) bareName_ = false;
}

// An existing item takes the new spelling of the key too: setting PWD on "Password=x" leaves a PWD
// item. Adding B to "A=1;" gives "A=1;B=2", not "A=1;;B=2".
void ConnectString::set(const QString& key, const QString& value) {
    const int i = indexOf(key);
    if (i >= 0) {
        replace(i, key, value);
        return;
    }
    // A new item goes at the end, in place of the empty item a final ";" leaves.
    while (!segments_.isEmpty() && !segments_.last().isItem) segments_.removeLast();
    Segment seg;
    seg.isItem = true;
    seg.item.key = key;
    seg.item.value = value;
    seg.item.raw = write(key, value);
    segments_.append(seg);
}

void ConnectString::remove(const QString& key) {
    // Goes backwards so that a removal does not shift the segments still to be visited.
    for (int i = segments_.size() - 1; i >= 0; --i)
        if (segments_[i].isItem && !segments_[i].item.key.isEmpty() && sameKey(segments_[i].item.key, key)) {
            if (i == 0) bareName_ = false;
            segments_.removeAt(i);
        }
}

QString ConnectString::toString() const {
    QStringList parts;
    for (const Segment& s : segments_) parts << (s.isItem ? s.item.raw : QString());
    return parts.join(QLatin1Char(';'));
}

QString ConnectString::quote(const QString& value) {
    // Blanks at the ends need braces because the constructor trims the whole string, and would
    // drop the last blank of a final value. For example, "a}b;c" is written "{a}}b;c}".
    const bool braces = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
                        value.contains(QLatin1Char('}')) ||
                        (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())));
    if (!braces) return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

QString ConnectString::write(const QString& key, const QString& value) { return key + QLatin1Char('=') + quote(value); }

// Hides the union of two readings of the text, since whoever reads the string next may not group
// by braces as the tokenizer does.
QString ConnectString::mask(const QString& text) {
    QVector<bool> hide(text.size(), false);
    auto hideSpan = [&hide](int from, int to) {
        for (int i = qMax(0, from); i < qMin(to, int(hide.size())); ++i) hide[i] = true;
    };
    // As the tokenizer reads it (braces group a value)...
    const ConnectString cs(text);
    for (const ConnectItem& it : cs.items())
        if (!it.key.isEmpty() && isPasswordKey(it.key)) hideSpan(it.valueFrom, it.valueTo);
    // ...and as a reader that splits at every ";" reads it.
    int start = 0;
    while (start <= text.size()) {
        int end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0) end = text.size();
        const int eq = text.indexOf(QLatin1Char('='), start);
        // An "=" past end belongs to a later piece. In "APP={x;PWD=y}" the tokenizer sees only
        // APP, but this pass hides "y}".
        if (eq >= 0 && eq < end && isPasswordKey(text.mid(start, eq - start))) hideSpan(eq + 1, end);
        start = end + 1;
    }
    // In a string the tokenizer refuses, what follows a password may still be part of it (a ";"
    // without braces, an unclosed "{"): everything from the first password on is hidden.
    if (!cs.isValid()) {
        // "PWD=a;b;UID=x" is refused for the item "b", and comes out as "PWD=*****".
        const int first = hide.indexOf(true);
        if (first >= 0) hideSpan(first, text.size());
    }
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (!hide[i]) {
            out += text.at(i);
            continue;
        }
        while (i + 1 < text.size() && hide[i + 1]) ++i;
        // A whole run of hidden characters gives one mark, so the length of the password does not
        // show.
        out += QStringLiteral("*****");
    }
    return out;
}

// Answers empty text alike for a blank name, a missing setting and an empty one.
QString dataSourceSetting(const QString& dsn, const QString& key) {
    const QByteArray section = dsn.trimmed().toLocal8Bit();
    if (section.isEmpty()) return QString();
    char buffer[4096] = {0};
    const int n = SQLGetPrivateProfileString(section.constData(), key.toLocal8Bit().constData(), "", buffer,
                                             sizeof buffer, "ODBC.INI");
    if (n <= 0) return QString();
    return QString::fromLocal8Bit(buffer).trimmed();
}

// The data source's Driver may be the name of a section in odbcinst.ini, whose own Driver entry is
// then added after it. When there is no such entry, as when odbc.ini gives the library's path
// directly, the first text is answered alone.
QString dataSourceDriver(const QString& dsn) {
    const QString driver = dataSourceSetting(dsn, QStringLiteral("Driver"));
    if (driver.isEmpty()) return QString();
    char buffer[4096] = {0};
    const int n = SQLGetPrivateProfileString(driver.toLocal8Bit().constData(), "Driver", "", buffer, sizeof buffer,
                                             "ODBCINST.INI");
    if (n <= 0) return driver;
    return driver + QLatin1Char(' ') + QString::fromLocal8Bit(buffer).trimmed();
}

}  // namespace platform

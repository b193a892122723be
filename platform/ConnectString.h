// Connection strings: the one tokenizer and writer of "key=value;key={v;a}}lue}" texts, the
// mask that hides their passwords, and the data sources of odbc.ini behind a DSN.
#pragma once

#include <QString>
#include <QVector>

namespace platform {

// One item of a connection string.
struct ConnectItem {
    QString key;    // as written, e.g. "Database"
    QString value;  // braces taken off and "}}" read as "}"
    QString raw;    // the item's text as it stands in the string (written back unchanged)
    int valueFrom = -1, valueTo = -1;  // where the value's text (braces included) lies in the parsed text
};

// A connection string taken apart into its items, in order.
//
// Syntax: items "key=value" separated by ";"; keys in any case; a value that starts with "{"
// runs to the matching "}" and may hold ";" and "=", "}}" standing for "}"; empty items are
// ignored; blanks before and after the whole string do not count. A first item without "="
// is the name of a data source (the bare DSN name "Empresa"; Qt's ODBC driver puts "DSN="
// before it).
//
// One rule for a key given twice: the string is refused (isValid() false, error() says which
// key). The drivers disagree on which occurrence counts - psqlODBC and the driver manager's
// DRIVER take the last one, the SQLite driver takes the first DATABASE, the driver manager the
// first of DSN and DRIVER - so a string with a repeated key would have the session on one
// database and the routines that read the string on another. The spellings psqlODBC reads as
// one setting count as the same key: PWD and Password, UID and Username, SERVER and Servername.
//
// Also refused: a "{" without its "}", text between the closing "}" and the next ";", an item
// without "=" after the first, a key with blanks around it (the drivers do not read " DATABASE"
// or "DATABASE " as the database, so the routines here would read a value the driver ignores).
// Messages are in Portuguese and never quote a value (a value may be a password).
class ConnectString {
public:
    ConnectString() = default;
    explicit ConnectString(const QString& text);

    bool isValid() const { return error_.isEmpty(); }
    // Why the string is refused; "" when it is valid.
    QString error() const { return error_; }
    bool isEmpty() const { return items().isEmpty(); }
    // True when the string is only the name of a data source ("Empresa").
    bool isDataSourceName() const;

    QVector<ConnectItem> items() const;
    // Index among items() of the first item of that key (or of its other spelling), -1 when absent.
    int indexOf(const QString& key) const;
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // The value of the key, "" when absent.
    QString value(const QString& key) const;

    // Sets the key's value: the item of that key (any spelling, the first one) is rewritten in
    // place with the key as given here, else the item is added at the end.
    void set(const QString& key, const QString& value);
    // Rewrites items()[index] as key=value.
    void replace(int index, const QString& key, const QString& value);
    // Takes out every item of that key.
    void remove(const QString& key);
    // The string: unchanged items as they were written, changed ones through write().
    QString toString() const;

    // A value as the writer puts it after "=": in braces ("}" doubled) when it holds ";", "{"
    // or "}", or has blanks at either end; as it stands otherwise.
    static QString quote(const QString& value);
    // key=value with the value through quote().
    static QString write(const QString& key, const QString& value);
    // True for the keys that carry a password (PWD, Password; any case, blanks around).
    static bool isPasswordKey(const QString& key);
    // True when the two keys name the same setting (same letters in any case, or two spellings
    // of it).
    static bool sameKey(const QString& a, const QString& b);

    // The string as the operator may see it: every password replaced by "*****". It never shows
    // a password, whatever the string's shape: the values that the brace-aware reading above
    // takes for a password are hidden, and so are those that a reader splitting at every ";"
    // (the SQLite driver reads no braces) would take for one; in a string the tokenizer refuses,
    // everything from the first password on.
    static QString mask(const QString& text);

private:
    struct Segment {
        ConnectItem item;
        bool isItem = false;  // false: an empty item between two ";"
    };
    QVector<Segment> segments_;
    QString error_;
    bool bareName_ = false;

    int segmentOf(int itemIndex) const;
};

// odbc.ini, as the driver manager reads it (the user's file, then the system's): the value of
// a setting of a data source, "" when absent.
QString dataSourceSetting(const QString& dsn, const QString& key);
// The driver of a data source as odbc.ini names it, followed, when that is the name of an
// installed driver, by the library odbcinst.ini gives for it ("SQLite3 /usr/lib/.../libsqlite3odbc.so").
QString dataSourceDriver(const QString& dsn);

}  // namespace platform

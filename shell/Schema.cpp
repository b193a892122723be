// The registry of the company database's tables, and the DDL written from it.
#include "shell/Schema.h"

#include "platform/Transaction.h"
#include "shell/cls2004MotorSQL.h"

namespace schema {

namespace {

std::deque<Table>& registry() {
    static std::deque<Table> tables;
    return tables;
}

bool hasColumn(platform::Connection& cn, const QString& table, const QString& name) {
    for (const platform::ColumnInfo& c : cn.columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void registerTable(const Table& t) {
    if (findTable(t.name))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela registada duas vezes: %1").arg(t.name));
    registry().push_back(t);
}

void extendTable(const QString& table, const QVector<Column>& columns, const QVector<Index>& indexes) {
    Table* t = nullptr;
    for (Table& r : registry())
        if (r.name.compare(table, Qt::CaseInsensitive) == 0) t = &r;
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(table));
    for (const Column& c : columns)
        if (!t->column(c.name)) t->columns.append(c);
    for (const Index& i : indexes) {
        bool existe = false;
        for (const Index& j : t->indexes) existe = existe || j.name.compare(i.name, Qt::CaseInsensitive) == 0;
        if (!existe) t->indexes.append(i);
    }
}

const std::deque<Table>& companyTables() { return registry(); }

const Table* findTable(const QString& name) {
    for (const Table& t : registry())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Column& column(const QString& table, const QString& name) {
    const Table* t = findTable(table);
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(table));
    const Column* c = t->column(name);
    if (!c) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Coluna desconhecida: %1.%2").arg(table, name));
    return *c;
}

QString columnType(const Column& c, const cls2004MotorSQL& m) {
    switch (c.type) {
    case Type::Identity: return m.PrimaryKey;
    case Type::Integer: return m.TypeLong;
    case Type::SmallInt: return m.TypeInteger.trimmed();
    case Type::Money: return m.TypeDouble;
    case Type::Text: return m.TypeText;
    case Type::Varchar: return m.TypeVarchar(c.size);
    case Type::Date: return m.TypeDate;
    case Type::Timestamp: return m.TypeTimestamp;
    }
    return QString();
}

QString columnSql(const Column& c, const cls2004MotorSQL& m) {
    const QString name = m.Nome(c.name);
    // The identity's type text carries its key and numbering.
    if (c.type == Type::Identity) return name + QLatin1Char(' ') + m.PrimaryKey;
    QString sql = name + QLatin1Char(' ') + columnType(c, m);
    if (!c.defaultValue.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.primaryKey) sql += QStringLiteral(" PRIMARY KEY");
    else sql += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    const QString check = m.LimiteTexto(name, c.size, c.type == Type::Varchar);
    if ((c.type == Type::Text || c.type == Type::Varchar) && !check.isEmpty()) sql += QStringLiteral(" CHECK (") + check + QLatin1Char(')');
    return sql;
}

QString createTableSql(const Table& t, const cls2004MotorSQL& m) {
    QStringList cols;
    for (const Column& c : t.columns) cols << columnSql(c, m);
    if (!t.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString& c : t.primaryKey) key << m.Nome(c);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

QStringList createIndexesSql(const Table& t, const cls2004MotorSQL& m) {
    QStringList out;
    for (const Index& i : t.indexes) {
        QStringList cols;
        for (const QString& c : i.columns) cols << m.Nome(c);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name, cols.join(QStringLiteral(", ")));
    }
    return out;
}

void createTable(platform::Connection& cn, const Table& t) {
    const cls2004MotorSQL& m = MotorSQL(cn);
    cn.execute(createTableSql(t, m));
    for (const QString& sql : createIndexesSql(t, m)) cn.execute(sql);
}

void createTable(platform::Connection& cn, const QString& name) {
    const Table* t = findTable(name);
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(name));
    createTable(cn, *t);
}

void createCompanyDatabase(platform::Connection& cn) {
    if (cn.engine() == platform::Engine::PostgreSQL) cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    platform::Transaction tr(cn);
    for (const Table& t : companyTables()) {
        createTable(cn, t);
        for (const QString& row : t.rows) cn.execute(row);
    }
    tr.commit();
}

bool addColumn(platform::Connection& cn, const QString& table, const QString& name) {
    const Column& c = column(table, name);
    platform::Transaction tr(cn);
    try {
        cn.execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, columnSql(c, MotorSQL(cn))));
        tr.commit();
        return true;
    } catch (const platform::Failure&) {
        tr.rollback();
        // Another program may have added it between our reading the table and this statement.
        if (hasColumn(cn, table, name)) return false;
        throw;
    }
}

bool upgradeColumnType(platform::Connection& cn, const QString& table, const QString& name,
                       const QStringList& olderTypes) {
    const Column& c = column(table, name);
    const cls2004MotorSQL& m = MotorSQL(cn);
    for (const platform::ColumnInfo& i : cn.columns(table)) {
        if (i.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!olderTypes.contains(i.type, Qt::CaseInsensitive)) return false;
        const QString altera = m.AlteraTipoColuna(table, c.name, columnType(c, m));
        if (altera.isEmpty()) return false;
        cn.execute(altera);
        return true;
    }
    return false;
}

}  // namespace schema

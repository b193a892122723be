// The registry of the company database's tables, and the DDL written from it.
#include "shell/Schema.h"

#include "platform/Transaction.h"
#include "shell/cls2004MotorSQL.h"

#include <QDateTime>
#include <algorithm>
#include <map>

namespace schema {

namespace {

// Built on the first call, so a table can be registered even from another file's static
// initialiser, whatever the order. The deque matters: push_back leaves the existing elements in
// place, so the Table pointers handed out by findTable survive later registrations, which a vector
// would not guarantee.
std::deque<Table>& registry() {
    static std::deque<Table> tables;
    return tables;
}

// Work tables are kept apart from the company's: createCompanyDatabase and the upgrades walk
// registry() only, so nothing registered here is created by them.
std::deque<Table>& workRegistry() {
    static std::deque<Table> tables;
    return tables;
}

// Keyed by version number: the map's ascending order is what makes upgrades() run the steps in
// sequence and lets programVersion() find a gap.
std::map<int, Upgrade>& upgradeRegistry() {
    static std::map<int, Upgrade> u;
    return u;
}

// This table must itself be registered as a company table, because upgradeCompanyDatabase creates
// it by name and findTable has to know it.
const QString kTabelaVersao = QStringLiteral("VersaoEsquema");

// Asks the live database, not the registry: the two differ until an upgrade has run.
bool hasColumn(platform::Connection& cn, const QString& table, const QString& name) {
    for (const platform::ColumnInfo& c : cn.columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The pointer leads into the table's own column list, so it goes stale when extendTable appends to
// that list; nullptr when the name is unknown.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// The flags after the size are nullable and primary key, in that order. A size of a Text column
// does not change its type; it only feeds the CHECK that columnSql writes.
Column coluna(const QString& nome, Type t, int tamanho) { return Column{nome, t, tamanho, true, false}; }
Column chave(const QString& nome, Type t, int tamanho) { return Column{nome, t, tamanho, false, true}; }
// NOT NULL with DEFAULT 0, so the column can be added to a table that already has rows: they take
// 0. obrigatoria has no default and gives no such help.
Column zero(const QString& nome, Type t) { return Column{nome, t, 0, false, false, QStringLiteral("0")}; }
Column zeroNulo(const QString& nome, Type t) { return Column{nome, t, 0, true, false, QStringLiteral("0")}; }
Column obrigatoria(const QString& nome, Type t, int tamanho) { return Column{nome, t, tamanho, false, false}; }
Index indice(const QString& nome, const QStringList& colunas, bool unico) { return Index{nome, colunas, unico}; }

// The schema:: prefix is needed: inside the class, plain chave would find this member instead of
// the free function.
Colunas& Colunas::chave(const char* nome) { return mais(schema::chave(QString::fromLatin1(nome))); }

Colunas& Colunas::mais(const Column& c) {
    c_.append(c);
    return *this;
}

Colunas& Colunas::obrigatorios(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes) mais(obrigatoria(QString::fromLatin1(n)));
    return *this;
}

// The builder's numeros_ mode decides for the whole list: Nulos allows NULL, otherwise NOT NULL.
// Both kinds default to 0, so an INSERT that leaves the column out stores 0 either way.
Colunas& Colunas::numeros(std::initializer_list<const char*> nomes, Type t) {
    for (const char* n : nomes)
        mais(numeros_ == Numeros::Nulos ? zeroNulo(QString::fromLatin1(n), t) : zero(QString::fromLatin1(n), t));
    return *this;
}

Colunas& Colunas::textos(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes) mais(coluna(QString::fromLatin1(n), Type::Text));
    return *this;
}

Colunas& Colunas::texto(const char* nome, int tamanho) { return mais(coluna(QString::fromLatin1(nome), Type::Text, tamanho)); }

// The dayText mark has to be set before mais, which appends a copy; a change to c afterwards would
// not reach the table.
Colunas& Colunas::textosData(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes) {
        Column c = coluna(QString::fromLatin1(n), Type::Varchar, 10);
        c.dayText = true;
        mais(c);
    }
    return *this;
}

Colunas& Colunas::datas(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes) mais(coluna(QString::fromLatin1(n), Type::Date));
    return *this;
}

Colunas& Colunas::nulas(std::initializer_list<const char*> nomes, Type t, int tamanho) {
    for (const char* n : nomes) mais(coluna(QString::fromLatin1(n), t, tamanho));
    return *this;
}

Colunas& Colunas::obrigatorias(std::initializer_list<const char*> nomes, Type t, int tamanho) {
    for (const char* n : nomes) mais(obrigatoria(QString::fromLatin1(n), t, tamanho));
    return *this;
}

// Names are compared without case, so "Artigos" and "ARTIGOS" clash. The registry keeps a copy:
// later additions must go through extendTable, not through the caller's object.
void registerTable(const Table& t) {
    if (findTable(t.name))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela registada duas vezes: %1").arg(t.name));
    registry().push_back(t);
}

// Adds to a table that is already registered, so the order of registration matters. A column or
// index whose name is taken is skipped, not compared: the first definition stays even if the new
// one has another type. Repeating the same extension therefore changes nothing.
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

// Only other work tables are checked, so a work table may share its name with a company table.
void registerWorkTable(const Table& t) {
    for (const Table& w : workRegistry())
        if (w.name.compare(t.name, Qt::CaseInsensitive) == 0)
            throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela de trabalho registada duas vezes: %1").arg(t.name));
    workRegistry().push_back(t);
}

// Throws instead of answering nullptr, so callers can use the reference unchecked.
const Table& workTable(const QString& name) {
    for (const Table& w : workRegistry())
        if (w.name.compare(name, Qt::CaseInsensitive) == 0) return w;
    throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela de trabalho desconhecida: %1").arg(name));
}

// Only builds the text; the caller runs it. The table is written with the registered spelling,
// whatever the case of the name passed in.
QString addWorkColumnSql(const QString& table, const QString& name, const cls2004MotorSQL& m) {
    const Table& t = workTable(table);
    const Column* c = t.column(name);
    if (!c) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Coluna desconhecida: %1.%2").arg(table, name));
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(t.name, columnSql(*c, m));
}

namespace {
const Column& workColumn(const QString& table, const QString& name) {
    const Column* c = workTable(table).column(name);
    if (!c) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Coluna desconhecida: %1.%2").arg(table, name));
    return *c;
}
}  // namespace

// conversion goes into the statement verbatim after USING, so it must be a complete SQL
// expression, with its column names already written as the database expects them. The TYPE ...
// USING form is PostgreSQL's.
QString changeWorkColumnTypeSql(const QString& table, const QString& name, const QString& conversion, const cls2004MotorSQL& m) {
    const Column& c = workColumn(table, name);
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4")
        .arg(workTable(table).name, m.Nome(c.name), columnType(c, m), conversion);
}

// Within one database session a second run leaves the existing table and its rows alone, so a
// caller that needs it empty must clear it. The table's indexes are not part of the text.
QString createTemporaryWorkTableSql(const QString& table, const cls2004MotorSQL& m) {
    QString sql = createTableSql(workTable(table), m);
    // Swaps the first 12 characters, which relies on createTableSql starting with exactly "CREATE
    // TABLE".
    sql.replace(0, QStringLiteral("CREATE TABLE").size(), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    return sql;
}

const Table* findTable(const QString& name) {
    for (const Table& t : registry())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The throwing counterpart of findTable plus Table::column, for callers that cannot go on without
// the column.
const Column& column(const QString& table, const QString& name) {
    const Table* t = findTable(table);
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(table));
    const Column* c = t->column(name);
    if (!c) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Coluna desconhecida: %1.%2").arg(table, name));
    return *c;
}

// Only Varchar and SizedText put the column's size in the type. The return after the switch serves
// a value outside the enumeration.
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
    case Type::Binary: return m.TypeBinary;
    case Type::SizedText: return m.TypeTextoTamanho(c.size);
    }
    return QString();
}

namespace {

// " PRIMARY KEY", named when the table names its key.
QString primaryKeySql(const QString& keyName) {
    return (keyName.isEmpty() ? QString() : QStringLiteral(" CONSTRAINT ") + keyName) + QStringLiteral(" PRIMARY KEY");
}

// The parts follow a fixed order: name, type, DEFAULT, key or nullability, CHECK. A column made by
// zero("Qtd", Type::Integer) ends in " DEFAULT 0 NOT NULL". A key column gets the key clause in
// place of NULL or NOT NULL, so its nullable flag is not read, and an Identity column returns
// early, so its default and flags are not read either.
QString columnSql(const Column& c, const cls2004MotorSQL& m, const QString& keyName) {
    const QString name = m.Nome(c.name);
    // The identity's type text carries its key and numbering.
    if (c.type == Type::Identity) return name + QLatin1Char(' ') + m.ChaveNumerada(keyName);
    QString sql = name + QLatin1Char(' ') + columnType(c, m);
    if (!c.defaultValue.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.primaryKey) sql += primaryKeySql(keyName);
    else sql += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // An empty text from LimiteTexto means no limit to check. The result counts for Text and
    // Varchar only; other types drop it.
    const QString check = m.LimiteTexto(name, c.size, c.type == Type::Varchar);
    if ((c.type == Type::Text || c.type == Type::Varchar) && !check.isEmpty()) sql += QStringLiteral(" CHECK (") + check + QLatin1Char(')');
    return sql;
}

}  // namespace

// The empty key name selects the three-argument overload above and leaves a key unnamed, as in the
// ALTER TABLE statements that add a column.
QString columnSql(const Column& c, const cls2004MotorSQL& m) { return columnSql(c, m, QString()); }

QString createTableSql(const Table& t, const cls2004MotorSQL& m) {
    QStringList cols;
    for (const Column& c : t.columns) cols << columnSql(c, m, t.keyName);
    // For keys of several columns: keyName "PK_A" over A and B gives "CONSTRAINT PK_A PRIMARY KEY
    // (A, B)". Such a table must not also have an Identity or chave column, since a table takes a
    // single PRIMARY KEY clause.
    if (!t.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString& c : t.primaryKey) key << m.Nome(c);
        cols << QStringLiteral("%1 (%2)").arg(primaryKeySql(t.keyName).trimmed(), key.join(QStringLiteral(", ")));
    }
    // Both values go in one arg call, so a "%1" inside a column's default or check is not taken
    // for a placeholder.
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

// Neither opens a transaction nor inserts the table's starting rows: both are left to the callers,
// which run t.rows after it.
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

namespace {

// The registered table as the database of that version has it: without the columns and indexes
// later upgrades add, and with the types they widen as they were where the engine can change a
// type (elsewhere the type never changed).
Table tableAtVersion(const Table& t, int version, bool typesChange) {
    // Works on a copy, as the registry must keep the newest definition. For version 2 of a program
    // at 4, what upgrades 3 and 4 add is taken out again.
    Table out = t;
    for (const Upgrade* u : upgrades()) {
        if (u->version <= version) continue;
        for (const auto& [tabela, coluna] : u->columns) {
            if (tabela.compare(t.name, Qt::CaseInsensitive) != 0) continue;
            out.columns.erase(std::remove_if(out.columns.begin(), out.columns.end(),
                                             [&](const Column& c) { return c.name.compare(coluna, Qt::CaseInsensitive) == 0; }),
                              out.columns.end());
        }
        for (const auto& [tabela, indice] : u->indexes) {
            if (tabela.compare(t.name, Qt::CaseInsensitive) != 0) continue;
            out.indexes.erase(std::remove_if(out.indexes.begin(), out.indexes.end(),
                                             [&](const Index& i) { return i.name.compare(indice, Qt::CaseInsensitive) == 0; }),
                              out.indexes.end());
        }
        if (!typesChange) continue;
        for (const Upgrade::TypeChange& m : u->typeChanges) {
            if (m.table.compare(t.name, Qt::CaseInsensitive) != 0) continue;
            for (Column& c : out.columns)
                if (c.name.compare(m.column, Qt::CaseInsensitive) == 0) c = m.older;
        }
    }
    return out;
}

// True when a later upgrade brings the table in, so a database of that version does not have it at
// all.
bool createdAfter(const QString& table, int version) {
    for (const Upgrade* u : upgrades())
        if (u->version > version && u->tables.contains(table, Qt::CaseInsensitive)) return true;
    return false;
}

// Leaves a single row, the current version. Callers run it inside their transaction, so a failure
// between the two statements cannot leave the database without its version.
void writeVersion(platform::Connection& cn, int version) {
    cn.execute(QStringLiteral("DELETE FROM ") + kTabelaVersao);
    cn.execute(QStringLiteral("INSERT INTO ") + kTabelaVersao + QStringLiteral(" (Versao, DataVersao) VALUES (?, ?)"),
               {version, QDateTime::currentDateTime()});
}

}  // namespace

// programVersion throws on a gap in the upgrades before anything is created.
void createCompanyDatabase(platform::Connection& cn) { createCompanyDatabase(cn, programVersion()); }

void createCompanyDatabase(platform::Connection& cn, int version) {
    const bool typesChange = cn.engine() == platform::Engine::PostgreSQL;
    // Must come before the tables, whose column types may need the extension. It runs before the
    // transaction below opens, so that transaction's rollback does not remove it.
    if (typesChange) cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    platform::Transaction tr(cn);
    for (const Table& t : companyTables()) {
        if (createdAfter(t.name, version)) continue;
        createTable(cn, tableAtVersion(t, version, typesChange));
        // The rows are whole SQL statements and are the same for every version asked for, so they
        // must not name a column that a later upgrade adds.
        for (const QString& row : t.rows) cn.execute(row);
    }
    // Version 0 stands for a database from before versions were recorded, so nothing is written
    // and databaseVersion reads 0 from it.
    if (version > 0) writeVersion(cn, version);
    tr.commit();
}

void createIndex(platform::Connection& cn, const QString& table, const QString& index) {
    const Table* t = findTable(table);
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(table));
    // A copy of the table holding just the wanted index lets createIndexesSql write the statement,
    // so it matches the one a new database gets.
    Table so = *t;
    so.indexes.clear();
    for (const Index& i : t->indexes)
        if (i.name.compare(index, Qt::CaseInsensitive) == 0) so.indexes << i;
    if (so.indexes.isEmpty())
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Índice desconhecido: %1.%2").arg(table, index));
    for (const QString& sql : createIndexesSql(so, MotorSQL(cn))) cn.execute(sql);
}

// Looks by index name alone, not by table, so index names must be unique across the whole schema.
// Lower case is compared because createIndexesSql writes the name unquoted, which PostgreSQL folds
// to lower case; on SQLite the query lowers the stored name itself.
bool indexExists(platform::Connection& cn, const QString& index) {
    const QString sql = cn.engine() == platform::Engine::PostgreSQL
                            ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND LOWER(name) = ?");
    return cn.scalar(sql, {index.toLower()}).toInt() > 0;
}

// Versions start at 1, because 0 already means a database without a recorded version.
void registerUpgrade(const Upgrade& u) {
    if (u.version < 1 || upgradeRegistry().count(u.version))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Actualização do esquema registada duas vezes: %1").arg(u.version));
    upgradeRegistry().emplace(u.version, u);
}

// Ascending by version. The pointers lead into the map's nodes, which later registrations do not
// move.
std::vector<const Upgrade*> upgrades() {
    std::vector<const Upgrade*> out;
    for (const auto& [v, u] : upgradeRegistry()) out.push_back(&u);
    return out;
}

// The highest version, provided the numbers run from 1 without a hole: 1, 2, 3 gives 3; 1, 3
// throws naming 2; no upgrades at all gives 0.
int programVersion() {
    int esperada = 1;
    for (const auto& [v, u] : upgradeRegistry()) {
        if (v != esperada)
            throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Falta a actualização do esquema número %1").arg(esperada));
        ++esperada;
    }
    return esperada - 1;
}

int databaseVersion(platform::Connection& cn) {
    if (!cn.tableExists(kTabelaVersao)) return 0;
    // MAX over an empty table is NULL; COALESCE turns it into 0, the same answer as for a missing
    // table.
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(Versao), 0) FROM ") + kTabelaVersao).toInt();
}

QString newerDatabaseText(int database, int program) {
    return QStringLiteral("A base de dados da empresa foi actualizada por uma versão mais recente do programa (versão %1 "
                          "da base de dados; este programa conhece até à versão %2). Instale a versão mais recente do "
                          "programa para trabalhar com esta empresa.")
        .arg(database)
        .arg(program);
}

// Answers how many upgrades were applied, 0 when the database was up to date. All steps share one
// transaction, so a failure in the third also undoes the first two and the database keeps its old
// version. A database newer than the program is refused with ErrSchemaNewer before anything is
// changed.
int upgradeCompanyDatabase(platform::Connection& cn) {
    const int programa = programVersion();
    const auto recusaMaisRecente = [&](int versao) {
        if (versao > programa) throw platform::Failure(ErrSchemaNewer, newerDatabaseText(versao, programa));
    };
    // This first reading takes no lock, so the usual login to an up-to-date company ends here
    // without waiting for anyone.
    int versao = databaseVersion(cn);
    recusaMaisRecente(versao);
    if (versao == programa) return 0;

    platform::Transaction tr(cn);
    // Two logins at once: the second waits here and then finds the work done.
    if (cn.engine() == platform::Engine::PostgreSQL)
        cn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('velmora.VersaoEsquema'))"));
    // The version must be read again under the lock. If two logins both read 3 and the program is
    // at 5, the second now reads 5 and leaves; with its old value it would repeat steps 4 and 5,
    // data changes included.
    versao = databaseVersion(cn);
    recusaMaisRecente(versao);
    if (versao == programa) return 0;
    // Created before the steps because writeVersion needs it at the end of each one. A step that
    // lists this table then finds it and skips it.
    if (!cn.tableExists(kTabelaVersao)) createTable(cn, kTabelaVersao);

    int feitas = 0;
    for (const Upgrade* u : upgrades()) {
        if (u->version <= versao) continue;
        // Each step adds only what is missing: a database of version 0 may be older than any
        // upgrade or have had some of their columns added by the program's own repairs.
        for (const QString& t : u->tables) {
            if (cn.tableExists(t)) continue;
            // Creates the table with its newest definition, columns of later upgrades included. If
            // step 3 creates it and step 5 adds a column to it, step 5 finds the column there and
            // leaves it out of acrescentadas.
            createTable(cn, t);
            for (const QString& row : findTable(t)->rows) cn.execute(row);
        }
        // The columns this step added, as "Tabela.Coluna", so that the step's data function can
        // tell them from columns that were there before and may hold values.
        QStringList acrescentadas;
        for (const auto& [tabela, coluna] : u->columns) {
            if (hasColumn(cn, tabela, coluna)) continue;
            addColumn(cn, tabela, coluna);
            acrescentadas << tabela + QLatin1Char('.') + coluna;
        }
        // Indexes come after the columns, since a new index may cover a column added just above.
        for (const auto& [tabela, indice] : u->indexes)
            if (!indexExists(cn, indice)) createIndex(cn, tabela, indice);
        for (const Upgrade::TypeChange& m : u->typeChanges) upgradeColumnType(cn, m.table, m.column, m.olderTypes);
        // Data runs last, when the step's tables, columns and types are in place.
        if (u->data) u->data(cn, acrescentadas);
        // Written after each step, replacing the previous number, so the last step's version is
        // the one that stays.
        writeVersion(cn, u->version);
        ++feitas;
    }
    tr.commit();
    return feitas;
}

// True when this call added the column, false when the statement failed but the column turns out
// to be there. Other failures go on to the caller, as does an unregistered table or column, looked
// up before the transaction opens.
bool addColumn(platform::Connection& cn, const QString& table, const QString& name) {
    const Column& c = column(table, name);
    platform::Transaction tr(cn);
    try {
        cn.execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, columnSql(c, MotorSQL(cn))));
        tr.commit();
        return true;
    } catch (const platform::Failure&) {
        // The rollback must come before hasColumn: after a failed statement PostgreSQL refuses
        // every query in the transaction until it is rolled back.
        tr.rollback();
        // Another program may have added it between our reading the table and this statement.
        if (hasColumn(cn, table, name)) return false;
        throw;
    }
}

// True only when the type was changed. The registry gives the new type and olderTypes the database
// types it may replace, so running it again on a converted column does nothing as long as the new
// type is not in that list.
bool upgradeColumnType(platform::Connection& cn, const QString& table, const QString& name,
                       const QStringList& olderTypes) {
    const Column& c = column(table, name);
    const cls2004MotorSQL& m = MotorSQL(cn);
    for (const platform::ColumnInfo& i : cn.columns(table)) {
        if (i.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // A type outside the list, whether already the new one or something unexpected, is left as
        // it is.
        if (!olderTypes.contains(i.type, Qt::CaseInsensitive)) return false;
        const QString altera = m.AlteraTipoColuna(table, c.name, columnType(c, m));
        // An empty statement means there is nothing to run for this engine, and the column keeps
        // its type.
        if (altera.isEmpty()) return false;
        cn.execute(altera);
        return true;
    }
    return false;
}

}  // namespace schema

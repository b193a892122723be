// The one place where the company database's tables are declared.
#include "shell/Schema.h"

#include "shell/cls2004MotorSQL.h"

namespace schema {

using platform::Engine;

namespace {

Column col(const char* name, Type t, int size = 0, bool nullable = true) { return Column{QString::fromLatin1(name), t, size, nullable, false}; }
Column key(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, false, true}; }

QVector<Table> build() {
    QVector<Table> t;

    // ---- Start-up and shell

    // The company's own data, read at login and kept read-only for the session.
    t.append({QStringLiteral("Empresa"),
              {key("IdEmpresa", Type::Integer), col("DesignacaoEmpresa", Type::Text, 100), col("ContribuinteEmpresa", Type::Text, 20),
               col("EnderecoEmpresa", Type::Text, 150), col("CPostalEmpresa", Type::Text, 60), col("MoedaBaseEmpresa", Type::SmallInt)},
              {QStringLiteral("INSERT INTO Empresa (IdEmpresa, DesignacaoEmpresa, ContribuinteEmpresa, EnderecoEmpresa, "
                              "CPostalEmpresa, MoedaBaseEmpresa) VALUES (1, '', '', '', '', 2)")}});

    t.append({QStringLiteral("Users"),
              {key("CodUsr", Type::Text, 10), col("NumUsr", Type::Text, 50), col("PwdUsr", Type::Text, 100),
               col("CtrlUsr", Type::Varchar, 10), col("NomeUsr", Type::Text, 50), col("NivelUsr", Type::Text, 50),
               col("Permissoes", Type::Varchar, 1000), col("MarginLeft", Type::Money), col("MarginTop", Type::Money),
               col("MarginRight", Type::Money), col("MarginBottom", Type::Money), col("ActivoUsr", Type::SmallInt),
               col("LivrePwdUsr", Type::SmallInt), col("EmailUsr", Type::Text, 100), col("ObsUsr", Type::Text, 250)},
              {}});

    // Audit rows, written by the business objects.
    t.append({QStringLiteral("InfoBase"),
              {col("IdST", Type::Identity), col("DataST", Type::Varchar, 10), col("UserST", Type::Varchar, 10),
               col("HoraST", Type::Varchar, 10), col("LocalST", Type::SmallInt), col("IdRefST", Type::Integer),
               col("DescST", Type::Varchar, 50), col("EstadoST", Type::SmallInt), col("ValorST", Type::Money),
               col("ObsST", Type::Varchar, 250)},
              {}});

    // ---- Company configuration

    // The company's configuration row (IdConf = 1). ControloData holds the average-cost lock date.
    {
        QVector<Column> c{key("IdConf", Type::Integer)};
        for (const char* n : {"MargInf", "MargSup", "MargEsq", "MargDir"}) c << col(n, Type::Money);
        for (const char* n : {"TextPVP", "TextPVP1", "TextPVP2", "TextPVP3", "TextObs1", "TextObs2", "TextObs3",
                              "FormatoBasePercentagem", "FormatoBasePrecoUnitario", "FormatoBaseQuantidade", "FormatoPVPEsc",
                              "FormatoPVPEuro", "FormatoPVPOutras", "FormatoPMCEsc", "FormatoPMCEuro", "FormatoPMCOutras",
                              "FormatoVendasEsc", "FormatoVendasEuro", "FormatoVendasOutras"})
            c << col(n, Type::Text);
        for (const char* n : {"IncIvaPvp", "IncIvaPvp1", "IncIvaPvp2", "IncIvaPvp3", "CalcIvaFinal"}) c << col(n, Type::SmallInt);
        c << col("LimiteCredito", Type::Money) << col("NDiasCredito", Type::SmallInt);
        for (const char* n : {"UsaLimiteCredito", "GestaoStock", "ExistNegativa", "FlagConf1"}) c << col(n, Type::SmallInt);
        c << col("Obs1", Type::Text) << col("Obs2", Type::Text) << col("ControloData", Type::Varchar, 10)
          << col("CtrPrint", Type::SmallInt);
        c << col("DirFiles", Type::Varchar, 150) << col("DirImagens", Type::Varchar, 150) << col("FileLogo", Type::Varchar, 150)
          << col("ChaveLogo", Type::Varchar, 20) << col("LigacaoCTB", Type::Varchar, 150) << col("TpLigCTB", Type::SmallInt);
        for (const char* n : {"AutoEncCliente", "AutoEncFornecedor", "TemArmazens", "PeriodoDias", "ReservasData"})
            c << col(n, Type::SmallInt);
        c << col("MargemMinima", Type::Money) << col("CtrMargemMinima", Type::SmallInt) << col("CtrPVPMinimo", Type::SmallInt)
          << col("FlagConf2", Type::Integer) << col("FlagConf3", Type::Integer);
        for (const char* n : {"DescObs1Ent", "DescObs2Ent", "DescObs3Ent", "DescSt1Ent", "DescSt2Ent", "DescSt3Ent", "DescSt4Ent",
                              "DescSt5Ent", "DescObs1For", "DescObs2For", "DescObs3For", "DescSt1For", "DescSt2For",
                              "DescSt3For", "DescSt4For", "DescSt5For", "DescSt1Prod", "DescSt2Prod", "TextObs4"})
            c << col(n, Type::Text, 20);
        for (const char* n : {"DescSt1Doc", "DescSt2Doc", "DescSt3Doc", "DescSt1CC", "DescSt2CC", "DescSt3CC"})
            c << col(n, Type::Text, 50);
        c << col("IntMercNac", Type::Text) << col("IntMercCEE", Type::Text) << col("IntMercTerc", Type::Text)
          << col("UsaLetraCliente", Type::SmallInt) << col("Registo", Type::Date) << col("ControloUser", Type::Text, 10)
          << col("NumMapa", Type::Integer);
        t.append({QStringLiteral("ConfigBase"), c, {QStringLiteral("INSERT INTO ConfigBase (IdConf) VALUES (1)")}});
    }

    t.append({QStringLiteral("ConfigParam"),
              {key("FieldCFG", Type::Varchar, 20), col("ValueCFG", Type::Varchar, 20), col("RegistoCFG", Type::Varchar, 10),
               col("UserCFG", Type::Varchar, 10)},
              {}});

    t.append({QStringLiteral("ConfigBIG"),
              {key("FieldCFG", Type::Varchar, 20), col("ValueCFG", Type::Varchar, 500), col("RegistoCFG", Type::Varchar, 10),
               col("UserCFG", Type::Varchar, 10)},
              {}});

    // Print models, written by the back office and read here.
    t.append({QStringLiteral("Modelos"),
              {key("CodModelo", Type::Text, 20), col("DescModelo", Type::Text, 100), col("MInfModelo", Type::Money),
               col("MTopModelo", Type::Money), col("MEsqModelo", Type::Money), col("MDirModelo", Type::Money),
               col("TipoModelo", Type::SmallInt), col("ConfModelo", Type::Text)},
              {}});

    // ---- Document types and currencies

    // Currencies other than escudo and euro: the value of one unit in escudos and in euros.
    // Maintained outside this program; read by the currency context of a document.
    t.append({QStringLiteral("Moeda"),
              {col("IdMoeda", Type::Identity), col("CodMoeda", Type::Text), col("TxConvEsc", Type::Money),
               col("TxConvEuro", Type::Money)},
              {}});

    // ---- Stock

    t.append({QStringLiteral("Armazem"),
              {col("IdArmazem", Type::Identity), col("CodArmazem", Type::Text), col("DescArmazem", Type::Text)},
              {}});

    return t;
}

QString identifier(const QString& name, Engine e) {
    cls2004MotorSQL m;
    m.Iniciar(e == Engine::PostgreSQL ? 2 : 1);
    return m.Nome(name);
}

}  // namespace

const QVector<Table>& companyTables() {
    static const QVector<Table> tables = build();
    return tables;
}

const Table* findTable(const QString& name) {
    for (const Table& t : companyTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString columnSql(const Column& c, Engine e) {
    const bool pg = e == Engine::PostgreSQL;
    const QString name = identifier(c.name, e);
    QString type;
    QString check;
    switch (c.type) {
    case Type::Identity:
        return name + (pg ? QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                          : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
    case Type::Integer: type = QStringLiteral("INTEGER"); break;
    case Type::SmallInt: type = QStringLiteral("SMALLINT"); break;
    case Type::Money: type = QStringLiteral("NUMERIC(19,4)"); break;
    case Type::Text:
        type = pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE NOCASE");
        if (c.size > 0) check = QStringLiteral("%1(%2) <= %3").arg(pg ? QStringLiteral("char_length") : QStringLiteral("length"), name).arg(c.size);
        break;
    case Type::Varchar:
        type = QStringLiteral("VARCHAR(%1)").arg(c.size);
        // SQLite does not enforce declared lengths: the check keeps both engines alike.
        if (!pg) check = QStringLiteral("length(%1) <= %2").arg(name).arg(c.size);
        break;
    case Type::Date: type = QStringLiteral("DATE"); break;
    case Type::Timestamp: type = QStringLiteral("TIMESTAMP"); break;
    }
    QString sql = name + QLatin1Char(' ') + type;
    if (c.primaryKey) sql += QStringLiteral(" PRIMARY KEY");
    else sql += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (!check.isEmpty()) sql += QStringLiteral(" CHECK (") + check + QLatin1Char(')');
    return sql;
}

QString createTableSql(const Table& t, Engine e) {
    QStringList cols;
    for (const Column& c : t.columns) cols << columnSql(c, e);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

void createCompanyDatabase(platform::Connection& cn) {
    if (cn.engine() == Engine::PostgreSQL) cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    cn.begin();
    try {
        for (const Table& t : companyTables()) {
            cn.execute(createTableSql(t, cn.engine()));
            for (const QString& row : t.rows) cn.execute(row);
        }
        cn.commit();
    } catch (...) {
        if (cn.inTransaction()) cn.rollback();
        throw;
    }
}

void createTable(platform::Connection& cn, const QString& name) {
    const Table* t = findTable(name);
    if (!t) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Tabela desconhecida: %1").arg(name));
    cn.execute(createTableSql(*t, cn.engine()));
}

}  // namespace schema

// The connection-string tokenizer, its writer and the password mask.
#include "common/QtPrinters.h"
#include "platform/ConnectString.h"
#include "platform/Db.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::ConnectString;

namespace {

// The items of a string as "key=value" pairs, values as the tokenizer reads them.
QStringList lidos(const ConnectString& cs) {
    QStringList out;
    for (const auto& it : cs.items()) out << it.key + QLatin1Char('|') + it.value;
    return out;
}

}  // namespace

TEST(ConnectStringTokenizer, ReadsItemsKeysAndBracedValues) {
    struct Caso {
        QString texto;
        QStringList itens;  // key|value
    };
    const Caso casos[] = {
        {"DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d",
         {"DRIVER|PostgreSQL Unicode", "SERVER|h", "DATABASE|d"}},
        {"PWD={p;DATABASE=x};DATABASE=empresa", {"PWD|p;DATABASE=x", "DATABASE|empresa"}},
        {"PWD={p;DATABASE=x}}};DATABASE=empresa", {"PWD|p;DATABASE=x}", "DATABASE|empresa"}},
        {"pWd={a}}}}b};DataBase=e", {"pWd|a}}b", "DataBase|e"}},
        {"PWD={}", {"PWD|"}},
        {"PWD=a}b;X=1", {"PWD|a}b", "X|1"}},          // a brace inside a plain value is a character
        {"PWD= {x};X=1", {"PWD| {x}", "X|1"}},        // braces count only right after "="
        {"DATABASE= sp ", {"DATABASE| sp"}},           // blanks around the whole string do not count
        {"Empresa", {"DSN|Empresa"}},                  // the bare name of a data source
        {"Empresa;UID=u", {"DSN|Empresa", "UID|u"}},
        {"  DSN=Empresa;  ", {"DSN|Empresa"}},
        {";;DSN=a;;UID=b;", {"DSN|a", "UID|b"}},       // empty items do not count
        {"Provider=x;data source=Empresa", {"Provider|x", "data source|Empresa"}},
        {"", {}},
    };
    for (const Caso& c : casos) {
        const ConnectString cs(c.texto);
        EXPECT_TRUE(cs.isValid()) << c.texto.toStdString() << " " << cs.error().toStdString();
        EXPECT_EQ(lidos(cs), c.itens) << c.texto.toStdString();
        // Unchanged items are written back as they stood.
        EXPECT_EQ(cs.toString(), c.texto.trimmed()) << c.texto.toStdString();
    }
    const ConnectString cs("dsn=E;pwd={a;b};Password2=x");
    EXPECT_EQ(cs.value("PWD"), "a;b");
    EXPECT_EQ(cs.value("Password"), "a;b");  // two spellings of one setting
    EXPECT_EQ(cs.value("DSN"), "E");
    EXPECT_EQ(cs.value("UID"), "");
    EXPECT_TRUE(ConnectString("Empresa").isDataSourceName());
    EXPECT_FALSE(ConnectString("DSN=Empresa").isDataSourceName());
}

TEST(ConnectStringTokenizer, RefusesWhatTheDriversWouldReadOtherwise) {
    struct Caso {
        QString texto;
        QString motivo;  // a word of the message
    };
    const Caso casos[] = {
        // A repeated key: psqlODBC takes the last, the SQLite driver the first.
        {"DSN=E;DATABASE=a;DATABASE=b", "DATABASE"},
        {"DSN=E;database=a;DATABASE=b", "mais de uma vez"},
        {"DRIVER=SQLite3;DRIVER={PostgreSQL Unicode};DATABASE=/x.db", "DRIVER"},
        {"DSN=a;DSN=b", "DSN"},
        // Two spellings of one setting.
        {"UID=u;PWD=s3gr3do;Password=s3gr3do", "Password"},
        {"UID=a;Username=b", "Username"},
        {"SERVER=a;Servername=b", "Servername"},
        // Braces and separators.
        {"DRIVER={PostgreSQL Unicode;SERVER=h;PWD=s3gr3do", "falta \"}\""},
        {"PWD={s3gr3do}x;UID=u", "depois de \"}\""},
        {"UID=u;PWD=s3g;r3do", "sem \"=\""},
        {"=s3gr3do", "sem nome"},
        {"DSN=E; DATABASE=d", "espaços"},
        {"DSN=E;DATABASE =d", "espaços"},
    };
    for (const Caso& c : casos) {
        const ConnectString cs(c.texto);
        EXPECT_FALSE(cs.isValid()) << c.texto.toStdString();
        EXPECT_TRUE(cs.error().contains(c.motivo)) << c.texto.toStdString() << " -> " << cs.error().toStdString();
        EXPECT_TRUE(cs.error().startsWith("Ligação inválida")) << cs.error().toStdString();
        // A message never quotes a value: it may be a password.
        for (const char* parte : {"s3gr3do", "s3g", "r3do"}) EXPECT_FALSE(cs.error().contains(parte)) << cs.error().toStdString();
    }
}

TEST(ConnectStringWriter, BracesOnlyWhatNeedsThemAndReadsBackEveryValue) {
    const QPair<QString, QString> casos[] = {
        {"abc", "abc"},         {"a=b", "a=b"},         {"", ""},
        {"a;b", "{a;b}"},       {"a}b", "{a}}b}"},      {"{x", "{{x}"},
        {" x", "{ x}"},         {"x ", "{x }"},         {"p;DATABASE=x}", "{p;DATABASE=x}}}"},
        {"}}", "{}}}}}"},       {"Ç€~ ", "{Ç€~ }"},
    };
    for (const auto& [valor, escrito] : casos) {
        EXPECT_EQ(ConnectString::quote(valor), escrito) << valor.toStdString();
        const ConnectString cs("UID=u;" + ConnectString::write("PWD", valor) + ";DATABASE=empresa");
        EXPECT_TRUE(cs.isValid()) << valor.toStdString();
        EXPECT_EQ(cs.value("PWD"), valor);
        EXPECT_EQ(cs.value("DATABASE"), "empresa");
    }
}

TEST(ConnectStringWriter, SetReplaceAndRemoveKeepTheOtherItems) {
    struct Caso {
        QString texto, chave, valor, esperado;
    };
    const Caso casos[] = {
        {"DSN=Empresa;Database=D1;UID=u1", "DATABASE", "D2", "DSN=Empresa;DATABASE=D2;UID=u1"},
        // The database changes; the password that holds "DATABASE=" does not.
        {"DRIVER={PostgreSQL Unicode};PWD={p;DATABASE=x};DATABASE=empresa", "DATABASE", "docs",
         "DRIVER={PostgreSQL Unicode};PWD={p;DATABASE=x};DATABASE=docs"},
        {"DSN=Empresa;", "UID", "u", "DSN=Empresa;UID=u"},
        {"DSN=Empresa", "PWD", "a;b", "DSN=Empresa;PWD={a;b}"},
        {"UID=u;Password=x;Z=1", "PWD", "y", "UID=u;PWD=y;Z=1"},
        {"Data Source=A;", "Data Source", "B", "Data Source=B;"},
    };
    for (const Caso& c : casos) {
        ConnectString cs(c.texto);
        cs.set(c.chave, c.valor);
        EXPECT_EQ(cs.toString(), c.esperado) << c.texto.toStdString();
    }
    ConnectString cs("UID=u;Password=x;Z=1");
    cs.remove("PWD");
    EXPECT_EQ(cs.toString(), "UID=u;Z=1");
    cs.replace(0, "Username", "v");
    EXPECT_EQ(cs.toString(), "Username=v;Z=1");
}

TEST(ConnectStringMask, NeverShowsAPasswordWhateverTheShape) {
    struct Caso {
        QString texto, mostrado;  // mostrado empty: only checked for the secret
    };
    const Caso casos[] = {
        {"DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;PWD=s3gr3do", "DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;PWD=*****"},
        {"PWD={s3g;DATABASE=r3do}}};DATABASE=empresa", "PWD=*****;DATABASE=empresa"},
        {"pwd=s3gr3do;DATABASE=d", "pwd=*****;DATABASE=d"},
        {"UID=u;Password=s3gr3do", "UID=u;Password=*****"},
        {"UID=u;PWD=", "UID=u;PWD="},
        {"DSN=Empresa", "DSN=Empresa"},
        {"", ""},
        // An unclosed "{" before the password: a reader without braces still finds it.
        {"DRIVER={PostgreSQL Unicode;SERVER=h;PWD=s3gr3do;DATABASE=d", "DRIVER={PostgreSQL Unicode;SERVER=h;PWD=*****"},
        {"X={;PWD=s3gr3do", "X={;PWD=*****"},
        {"UID=u;PWD={s3g;r3do", "UID=u;PWD=*****"},
        // A password with ";" and no braces: the part after ";" is hidden too.
        {"UID=u;PWD=s3g;r3do;DATABASE=d", "UID=u;PWD=*****"},
        {"UID=u;PWD = s3gr3do", ""},
        {"UID=u; password=s3gr3do", ""},
        {"DRIVER={x;PWD=s3gr3do};UID=u", ""},
        {"PWD=s3gr3do;PWD=s3gr3do", ""},
        {"PWD={s3gr3do}r3do;UID=u", ""},
    };
    for (const Caso& c : casos) {
        const QString m = ConnectString::mask(c.texto);
        if (!c.mostrado.isEmpty() || c.texto.isEmpty()) EXPECT_EQ(m, c.mostrado) << c.texto.toStdString();
        for (const char* parte : {"s3g", "r3do"}) EXPECT_FALSE(m.contains(parte)) << c.texto.toStdString() << " -> " << m.toStdString();
    }
}

TEST(ConnectStringKeys, PasswordSpellings) {
    for (const char* k : {"PWD", "pwd", "Password", " PASSWORD "}) EXPECT_TRUE(ConnectString::isPasswordKey(k)) << k;
    for (const char* k : {"PWDX", "UID", "Pass", ""}) EXPECT_FALSE(ConnectString::isPasswordKey(k)) << k;
}

TEST(ConnectStringDriver, TheStringTheDriversAreGiven) {
    struct Caso {
        QString texto, esperado;
    };
    const Caso casos[] = {
        {"MEUDSN", "MEUDSN"},
        {"UID=a;DSN=X", "X;UID=a"},
        // The SQLite driver tries a write on a locked file twice: each try waits half the command time-out.
        {"DRIVER=SQLite3;DBQ=/a/b.db", "DRIVER=SQLite3;DATABASE=/a/b.db;NoCreat=1;Timeout=2500"},
        // The SQLite driver reads no braces: its values go without them; NoCreat is the caller's.
        {"DRIVER={SQLite3};DATABASE={/a/b}}.db};NoCreat=0", "DRIVER={SQLite3};DATABASE=/a/b}.db;NoCreat=1;Timeout=2500"},
        // Server strings go as they were written (psqlODBC reads braces only in a password),
        // with the driver's logs turned off.
        {"DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=a}b;PWD={p;q}",
         "DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=a}b;PWD={p;q};CommLog=0;Debug=0"},
        // Qt's driver takes a text with "SERVER=" anywhere as a full string: the DSN keeps its key.
        {"DSN=X;PWD={aSERVER=b}", "DSN=X;PWD={aSERVER=b}"},
        {"Empresa;PWD={xserver=1}", "DSN=Empresa;PWD={xserver=1}"},
    };
    for (const Caso& c : casos) EXPECT_EQ(platform::normaliseConnectString(c.texto, false, 5), c.esperado) << c.texto.toStdString();

    // What cannot be given to the drivers as this program reads it.
    for (const QString& s : {QStringLiteral("DRIVER=SQLite3;DATABASE=/a.db;DBQ=/b.db"),
                             QStringLiteral("DRIVER=SQLite3;DATABASE=/a.db;PWD={x;y}"),
                             QStringLiteral("DRIVER={PostgreSQL Unicode};DATABASE=a;DATABASE=b"),
                             QStringLiteral("DRIVER={PostgreSQL Unicode;DATABASE=a")})
        EXPECT_THROW(platform::normaliseConnectString(s, false, 0), platform::Failure) << s.toStdString();
}

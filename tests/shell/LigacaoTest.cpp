// Connection files, connection strings and the connection test.
#include "common/TestDb.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/KV2004Ligacao.h"
#include "shell/clsTesteOBDC.h"
#include "shell/cls0000Criptar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace KV2004RotinasBase;

namespace {

// Points the program folder at a temporary folder for one test.
class PastaPrograma {
public:
    PastaPrograma() : antes_(qgetenv("VELMORA_HOME")) { qputenv("VELMORA_HOME", dir_.path().toUtf8()); }
    ~PastaPrograma() { qputenv("VELMORA_HOME", antes_); }
    void escreve(const QString& nome, const QByteArray& bytes) {
        QFile f(dir_.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void apaga(const QString& nome) { QFile::remove(dir_.filePath(nome)); }
    QString caminho(const QString& nome) const { return dir_.filePath(nome); }

private:
    QTemporaryDir dir_;
    QByteArray antes_;
};

// A password as the connection files hold it: shift base, shifted password, padding,
// scrambled under the connection files' key.
template <class Criptar>
QString senhaKV(const QString& plana, const QString& base = QStringLiteral("37")) {
    const int desvio = base.toInt() % ChavesInstalacao::ModuloLigacoes();
    QString t = base;
    for (QChar c : plana) t += platform::windows1252Char(platform::windows1252Code(c) - desvio);
    t += QStringLiteral("zz");
    Criptar c;
    c.DoEncrypta(t, ChavesInstalacao::ChaveLigacoes());
    return QStringLiteral("[KV]") + c.Texto;
}

}  // namespace

TEST(LerLigacao, ReadsTheFirstLineOfTheKeywordsFile) {
    struct Caso {
        QByteArray conteudo;  // null: no file
        QString chave, senha, esperado;
    };
    const Caso casos[] = {
        {"DSN=Empresa\r\nDSN=Outra\r\n", "OBDC", "", "DSN=Empresa"},
        {"DSN=Empresa\r\n", "obdc", "", "DSN=Empresa"},
        {"DSN=Empresa\r\n", "ODBC", "", ""},  // not a keyword
        {"DSN=Empresa\r\n", "", "", ""},
        {"   DSN=Empresa;UID=u   \r\nmais", "OBDC", "", "DSN=Empresa;UID=u"},
        {"DSN=Empresa\nDSN=Outra\n", "OBDC", "", "DSN=Empresa"},  // line feeds alone
        {"DSN=Empresa", "OBDC", "pw", "DSN=Empresa;PWD=pw"},
        {"", "OBDC", "", ""},  // no line at all
        {"", "OBDC", "pw", ""},
        {"\r\nDSN=Empresa", "OBDC", "", ""},  // first line empty
        {"\r\nDSN=Empresa", "OBDC", "pw", ";PWD=pw"},
        {"DSN=Ger\xeancia\r\n", "OBDC", "", "DSN=Gerência"},  // Windows-1252
        {QByteArray(), "OBDC", "pw", ""},
    };
    PastaPrograma pasta;
    for (const Caso& c : casos) {
        pasta.apaga("InstKV.txt");
        if (!c.conteudo.isNull()) pasta.escreve("InstKV.txt", c.conteudo);
        EXPECT_EQ(LerLigacao(c.chave, c.senha), c.esperado) << c.conteudo.toStdString() << " " << c.chave.toStdString();
    }
}

TEST(LerLigacao, EveryKeywordHasItsFile) {
    const QPair<QString, QString> tabela[] = {
        {"OBDC", "InstKV.txt"},       {"BACKUP", "BackupKV.txt"},   {"LIGAR", "ExternalKV.txt"}, {"GRUPO", "GrupoKV.txt"},
        {"OLDCTB", "OldCtbKV.txt"},   {"PATH", "DirEmpKV.txt"},     {"EXPORT", "MasterKV.txt"},  {"TALVERINO", "TalverinoKV.txt"},
        {"GESTAO", "GestaoKV.txt"},   {"POSTOFACT", "PostoKV.txt"}, {"RIVOVOVA", "SedeKV.txt"},  {"ORIGEM", "OrigemKV.txt"},
        {"IMPORT", "ImportKV.txt"},
    };
    PastaPrograma pasta;
    for (const auto& [chave, ficheiro] : tabela) {
        EXPECT_EQ(LerLigacao(chave), QString()) << ficheiro.toStdString();
        pasta.escreve(ficheiro, ficheiro.toUtf8() + "\r\n");
        EXPECT_EQ(LerLigacao(chave.toLower()), ficheiro);
    }
}

TEST(DesencriptaLigacao, ReplacesAScrambledPassword) {
    const QString base = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;");
    const QString kv = senhaKV<Cls2001Criptar>(QStringLiteral("Segredo;1 é"));
    struct Caso {
        QString entrada, esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("DSN=Empresa"), QStringLiteral("DSN=Empresa")},
        {base + "PWD=plana", base + "PWD=plana"},
        {base + "PWD=[kv]" + kv.mid(4), base + "PWD=[kv]" + kv.mid(4)},  // the marker is case-sensitive
        {base + "PWD=" + kv, base + "PWD=Segredo;1 é"},
        {base + "pwd=" + kv, base + "PWD=Segredo;1 é"},
        {base + "PWD=" + kv + ";DATABASE=d1", base + "PWD=Segredo;1 é"},  // items after it are dropped
        {base + "PWD=" + senhaKV<cls0000Criptar>(QStringLiteral("velho")), base + "PWD=velho"},
        {base + "PWD=" + senhaKV<Cls2001Criptar>(QStringLiteral("abc"), QStringLiteral("-5")), base + "PWD=abc"},
        {base + "PWD=[KV]!!nada!!", base + "PWD="},  // neither scrambler reads it
        {base + "PWD=[KV]", base + "PWD="},
    };
    for (const Caso& c : casos) EXPECT_EQ(DesencriptaLigacao(c.entrada), c.esperado) << c.entrada.toStdString();
}

TEST(DesencriptaLigacao, TheKeyAndModulusComeFromTheSettings) {
    const QString kv = senhaKV<Cls2001Criptar>(QStringLiteral("Segredo"));
    platform::saveSetting(QStringLiteral("ChaveLigacoes"), QStringLiteral("qw"));
    EXPECT_EQ(ChavesInstalacao::ChaveLigacoes(), QStringLiteral("qw"));
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + kv), QStringLiteral("DSN=x;PWD="));
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + senhaKV<Cls2001Criptar>(QStringLiteral("Outro"))),
              QStringLiteral("DSN=x;PWD=Outro"));
    platform::saveSetting(QStringLiteral("ModuloLigacoes"), 11);
    EXPECT_EQ(ChavesInstalacao::ModuloLigacoes(), 11);
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + senhaKV<Cls2001Criptar>(QStringLiteral("Mais"), "98")),
              QStringLiteral("DSN=x;PWD=Mais"));
    platform::saveSetting(QStringLiteral("ChaveLigacoes"), QStringLiteral("não é chave"));
    EXPECT_EQ(ChavesInstalacao::ChaveLigacoes(), QStringLiteral("kz"));
    platform::removeSetting(QStringLiteral("ChaveLigacoes"));
    platform::removeSetting(QStringLiteral("ModuloLigacoes"));
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + kv), QStringLiteral("DSN=x;PWD=Segredo"));
}

TEST(PartesLigacao, TakesTheItemsApart) {
    QString ds = "x", srv = "x", bd = "x", uid = "x", pwd = "x";
    EXPECT_TRUE(PartesLigacao(QStringLiteral("Driver={SQL Server};Server=S1;Database=D1;UID=u1"), ds, srv, bd, uid, pwd));
    EXPECT_EQ(srv, "S1");
    EXPECT_EQ(bd, "D1");
    EXPECT_EQ(uid, "u1");
    EXPECT_EQ(ds, "");
    EXPECT_EQ(pwd, "");
    EXPECT_TRUE(PartesLigacao(QStringLiteral("Provider=x;data source=Empresa;pwd=p"), ds, srv, bd, uid, pwd));
    EXPECT_EQ(ds, "Empresa");
    EXPECT_EQ(pwd, "p");
    EXPECT_EQ(srv, "");
}

TEST(MudaBaseDadosLigacao, SetsTheDatabaseItem) {
    const QPair<QString, QString> casos[] = {
        {"DSN=Empresa", "DSN=Empresa;DATABASE=D2"},
        {"DSN=Empresa;", "DSN=Empresa;DATABASE=D2"},
        {"  DSN=Empresa  ", "DSN=Empresa;DATABASE=D2"},
        {"DSN=Empresa;Database=D1;UID=u1", "DSN=Empresa;DATABASE=D2;UID=u1"},
        {"DSN=Empresa;database=D1", "DSN=Empresa;DATABASE=D2"},
        {"", ""},
    };
    for (const auto& [entrada, esperado] : casos) EXPECT_EQ(MudaBaseDadosLigacao(entrada, "D2"), esperado) << entrada.toStdString();
}

TEST(NomeBaseDadosLigacao, FindsTheFileBehindTheString) {
    struct Caso {
        QString ligacao, ficheiro;
        bool resultado;
    };
    const Caso casos[] = {
        {"Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\Dados\\Empresa.mdb;UID=u1", "C:\\Dados\\Empresa.mdb", true},
        {"DRIVER=SQLite3;dbq=/dados/posto.db", "/dados/posto.db", true},
        {"DRIVER=SQLite3;DATABASE=/dados/empresa.db;NoCreat=1", "/dados/empresa.db", true},
        {"DSN=Empresa", "", false},
        {"Data Source=NaoExiste", "", false},
        {"DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d", "", false},
    };
    for (const Caso& c : casos) {
        QString f = "x";
        EXPECT_EQ(NomeBaseDadosLigacao(c.ligacao, f), c.resultado) << c.ligacao.toStdString();
        EXPECT_EQ(f, c.ficheiro);
    }
}

// Connections on real databases: a file, the server and data sources of an odbc.ini. The
// driver manager caches odbc.ini for a while, so the file is written once for the suite.
class LigacaoReal : public testsupport::DbTest {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        sqlite = new testsupport::ScratchDb(testsupport::Motor::SQLite);
        QString ini = QStringLiteral("[EMPRESASQLITE]\nDriver=SQLite3\nDatabase=%1\n").arg(sqlite->file());
        try {
            pg = new testsupport::ScratchDb(testsupport::Motor::PostgreSQL);
            const QString s = pg->connectString();
            ini += QStringLiteral("[EMPRESAPG]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUsername=%4\n")
                       .arg(platform::connectStringItem(s, "SERVER"), platform::connectStringItem(s, "PORT"),
                            pg->dbName(), platform::connectStringItem(s, "UID"));
        } catch (const std::exception&) {
            // Without a server the PostgreSQL cases fail in their own set-up, saying why.
        }
        QFile f(dir->filePath("odbc.ini"));
        if (f.open(QIODevice::WriteOnly)) f.write(ini.toUtf8());
        f.close();
        antes = qgetenv("ODBCINI");
        qputenv("ODBCINI", f.fileName().toUtf8());
    }
    static void TearDownTestSuite() {
        qputenv("ODBCINI", antes);
        delete pg;
        delete sqlite;
        delete dir;
        pg = sqlite = nullptr;
    }
    QString fonte() const { return isPg() ? QStringLiteral("EMPRESAPG") : QStringLiteral("EMPRESASQLITE"); }

    static inline QTemporaryDir* dir = nullptr;
    static inline testsupport::ScratchDb* sqlite = nullptr;
    static inline testsupport::ScratchDb* pg = nullptr;
    static inline QByteArray antes;
};
VELMORA_DB_TEST(LigacaoReal);

TEST_P(LigacaoReal, ReachableDatabasesPassTheTest) {
    for (const QString& s : {db->connectString(), fonte(), QStringLiteral("DSN=") + fonte()}) {
        clsTesteOBDC t;
        EXPECT_TRUE(t.Connect(s)) << s.toStdString();
        EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO"));
        EXPECT_TRUE(TestaLigacao(s));
    }
}

TEST_P(LigacaoReal, UnreachableDatabasesFailTheTest) {
    const QString semFicheiro = db->folder() + QStringLiteral("/nao_existe.db");
    for (const QString& s : {QString(), QStringLiteral("EMPRESATESTX"), QStringLiteral("DRIVER=SQLite3;DATABASE=") + semFicheiro}) {
        clsTesteOBDC t;
        EXPECT_FALSE(t.Connect(s)) << s.toStdString();
        EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA\r") + s);
        EXPECT_FALSE(t.Motivo.isEmpty());  // the driver's reason
        EXPECT_FALSE(TestaLigacao(s));
    }
    EXPECT_FALSE(QFile::exists(semFicheiro));

    // The password of a failed string is not shown.
    clsTesteOBDC t;
    EXPECT_FALSE(t.Connect(QStringLiteral("DSN=EMPRESATESTX;UID=u;PWD=segredo;X=1")));
    EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA\rDSN=EMPRESATESTX;UID=u;PWD=*****;X=1"));
}

TEST_P(LigacaoReal, TheFileOfADataSource) {
    QString f;
    // A server database has no file behind it.
    EXPECT_EQ(NomeBaseDadosLigacao(QStringLiteral("Provider=MSDASQL;Data Source=") + fonte() + ";UID=u", f), !isPg());
    EXPECT_EQ(f, isPg() ? QString() : QFileInfo(sqlite->file()).absoluteFilePath());
}

// The set-up command's users and connection files, read back as the program reads them.
#include "common/Repor.h"
#include "common/TestDb.h"
#include "platform/TextFiles.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/KV2004Ligacao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct Saida {
    int codigo;
    QString out, err;
};

// Runs velmora-admin with the password in an environment variable and no terminal, in the
// folder pasta when given.
Saida admin(const QStringList& args, const QString& senha = QString(), const QString& pasta = QString()) {
    QProcess p;
    if (!pasta.isEmpty()) p.setWorkingDirectory(pasta);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELMORA_TESTE_SENHA"));
    if (!senha.isNull()) env.insert(QStringLiteral("VELMORA_TESTE_SENHA"), senha);
    p.setProcessEnvironment(env);
    // A session of its own: no terminal to ask at, even when the tests run from one.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start(QStringLiteral(VELMORA_ADMIN_EXE), args);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString le(const QString& cifra, const QString& chave, short& erro) {
    Cls2001Criptar c;
    c.DoDescrypta(cifra, chave);
    erro = c.nErro;
    return c.Texto;
}

}  // namespace

class AdminUtilizador : public testsupport::DbTest {};
VELMORA_DB_TEST(AdminUtilizador);

TEST_P(AdminUtilizador, AUserIsReadBackByTheScramblers) {
    QString direitos(1000, QLatin1Char('1'));
    direitos[11] = QLatin1Char('0');
    Saida s = admin({"utilizador", db->connectString(), "adm", "Administrador", "111", direitos, "--senha-env",
                     "VELMORA_TESTE_SENHA"},
                    QStringLiteral("  Segredo Forte "));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_FALSE(s.out.contains(QLatin1String("Segredo")));

    auto r = cn.selectOne("SELECT * FROM Users WHERE CodUsr = 'ADM'");
    ASSERT_TRUE(r.has_value());
    short erro = -1;
    EXPECT_EQ(le(r->text("NumUsr"), ChavesInstalacao::ChaveUtilizadores(), erro), "ADM");
    EXPECT_EQ(erro, 0);
    const QString ctrl = r->text("CtrlUsr");
    EXPECT_EQ(le(r->text("PwdUsr"), "ADM" + ctrl, erro), "Segredo Forte");
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(le(r->text("NivelUsr"), "ADM", erro), "111");
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(r->text("NomeUsr"), "Administrador");
    EXPECT_EQ(r->text("Permissoes"), direitos);
    Cls2001Criptar c;
    c.DoEncrypta(r->text("Permissoes"), "ADM");
    EXPECT_EQ(ctrl, c.CodigoSeguranca());
    EXPECT_EQ(ctrl, "095815-488");
    EXPECT_EQ(r->text("ActivoUsr").toInt(), 1);

    // --manter leaves an existing user as it is and asks for no password.
    s = admin({"utilizador", db->connectString(), "ADM", "Outro", "011", "--manter"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(cn.scalar("SELECT NomeUsr FROM Users WHERE CodUsr = 'ADM'").toString(), "Administrador");

    // Without --manter the user is replaced.
    s = admin({"utilizador", db->connectString(), "ADM", "Outro", "011", "--senha-env", "VELMORA_TESTE_SENHA"}, "nova");
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    r = cn.selectOne("SELECT * FROM Users WHERE CodUsr = 'ADM'");
    EXPECT_EQ(r->text("NomeUsr"), "Outro");
    EXPECT_EQ(le(r->text("PwdUsr"), "ADM" + r->text("CtrlUsr"), erro), "nova");
    EXPECT_EQ(le(r->text("NivelUsr"), "ADM", erro), "011");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 1);
}

TEST_P(AdminUtilizador, BadInputWritesNothing) {
    const QString l = db->connectString();
    const QStringList casos[] = {
        {"utilizador", l, "ADM", "A", "111"},  // no password: no variable, no terminal
        {"utilizador", l, "ADM", "A", "111", "--senha-env", "VELMORA_TESTE_SENHA_NAO"},
        {"utilizador", l, "CODIGO-LONGO-DEMAIS", "A", "111", "--senha-env", "VELMORA_TESTE_SENHA"},
        {"utilizador", l, "ADM", "A", "1x1", "--senha-env", "VELMORA_TESTE_SENHA"},
        // A level is three flags, 0 or 1.
        {"utilizador", l, "ADM", "A", "1", "--senha-env", "VELMORA_TESTE_SENHA"},
        {"utilizador", l, "ADM", "A", "11", "--senha-env", "VELMORA_TESTE_SENHA"},
        {"utilizador", l, "ADM", "A", "1111", "--senha-env", "VELMORA_TESTE_SENHA"},
        {"utilizador", l, "ADM", "A", "211", "--senha-env", "VELMORA_TESTE_SENHA"},
        {"utilizador", l, "ADM", "A", "111", "0120", "--senha-env", "VELMORA_TESTE_SENHA"},
    };
    for (const QStringList& a : casos) EXPECT_NE(admin(a, "pw").codigo, 0) << a.join(' ').toStdString();
    EXPECT_NE(admin({"utilizador", l, "ADM", "A", "111", "--senha-env", "VELMORA_TESTE_SENHA"}, "   ").codigo, 0);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 0);
}

class AdminEmpresa : public testsupport::DbTest {};
VELMORA_DB_TEST(AdminEmpresa);

TEST_P(AdminEmpresa, ACompanyIsCreatedUnderTheNameTheDriverOpensAndAFailedRunLeavesNothing) {
    if (!isPg()) {
        // A new file is made and filled; a second run leaves it as it is.
        const QString ligacao = db->siblingConnectString(QStringLiteral("Empresa_Nova.db"));
        Saida s = admin({"criar-empresa", ligacao, "Nova Lda"});
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        platform::Connection nova;
        nova.open(ligacao);
        EXPECT_EQ(nova.scalar("SELECT DesignacaoEmpresa FROM Empresa").toString(), "Nova Lda");
        s = admin({"criar-empresa", ligacao});
        EXPECT_EQ(s.codigo, 0);
        EXPECT_TRUE(s.out.contains(QStringLiteral("já tem as tabelas"))) << s.out.toStdString();
        return;
    }
    // Capitals in the name: the server keeps it as written, which is the name the driver asks for.
    const QString nome = QStringLiteral("Empresa_Nova_%1").arg(QCoreApplication::applicationPid());
    const QString ligacao = db->siblingConnectString(nome);
    platform::Connection servidor;
    servidor.open(testsupport::serverAdminConnectString());
    auto existe = [&] { return servidor.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {nome}).toInt() > 0; };
    auto dobrada = [&] { return servidor.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = lower(?)", {nome}).toInt() > 0; };
    struct Apaga {
        platform::Connection& s;
        QString nome;
        ~Apaga() {
            try {
                s.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(nome));
            } catch (...) {
                // A database left behind goes with the run's server when it stops.
            }
        }
    } apaga{servidor, nome};

    // Filling fails (no schema to create the tables in): the database made for it goes again.
    Saida s = admin({"criar-empresa", ligacao + ";pqopt={options=-csearch_path=nenhum}"});
    EXPECT_NE(s.codigo, 0);
    EXPECT_FALSE(existe());
    EXPECT_FALSE(dobrada());

    // A run after the failure starts afresh.
    s = admin({"criar-empresa", ligacao, "Nova Lda"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(existe());
    EXPECT_FALSE(dobrada());
    {
        platform::Connection nova;
        nova.open(ligacao);
        EXPECT_EQ(nova.scalar("SELECT DesignacaoEmpresa FROM Empresa").toString(), "Nova Lda");
    }
    s = admin({"criar-empresa", ligacao});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("já tem as tabelas"))) << s.out.toStdString();
}

TEST(AdminLigacao, TheConnectionFileHoldsAScrambledPassword) {
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", dir.path().toUtf8());
    const QString base = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d;UID=u");
    // A password holding ";", "}" or blanks at its ends is braced when made plain, read back
    // whole by every routine, and hidden whole by the mask.
    const QPair<QString, QString> senhas[] = {
        {"p@ss; w0rd", "{p@ss; w0rd}"}, {"Ç€~ ", "{Ç€~ }"}, {"a}b;DATABASE=x", "{a}}b;DATABASE=x}"}, {"simples", "simples"}};
    for (const auto& [senha, escrita] : senhas) {
        Saida s = admin({"ligacao", base, "--senha-env", "VELMORA_TESTE_SENHA"}, senha);
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        const QString linha = KV2004RotinasBase::LerLigacao("OBDC");
        EXPECT_TRUE(linha.startsWith(base + ";PWD=[KV]")) << linha.toStdString();
        EXPECT_FALSE(linha.contains(senha));
        const QString plana = KV2004RotinasBase::DesencriptaLigacao(linha);
        EXPECT_EQ(plana, base + ";PWD=" + escrita);
        QString ds, srv, bd, uid, pwd;
        EXPECT_TRUE(KV2004RotinasBase::PartesLigacao(plana, ds, srv, bd, uid, pwd));
        EXPECT_EQ(pwd, senha);
        EXPECT_EQ(bd, "d");
        const QString mascara = KV2004RotinasBase::OcultaSenha(plana);
        EXPECT_EQ(mascara, base + ";PWD=*****");
    }
    // A file named with its path: an absolute one as it stands, a relative one from the
    // folder the command runs in.
    Saida s = admin({"ligacao", base, dir.filePath("SedeKV.txt"), "--sem-senha"});
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(KV2004RotinasBase::LerLigacao("RIVOVOVA"), base);
    QTemporaryDir actual;
    s = admin({"ligacao", base, "Outra.txt", "--sem-senha"}, QString(), actual.path());
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(platform::readFirstLine(actual.filePath("Outra.txt")), base);
    EXPECT_FALSE(QFile::exists(dir.filePath("Outra.txt")));
    s = admin({"ligacao", base, "sub/Sede.txt", "--sem-senha"}, QString(), actual.path());
    EXPECT_EQ(s.codigo, 1);  // the folder does not exist: nothing written elsewhere
    EXPECT_FALSE(QFile::exists(dir.filePath("sub/Sede.txt")));
    EXPECT_NE(admin({"ligacao", base + ";PWD=x", "--sem-senha"}).codigo, 0);
    qputenv("VELMORA_HOME", antes);
}

TEST(AdminTroca, AWaitTimeTheDatabaseCannotTakeIsRefusedNamingTheRange) {
    QTemporaryDir dir;
    testsupport::ReporAmbiente casa("VELMORA_HOME", dir.path().toUtf8());
    testsupport::ReporAmbiente definicoes("VELMORA_SETTINGS", dir.filePath("definicoes.ini").toUtf8());
    Saida s = admin({"troca", "--tempo", "86400"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Tempo máximo de espera: 86400 s"))) << s.out.toStdString();
    // PostgreSQL's statement time-out ends at 2147483 seconds; the program's largest is a day.
    for (const char* tempo : {"86401", "2147484", "99999999999"}) {
        SCOPED_TRACE(tempo);
        s = admin({"troca", "--tempo", tempo, "--posto", "posto.mdb"});
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.err.contains(QLatin1String(tempo)) && s.err.contains(QStringLiteral("de 60 a 86400 segundos")))
            << s.err.toStdString();
        // Nothing of the command was saved.
        s = admin({"troca"});
        EXPECT_TRUE(s.out.contains(QStringLiteral("Tempo máximo de espera: 86400 s"))) << s.out.toStdString();
        EXPECT_FALSE(s.out.contains(QStringLiteral("posto.mdb"))) << s.out.toStdString();
    }
}

TEST(AdminAjuda, TheHelpExplainsTheLevelDigits) {
    const Saida s = admin({});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("centenas  1 = supervisor"))) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("dezenas"))) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("unidades"))) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("pasta actual"))) << s.err.toStdString();
}

// What the command refuses: nothing is written and the operator is told why.
TEST(AdminLigacao, RefusesWhatWouldNotBeReadBack) {
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", dir.path().toUtf8());
    const QString base = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d;UID=u");
    const QString env = QStringLiteral("VELMORA_TESTE_SENHA");
    struct Caso {
        QStringList args;
        QString senha;  // null: no variable
        QString motivo;
    };
    const Caso casos[] = {
        // A password in the string, in any spelling a driver reads: it would be stored in clear.
        {{"ligacao", base + ";Password=x", "--sem-senha"}, QString(), "palavra-passe"},
        {{"ligacao", base + ";pwd=x", "--sem-senha"}, QString(), "palavra-passe"},
        {{"ligacao", base + ";PASSWORD=", "--sem-senha"}, QString(), "palavra-passe"},
        {{"ligacao", base + ";PWD =x", "--sem-senha"}, QString(), "PWD"},
        {{"ligacao", base + "; pwd=x", "--sem-senha"}, QString(), "pwd"},
        {{"ligacao", "DRIVER={x;PWD=s};UID=u", "--sem-senha"}, QString(), "palavra-passe"},
        {{"ligacao", base + ";PWD={x;y}", "--sem-senha"}, QString(), "palavra-passe"},
        // A string the program would read otherwise than the drivers.
        {{"ligacao", base + ";DATABASE=outra", "--sem-senha"}, QString(), "DATABASE"},
        {{"ligacao", "DRIVER={PostgreSQL Unicode;SERVER=h", "--sem-senha"}, QString(), "}"},
        // Characters the file cannot hold, in the string or in the password.
        {{"ligacao", base + ";X=日本", "--sem-senha"}, QString(), "Windows-1252"},
        {{"ligacao", base, "--senha-env", env}, QStringLiteral("日本"), "Windows-1252"},
        // An empty password from the environment.
        {{"ligacao", base, "--senha-env", env}, QStringLiteral(""), env},
        // Options: a misspelt one is never a file name; a missing variable name is named.
        {{"ligacao", base, "--sem-senh"}, QString(), "--sem-senh"},
        {{"ligacao", base, "--senha-env"}, QStringLiteral("x"), "nome da variável"},
        {{"ligacao", base, "--senha-env", "--sem-senha"}, QStringLiteral("x"), "nome da variável"},
        {{"utilizador", base, "ADM", "A", "111", "--senha-env"}, QStringLiteral("x"), "nome da variável"},
        {{"utilizador", base, "ADM", "A", "111", "--mantr"}, QStringLiteral("x"), "--mantr"},
    };
    for (const Caso& c : casos) {
        const Saida s = admin(c.args, c.senha);
        EXPECT_EQ(s.codigo, 2) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(c.motivo)) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists("--sem-senh"));
    }
    qputenv("VELMORA_HOME", antes);
}

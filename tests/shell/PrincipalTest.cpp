// The start-up loop driven headless: fake windows and services record what the loop asks.
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/Principal.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQueue>
#include <QTemporaryDir>
#include <QStringList>
#include <climits>
#include <functional>

using Principal::RespostaEntrada;

namespace {

// One object plays both the windows and the services, so calls to either side land in a single
// list and their order can be compared. Only some of the fakes write to it: reading a connection
// string, decrypting it, checking its password and setting the supervisor menus leave no trace
// there.
class Arranque : public Principal::Janelas, public Principal::Servicos {
public:
    // Principal, Globais and the settings keep their values between tests, so each is put back to
    // a known start. The stored "Connection" setting is removed here, which means a test that
    // needs one must save it after building this object. The zero time-outs let a test see that
    // the loop itself set them.
    Arranque() {
        Principal::Reinicia();
        Principal::Instala(this, this);
        Globais::TempoLigacao = Globais::TempoComando = 0;
        UserFact().Supervisor = false;
        platform::removeSetting(QStringLiteral("Connection"));
    }
    // Principal was handed this object's address, so it must be taken back before the object goes.
    ~Arranque() override { Principal::Instala(nullptr, nullptr); }

    // What the fakes answer.
    QString grupo;                      // first line of the company list
    QString instalacao;                 // first line of InstKV.txt
    // Taken from the front. The first field is true when the user cancels, and the second is the
    // chosen connection string.
    QQueue<RespostaEntrada> entradas;   // the picker's answers, one per showing
    // Compared as whole strings with what the loop passes to the test, that is, after decryption.
    QStringList alcancaveis;            // connection strings that pass the test
    QString problema;                   // why InstKV.txt gives no connection string
    // Runs inside MostraLogin, so a test can change the user's data there as a real login would.
    // It succeeds by default.
    std::function<bool()> login = [] { return true; };

    QStringList registo;                // what the loop did, in order
    QStringList motivos;                // the driver's reasons the failure window was given
    QPair<int, int> temposNoTeste;      // the session's time-outs when the connection was tested
    QVector<bool> menus;                // the supervisor entries' visibility, each time set
    // TerminaPrograma only sets this flag and returns, so the test process goes on and can inspect
    // the result.
    bool terminou = false;

    void MostraJanelaPrincipal() override { registo << QStringLiteral("janela"); }
    void RePaintLogo() override { registo << QStringLiteral("logo"); }
    void MostraMenusSupervisor(bool visivel) override { menus << visivel; }
    void RefazerMenuListagens() override { registo << QStringLiteral("refazer"); }
    void ConfiguraListagens() override { registo << QStringLiteral("listagens"); }
    RespostaEntrada MostraEntrada() override {
        registo << QStringLiteral("entrada");
        // With no answers left the picker counts as cancelled. A loop that asks once too often
        // therefore ends instead of running forever.
        return entradas.isEmpty() ? RespostaEntrada{true, QString()} : entradas.dequeue();
    }
    void MostraErroLigacao(const QString& texto, const QString& motivo) override {
        registo << QStringLiteral("erro:") + texto;
        motivos << motivo;
    }
    bool MostraLogin() override {
        // The global is written down together with the call, which shows that the company's
        // connection was already in place when the login window opened.
        registo << QStringLiteral("login:") + Globais::LigacaoEmpresa;
        return login();
    }

    QString LerLigacao(const QString& palavra) override {
        // GRUPO asks for the company list and OBDC for the installation file. Any other word reads
        // as empty.
        return palavra == QLatin1String("GRUPO") ? grupo : palavra == QLatin1String("OBDC") ? instalacao : QString();
    }
    QString ProblemaLigacao(const QString& palavra) override {
        registo << QStringLiteral("problema:") + palavra;
        return problema;
    }
    QString ProblemaSenha(const QString& ligacao, const QString& origem) override {
        // Only the marker password counts as unreadable. The source named by the loop is repeated
        // in the answer, so a test can tell which file the loop blamed.
        return ligacao.contains(QStringLiteral("PWD=[KV]ilegivel")) ? QStringLiteral("senha ilegível em ") + origem : QString();
    }
    QString DesencriptaLigacao(const QString& ligacao) override {
        QString l = ligacao;
        // Only this one encrypted password is replaced. Any other string passes unchanged,
        // including one with the unreadable marker.
        return l.replace(QStringLiteral("PWD=[KV]abc"), QStringLiteral("PWD=segredo"));
    }
    bool TestaLigacao(const QString& ligacao, QString& motivo) override {
        registo << QStringLiteral("teste:") + ligacao;
        // The reason is filled in even when the test succeeds, so a loop that showed it without
        // looking at the result would be noticed.
        motivo = QStringLiteral("o servidor não responde");
        // Copied at the moment of the call, because the globals may be set again later in the run.
        temposNoTeste = {Globais::TempoLigacao, Globais::TempoComando};
        return alcancaveis.contains(ligacao);
    }
    void LigacaoConfiguracao(const QString& ligacao) override { registo << QStringLiteral("config:") + ligacao; }
    void CarregaConfiguracao() override {
        // Holds the connection and command time-outs in force when the configuration is loaded, so
        // 240/240 means both were set before this step.
        registo << QStringLiteral("carrega:%1/%2").arg(Globais::TempoLigacao).arg(Globais::TempoComando);
    }
    void IniciaNomesTabelas() override { registo << QStringLiteral("tabelas"); }
    void TerminaPrograma() override {
        registo << QStringLiteral("termina");
        terminou = true;
    }
};

// The steps that follow a successful login, in order. The 240 is the time-out used when no setting
// is stored, so a test that saves another value has to spell out its own list.
const QStringList kSessao = {QStringLiteral("logo"), QStringLiteral("carrega:240/240"), QStringLiteral("tabelas"),
                             QStringLiteral("refazer"), QStringLiteral("listagens")};

}  // namespace

TEST(Principal, WithoutCompanyListUsesInstallationFileAndClosingEnds) {
    Arranque a;
    a.grupo = QString();  // a blank first line reads as empty
    a.instalacao = QStringLiteral("DSN=Empresa;UID=u;PWD=[KV]abc");
    // Only the decrypted string is reachable. Had the loop tested the text as read from the file,
    // the connection would fail and the run would end in the failure window.
    a.alcancaveis << QStringLiteral("DSN=Empresa;UID=u;PWD=segredo");
    Principal::Main();
    EXPECT_FALSE(a.terminou);
    EXPECT_EQ(a.registo, QStringList({"janela", "teste:DSN=Empresa;UID=u;PWD=segredo", "config:DSN=Empresa;UID=u;PWD=segredo",
                                      "login:DSN=Empresa;UID=u;PWD=segredo"}) + kSessao);
    EXPECT_EQ(Globais::LigacaoEmpresa, "DSN=Empresa;UID=u;PWD=segredo");
    EXPECT_EQ(Globais::TempoLigacao, 240);
    EXPECT_EQ(Globais::TempoComando, 240);
    EXPECT_EQ(Globais::CodigoFundo, "PT");
    EXPECT_TRUE(Globais::AjudaGeral.endsWith("/KVGeralHelp.chm"));

    // The main window is closed: without a company list the program ends, no window is made.
    a.registo.clear();
    // A second call to Main stands for the return from the closed main window. The state kept from
    // the first call makes it end at once, with no connection test and no second window.
    Principal::Main();
    EXPECT_TRUE(a.terminou);
    EXPECT_EQ(a.registo, QStringList({"termina"}));
}

TEST(Principal, UnreachableCompanyShowsFailureThenPickerAgain) {
    Arranque a;
    a.grupo = QStringLiteral("AP=Empresas");
    // Two answers for two showings: Norte isn't in the reachable list, so its test fails and the
    // picker returns, and Sul then opens the session.
    a.entradas << RespostaEntrada{false, QStringLiteral("DSN=Norte;PWD=x1")} << RespostaEntrada{false, QStringLiteral("DSN=Sul")};
    a.alcancaveis << QStringLiteral("DSN=Sul");
    Principal::Main();
    EXPECT_FALSE(a.terminou);
    // The failure window never shows the password.
    EXPECT_EQ(a.registo, QStringList({"janela", "logo", "entrada", "teste:DSN=Norte;PWD=x1", "erro:DSN(ODBC)=DSN=Norte;PWD=*****",
                                      "logo", "entrada", "teste:DSN=Sul", "config:DSN=Sul", "login:DSN=Sul"}) + kSessao);
    // Under the message, the driver's reason.
    EXPECT_EQ(a.motivos, QStringList{QString::fromUtf8("o servidor não responde")});
}

TEST(Principal, EmptyPickerAnswerUsesInstallationFile) {
    Arranque a;
    a.grupo = QStringLiteral("AP=Empresas");
    a.instalacao = QStringLiteral("DSN=Omissao");
    // The first field is false, so this isn't a cancel. An empty choice means that the
    // installation file's connection is used.
    a.entradas << RespostaEntrada{false, QString()};
    a.alcancaveis << QStringLiteral("DSN=Omissao");
    Principal::Main();
    EXPECT_FALSE(a.terminou);
    EXPECT_EQ(Globais::LigacaoEmpresa, "DSN=Omissao");
}

TEST(Principal, CancellingFirstPickerEndsAfterMainWindowAppeared) {
    Arranque a;
    a.grupo = QStringLiteral("AP=Empresas");
    // The answer carries a connection string as well, but cancelling wins: the record below holds
    // no test of it.
    a.entradas << RespostaEntrada{true, QStringLiteral("DSN=Norte")};
    Principal::Main();
    EXPECT_EQ(a.registo, QStringList({"janela", "logo", "entrada", "termina"}));
}

TEST(Principal, FailuresWithoutPickerEndTheProgram) {
    struct Caso {
        const char* nome;
        const char* instalacao;
        bool alcancavel;
        bool login;
        QStringList esperado;
        // The default spares the other cases from giving a reason. An empty one adds no second
        // line to the failure text.
        const char* problema = "";
    };
    // With an empty connection string the loop first asks why, then still runs the test, which
    // fails because the empty string isn't reachable. A reason, where there is one, goes on a new
    // line under the label. With no company list there is no picker to return to, so both a failed
    // test and a failed login end in "termina".
    const Caso casos[] = {
        // No list and no usable InstKV.txt line: the failure window shows the label alone, and
        // under it why InstKV.txt gave nothing.
        {"sem ligacao", "", false, true, {"janela", "problema:OBDC", "teste:", "erro:DSN(ODBC)=", "termina"}},
        {"ficheiro em falta", "", false, true,
         {"janela", "problema:OBDC", "teste:", "erro:DSN(ODBC)=\nO ficheiro de ligação /p/InstKV.txt não existe.", "termina"},
         "O ficheiro de ligação /p/InstKV.txt não existe."},
        {"teste falhado", "DSN=X;Pwd=p", false, true, {"janela", "teste:DSN=X;Pwd=p", "erro:DSN(ODBC)=DSN=X;Pwd=*****", "termina"}},
        {"login falhado", "DSN=X", true, false, {"janela", "teste:DSN=X", "config:DSN=X", "login:DSN=X", "termina"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Arranque a;
        a.instalacao = QLatin1String(c.instalacao);
        a.problema = QString::fromUtf8(c.problema);
        if (c.alcancavel) a.alcancaveis << QLatin1String(c.instalacao);
        const bool ok = c.login;
        // The flag is captured by value, so the stored function doesn't depend on the loop's
        // variables.
        a.login = [ok] { return ok; };
        Principal::Main();
        EXPECT_TRUE(a.terminou);
        EXPECT_EQ(a.registo, c.esperado);
    }
}

TEST(Principal, FailedLoginWithPickerGoesBackToIt) {
    Arranque a;
    a.grupo = QStringLiteral("AP=Empresas");
    // The second answer is needed to stop the loop: the login fails each time, and the picker
    // comes back after it. No session step appears in the record, only the picker's logo and the
    // picker itself.
    a.entradas << RespostaEntrada{false, QStringLiteral("DSN=A")} << RespostaEntrada{true, QStringLiteral("DSN=A")};
    a.alcancaveis << QStringLiteral("DSN=A");
    a.login = [] { return false; };
    Principal::Main();
    EXPECT_EQ(a.registo, QStringList({"janela", "logo", "entrada", "teste:DSN=A", "config:DSN=A", "login:DSN=A", "logo", "entrada",
                                      "termina"}));
}

TEST(Principal, SecondSessionThroughPickerSetsSupervisorMenuForNewUser) {
    Arranque a;
    a.grupo = QStringLiteral("AP=Empresas");
    a.alcancaveis << QStringLiteral("DSN=A") << QStringLiteral("DSN=B");
    bool supervisor = true;
    // The flag is captured by reference, so changing the variable later makes the next login that
    // of an ordinary user without replacing the function.
    a.login = [&supervisor] {
        UserFact().Supervisor = supervisor;
        return true;
    };
    a.entradas << RespostaEntrada{false, QStringLiteral("DSN=A")};
    Principal::Main();
    // last() may not be called on an empty vector, so the test has to stop here if the menus were
    // never set.
    ASSERT_FALSE(a.menus.isEmpty());
    EXPECT_TRUE(a.menus.last());

    // The main window is closed; another company and a non-supervisor take over.
    platform::saveSetting(QStringLiteral("Connection"), QStringLiteral("300"));
    supervisor = false;
    a.registo.clear();
    a.entradas << RespostaEntrada{false, QStringLiteral("DSN=B")};
    Principal::Main();
    EXPECT_FALSE(a.terminou);
    // The menus must be hidden explicitly for the new user, since the main window is the same one
    // and would keep the entries shown to the supervisor.
    EXPECT_FALSE(a.menus.last());
    // No new main window; the load ran with the setting's time-outs as they are now.
    EXPECT_EQ(a.registo, QStringList({"logo", "entrada", "teste:DSN=B", "config:DSN=B", "login:DSN=B", "logo", "carrega:300/300",
                                      "tabelas", "refazer", "listagens"}));
    EXPECT_EQ(Globais::TempoLigacao, 300);
}

TEST(Principal, ConnectionSettingGivesTheTimeOuts) {
    struct Caso {
        const char* valor;  // nullptr: no setting
        int esperado;
    };
    // A missing setting and an empty one differ: the first gives the default 240, the second reads
    // as the number 0, as does text without a number. 90.5 is a tie and goes to the even 90.
    const Caso casos[] = {{"300", 300}, {"90.5", 90}, {nullptr, 240}, {"", 0}, {"abc", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(none)");
        Arranque a;
        a.instalacao = QStringLiteral("DSN=A");
        a.alcancaveis << QStringLiteral("DSN=A");
        // For the null case nothing is saved, and the constructor above has already removed what
        // an earlier case stored.
        if (c.valor) platform::saveSetting(QStringLiteral("Connection"), QLatin1String(c.valor));
        Principal::Main();
        EXPECT_EQ(Globais::TempoLigacao, c.esperado);
        EXPECT_EQ(Globais::TempoComando, c.esperado);
    }
}

namespace {
// The program folder, where the error log goes, in a temporary folder for the test's life.
struct PastaLog {
    QTemporaryDir dir;
    // Member initializers run before the constructor's body, so this reads the old value before
    // the body replaces it. Moving the line into the body after qputenv would save the temporary
    // folder instead.
    QByteArray antes = qgetenv("VELMORA_HOME");
    PastaLog() { qputenv("VELMORA_HOME", dir.path().toUtf8()); }
    ~PastaLog() {
        // qgetenv gives a null array when the variable didn't exist, and that is distinct from one
        // set to empty. Restoring a null value with qputenv would create the variable.
        if (antes.isNull()) qunsetenv("VELMORA_HOME");
        else qputenv("VELMORA_HOME", antes);
    }
    QString log() const {
        QFile f(dir.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
        // Latin-1 turns each byte into one character and never fails, so the log can be searched
        // as text. A log that can't be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};
}  // namespace

TEST(Principal, AStoredTimeOutBeyondTheLargestIsTakenAsTheLargestAndSaidOnce) {
    // 86400 is the largest value kept as it is, and 86401 is the first to be cut and reported.
    // 99999999999 doesn't fit an int, yet it ends at the same maximum. "1e9" reads as 1, because
    // the number stops at the letter, so there is nothing to report.
    const struct {
        const char* valor;
        int esperado;
        bool dito;
    } casos[] = {
        {"86400", 86400, false},  {"86401", 86400, true},       {"2147484", 86400, true},
        {"3000000", 86400, true}, {"99999999999", 86400, true}, {"1e9", 1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        PastaLog pasta;
        {
            // The inner block destroys the fakes before the log is read, while the outer PastaLog
            // keeps the folder alive until the checks are done.
            Arranque a;
            a.instalacao = QStringLiteral("DSN=A");
            a.alcancaveis << QStringLiteral("DSN=A");
            platform::saveSetting(QStringLiteral("Connection"), QLatin1String(c.valor));
            // Read when the run starts and again when the session opens.
            Principal::Main();
            EXPECT_EQ(Globais::TempoLigacao, c.esperado);
            EXPECT_EQ(Globais::TempoComando, c.esperado);
            // The limit already applies when the connection is tested, not only after the session
            // has opened.
            EXPECT_EQ(a.temposNoTeste, qMakePair(c.esperado, c.esperado));
        }
        const QString log = pasta.log();
        // The setting is read twice in one run, so a count of 1 shows that the second reading
        // doesn't repeat the entry. The word searched for stops before its accented letters.
        EXPECT_EQ(log.count(QStringLiteral("Defini")), c.dito ? 1 : 0) << log.toStdString();
        // The entry must quote the stored text as it was, not the number it was reduced to, so the
        // user can recognise the setting.
        if (c.dito) EXPECT_TRUE(log.contains(QStringLiteral("\"Connection\"")) && log.contains(QLatin1String(c.valor)) &&
                                log.contains(QStringLiteral("usados 86400 segundos")))
            << log.toStdString();
    }
}

TEST(Principal, AStoredPasswordThatCannotBeReadIsSaidBesideTheConnection) {
    const struct {
        const char* nome;
        const char* grupo;
        const char* origem;  // "" : InstKV.txt in the program folder
    } casos[] = {
        {"InstKV.txt", "", ""},
        {"lista de empresas", "AP=Empresas", "GrupoKV.txt (empresa escolhida)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaLog pasta;
        // Without a company list the expected source is the full path of InstKV.txt in this case's
        // temporary folder, which is known only at run time and so can't stand in the table.
        const QString origem = *c.origem ? QString::fromUtf8(c.origem) : pasta.dir.filePath(QStringLiteral("InstKV.txt"));
        const QString dito = QStringLiteral("senha ilegível em ") + origem;
        {
            Arranque a;
            a.grupo = QLatin1String(c.grupo);
            a.instalacao = QStringLiteral("DSN=X;UID=u;PWD=[KV]ilegivel");
            // Used only in the case with a company list: the first answer picks the unreadable
            // connection and the second cancels, which ends the loop after the failure window.
            // Without a list the picker isn't shown and the queue stays untouched.
            a.entradas << RespostaEntrada{false, a.instalacao} << RespostaEntrada{true, QString()};
            Principal::Main();
            EXPECT_TRUE(a.terminou);
            // The server refuses a string without its password: the window says why it has none.
            EXPECT_TRUE(a.registo.contains(QStringLiteral("erro:DSN(ODBC)=DSN=X;UID=u;PWD=*****\n") + dito))
                << a.registo.join(QLatin1Char('|')).toStdString();
        }
        // The same sentence goes to the error log, so the reason remains after the window is
        // closed.
        EXPECT_TRUE(pasta.log().contains(dito)) << pasta.log().toStdString();
    }
}

TEST(Principal, TheFirstConnectionTestIsBoundedByTheSetting) {
    Arranque a;
    // Saved after the fakes are built, because their constructor removes the setting.
    platform::saveSetting(QStringLiteral("Connection"), QStringLiteral("5"));
    a.instalacao = QStringLiteral("DSN=A");
    a.alcancaveis << QStringLiteral("DSN=A");
    Principal::Main();
    // From the first pass on: a server that stops answering ends the test, the login and the
    // configuration load in about that time.
    EXPECT_EQ(a.temposNoTeste, qMakePair(5, 5));
    EXPECT_TRUE(a.registo.contains(QStringLiteral("carrega:5/5")));
}

TEST(Principal, AnUnreadableSettingsFileIsWrittenToTheErrorLogOnce) {
    QTemporaryDir dir;
    const QByteArray definicoes = qgetenv("VELMORA_SETTINGS"), pasta = qgetenv("VELMORA_HOME");
    const QString ficheiro = dir.filePath(QStringLiteral("definicoes.ini"));
    // mkpath creates a folder under the settings file's own name. The path then exists but can't
    // be read as a file, which is the failure wanted here.
    ASSERT_TRUE(QDir().mkpath(ficheiro));  // a folder where the file should be
    qputenv("VELMORA_SETTINGS", ficheiro.toUtf8());
    qputenv("VELMORA_HOME", dir.path().toUtf8());
    // Problems already noted in this process are forgotten, so that one from an earlier test can't
    // keep this one from being reported.
    platform::forgetSettingsProblems();
    {
        Arranque a;
        a.instalacao = QStringLiteral("DSN=A");
        a.alcancaveis << QStringLiteral("DSN=A");
        // Main runs twice so that the settings are needed more than once. The log must still hold
        // a single entry about the file.
        Principal::Main();
        Principal::Main();
        // The defaults serve.
        EXPECT_EQ(Globais::TempoLigacao, 240);
    }
    QFile log(dir.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    // The searched text ends before the first accented letter, so it is plain ASCII and matches
    // whatever code page the log uses.
    EXPECT_EQ(texto.count("ler o ficheiro de defini"), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains(ficheiro.toUtf8()));
    qputenv("VELMORA_SETTINGS", definicoes);
    if (pasta.isNull()) qunsetenv("VELMORA_HOME");
    else qputenv("VELMORA_HOME", pasta);
    // The handler and the noted problems belong to the process, not to this test, so both are
    // cleared for the tests that follow.
    platform::setSettingsProblemHandler({});
    platform::forgetSettingsProblems();
}

TEST(Principal, TimeOutTextReadsItsLeadingNumber) {
    const struct {
        const char* texto;
        int esperado;
    } casos[] = {
        {"300", 300}, {" 120 segundos", 120}, {"90.5", 90}, {"91.5", 92}, {"2.5", 2}, {"60.7", 61}, {"1e2", 1},
        {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const auto& c : casos) EXPECT_EQ(Principal::TempoDaLigacao(QLatin1String(c.texto)), c.esperado) << c.texto;
}

TEST(Principal, PasswordIsMaskedInShownConnectionString) {
    const struct {
        const char* ligacao;
        const char* mostrada;
    } casos[] = {
        {"DSN=Empresa", "DSN=Empresa"},
        {"DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;PWD=segredo", "DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;PWD=*****"},
        {"pwd=a;DATABASE=d", "pwd=*****;DATABASE=d"},
        {"PWD={a;b};X=1", "PWD=*****;X=1"},
        {"UID=u;Password=p", "UID=u;Password=*****"},
        {"UID=u;PWD=", "UID=u;PWD="},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(KV2004RotinasBase::OcultaSenha(QLatin1String(c.ligacao)), QLatin1String(c.mostrada)) << c.ligacao;
}

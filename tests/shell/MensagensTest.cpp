// The engine's error window, message, help and error-log routines, with a recording presenter.
#include "common/LogErrosInstalado.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "platform/Db.h"
#include "platform/Passo.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using testsupport::RecordingPresenter;

namespace {
// A program folder of its own, a fixed clock and no user, restored afterwards.
class ErrorLog : public ::testing::Test {
protected:
    // The environment variable sends the log file into this test's own folder, where logBytes
    // reads it back. RelogioLog replaces the clock with 25 March 2010, 14:05:09, so the stamp in
    // an entry can be compared byte by byte.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("VELMORA_HOME", dir.path().toUtf8());
        KV2004RotinasBase::RelogioLog = [] { return QDateTime(QDate(2010, 3, 25), QTime(14, 5, 9)); };
        UserFact().CODIGO.clear();
    }
    // The clock and the user code are globals that outlive the fixture. Left as they are, a later
    // test in the same process would write entries with the frozen time or another test's user.
    void TearDown() override {
        qunsetenv("VELMORA_HOME");
        KV2004RotinasBase::RelogioLog = [] { return QDateTime::currentDateTime(); };
        UserFact().CODIGO.clear();
    }
    // The file is opened without text mode, so line endings and code page bytes arrive as they are
    // on disk. A log that can't be opened gives an empty array, the same as an empty log.
    QByteArray logBytes() const {
        QFile f(dir.filePath("LOG_ERROS_KV.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// The rule line that opens a log entry. The tests compare against it both as text and as 80 single
// bytes.
const QString kX80(80, QLatin1Char('x'));
}  // namespace

TEST(Mensagens, MostraErroMakesTheProgramHelpCurrentAndAnswersTerminarOnlyInMode1) {
    Globais::AjudaPrograma = QStringLiteral("/p/Velmora.chm");
    struct Case { int modo; bool answer; bool expected; };
    // An answer of true comes back only in mode 1. In modes 0 and 2 the presenter also says true,
    // yet the routine must return false.
    for (const Case& c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, false}, Case{1, true, true},
                          Case{2, true, false}}) {
        // A new recorder for each case starts without entries, so the count of 1 and entries[0]
        // belong to this call alone.
        RecordingPresenter rec;
        rec.errorAnswer = c.answer;
        // Set again before each call to a file other than the program's help. Otherwise the value
        // left by the first case would satisfy the check below even if MostraErro stopped changing
        // it.
        Globais::AjudaActual = QStringLiteral("/p/KVGeralHelp.chm");
        SCOPED_TRACE(c.modo);
        EXPECT_EQ(KV2004RotinasBase::MostraErro(QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS"), c.modo, {3146, "ODBC"}),
                  c.expected);
        EXPECT_EQ(Globais::AjudaActual, "/p/Velmora.chm");
        // This must be an ASSERT, since the lines after it index entries[0] and would read out of
        // range if nothing had been recorded.
        ASSERT_EQ(rec.count("erro"), 1);
        EXPECT_EQ(rec.entries[0].text, "(ACTDOC) - TABELAS BLOQUEADAS");
        EXPECT_EQ(rec.entries[0].mode, c.modo);
        EXPECT_EQ(rec.entries[0].number, 3146);
        EXPECT_EQ(rec.entries[0].description, "ODBC");
    }
}

TEST(Mensagens, MostraInfoPassesTheQuestionAndReturnsTheAnswer) {
    RecordingPresenter rec;
    rec.infoAnswer = true;
    // The last two arguments reach the presenter as mode and number, and the presenter's true
    // comes back unchanged.
    EXPECT_TRUE(KV2004RotinasBase::MostraInfo(QStringLiteral("Continuar?"), QStringLiteral("Importação"), 3, 10004));
    ASSERT_EQ(rec.count("info"), 1);
    EXPECT_EQ(rec.entries[0].caption, "Importação");
    EXPECT_EQ(rec.entries[0].mode, 3);
    EXPECT_EQ(rec.entries[0].number, 10004);
}

TEST(Mensagens, MostraAjudaUsesAndWritesBackTheCurrentFileWhenNoneIsGiven) {
    RecordingPresenter rec;
    Globais::AjudaActual = QStringLiteral("/p/KVGeralHelp.chm");
    // MostraAjuda takes the file name by reference, so it needs a variable here. An empty one is
    // filled with AjudaActual, while the name given in the second call is kept and shown in its
    // place.
    QString vazio;
    KV2004RotinasBase::MostraAjuda(nullptr, 12, vazio);
    EXPECT_EQ(vazio, "/p/KVGeralHelp.chm");
    QString outro = QStringLiteral("/p/Outro.chm");
    KV2004RotinasBase::MostraAjuda(nullptr, 0, outro);
    EXPECT_EQ(outro, "/p/Outro.chm");
    ASSERT_EQ(rec.count("ajuda"), 2);
    EXPECT_EQ(rec.entries[0].text, "/p/KVGeralHelp.chm");
    EXPECT_EQ(rec.entries[0].number, 12);
    EXPECT_EQ(rec.entries[1].text, "/p/Outro.chm");
}

TEST(Mensagens, PaginaAjudaPicksTheTopicPageOfHtmlHelpOrTheFileItself) {
    QTemporaryDir d;
    QDir(d.path()).mkdir("ajuda");
    for (const char* f : {"Velmora.chm", "geral.html", "10004.htm", "ajuda/index.html", "ajuda/7.html"}) {
        QFile file(d.filePath(f));
        // Opening for writing is enough to create each file, and the files stay empty because the
        // choice of page doesn't depend on their contents. The folder was made first since QFile
        // doesn't create missing folders.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case { QString ficheiro; long topico; QString expected; };
    // For an HTML file the topic page is looked for beside it: topic 10004 gives 10004.htm, while
    // 55 has no page and 0 asks for none, so both fall back to the file. For a folder the fallback
    // is its index.html. A .chm is returned whole even though 10004.htm lies next to it. A missing
    // file or an empty name gives an empty string.
    const Case cases[] = {
        {d.filePath("Velmora.chm"), 10004, d.filePath("Velmora.chm")},
        {d.filePath("geral.html"), 10004, d.filePath("10004.htm")},
        {d.filePath("geral.html"), 55, d.filePath("geral.html")},
        {d.filePath("geral.html"), 0, d.filePath("geral.html")},
        {d.filePath("ajuda"), 7, d.filePath("ajuda/7.html")},
        {d.filePath("ajuda"), 8, d.filePath("ajuda/index.html")},
        {d.filePath("falta.chm"), 1, QString()},
        {QString(), 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ficheiro.toStdString() + " " + std::to_string(c.topico));
        EXPECT_EQ(KV2004RotinasBase::PaginaAjuda(c.ficheiro, c.topico), c.expected);
    }
}

TEST_F(ErrorLog, EntryHasNineLinesWithDateTimeUserTextAndFailure) {
    const QDateTime quando(QDate(2010, 3, 25), QTime(14, 5, 9));
    // The date is month first and the time follows with no space between them. The third and the
    // ninth line are empty: one parts the title from the data, the other closes the entry.
    EXPECT_EQ(KV2004RotinasBase::EntradaLogErros("(ACTDOC) - TABELAS BLOQUEADAS", {3146, "ODBC falhou"}, quando, "ANA"),
              QStringList({kX80, Globais::TituloAplicacao(), "", "03-25-201014:05:09", "USER:ANA",
                           "(ACTDOC) - TABELAS BLOQUEADAS", "ERRO:3146", "ODBC falhou", ""}));
    // No failure and no login; a text of two lines (any line ending) takes two lines.
    for (const char* texto : {"linha um\r\nlinha dois", "linha um\nlinha dois", "linha um\rlinha dois"}) {
        // The text's second line makes ten lines instead of nine. mid(4) skips the rule, title,
        // blank line and date. An empty failure still writes its two lines, as ERRO:0 and an empty
        // description, so the layout after the text doesn't move.
        const QStringList e = KV2004RotinasBase::EntradaLogErros(texto, {}, quando, "");
        ASSERT_EQ(e.size(), 10) << texto;
        EXPECT_EQ(e.mid(4), QStringList({"USER:", "linha um", "linha dois", "ERRO:0", "", ""}));
    }
}

TEST_F(ErrorLog, GravarLogAppendsWindows1252LinesEndingInCrLf) {
    // GravarLogErros has no user argument. It takes the code from this global, so the code must be
    // set before the call.
    UserFact().CODIGO = QStringLiteral("JOÃO");
    KV2004RotinasBase::GravarLogErros(QStringLiteral("Importação falhou"), {13, "Tipo inválido"});
    KV2004RotinasBase::GravarLogErros(QStringLiteral("Segunda"), {});
    // In Windows-1252 an accented letter is one byte: Ã is C3, ç is E7, ã is E3 and á is E1. UTF-8
    // output would need two bytes for each and fail the comparison.
    const QByteArray entrada = kX80.toLatin1() + "\r\n" + platform::toWindows1252(Globais::TituloAplicacao()) +
                               "\r\n\r\n03-25-201014:05:09\r\nUSER:JO\xC3O\r\nImporta\xE7\xE3o falhou\r\nERRO:13\r\n"
                               "Tipo inv\xE1lido\r\n\r\n";
    const QByteArray bytes = logBytes();
    EXPECT_TRUE(bytes.startsWith(entrada));
    EXPECT_TRUE(bytes.mid(entrada.size()).contains("USER:JO\xC3O\r\nSegunda\r\nERRO:0\r\n\r\n\r\n"));
    // Two entries of nine lines make 18 line endings. The equal count of bare line feeds shows
    // that no line ends in a lone LF.
    EXPECT_EQ(bytes.count("\r\n"), 18);
    EXPECT_EQ(bytes.count('\n'), 18);
}

// The database server's notices of one statement make one entry, a line each, whatever they hold:
// a line break cannot forge an entry, an escape character reaches no terminal that shows the log,
// a long text is cut, a flood of the same one is counted; none is taken for a failure.
TEST_F(ErrorLog, TheServersNoticesOfAStatementAreOneEntryOfOneLineEach) {
    testsupport::LogErrosInstalado log;
    // Locals are destroyed in reverse order, so the connection goes before the scratch database it
    // is using.
    testsupport::ScratchDb db(testsupport::Motor::PostgreSQL, true);
    platform::Connection cn;
    cn.openDirect(db.connectString());
    UserFact().CODIGO = QStringLiteral("ANA");
    // One DO block is one statement, so its notices belong to a single entry. Each % in a RAISE
    // format is replaced by the next argument, which puts the line breaks, the 80 x's and the
    // escape characters inside the notice text.
    cn.execute(QStringLiteral("DO $$ BEGIN "
                              "RAISE NOTICE 'stock do produto P1%', chr(13) || chr(10) || repeat('x', 80) || chr(10) || 'USER:ADMIN'; "
                              "RAISE NOTICE 'cor %vermelha%', chr(27) || '[31m', chr(27) || '[0m'; "
                              "RAISE NOTICE '%', repeat('a', 1048576); "
                              "FOR i IN 1..100000 LOOP RAISE NOTICE 'stock abaixo do mínimo'; END LOOP; "
                              "END $$"));
    // Control characters appear as visible text such as \r, \n and \x1b. The cut keeps 4096
    // characters including the 8 of "NOTICE: ", hence 4088 a's, and the reported length is 1048576
    // + 8 = 1048584. There is no ERRO line, because the entry carries no failure.
    const QByteArray esperado = kX80.toLatin1() + "\r\n" + platform::toWindows1252(Globais::TituloAplicacao()) +
                                "\r\n\r\n03-25-201014:05:09\r\nUSER:ANA\r\nAviso do servidor da base de dados\r\n"
                                "NOTICE: stock do produto P1\\r\\n" + kX80.toLatin1() + "\\nUSER:ADMIN\r\n"
                                "NOTICE: cor \\x1b[31mvermelha\\x1b[0m\r\n"
                                "NOTICE: " + QByteArray(4096 - 8, 'a') + " [cortado: o aviso tem 1048584 caracteres]\r\n"
                                "NOTICE: stock abaixo do m\xEDnimo (100000 vezes)\r\n"
                                "\r\n";
    EXPECT_EQ(logBytes(), esperado);
}

TEST_F(ErrorLog, UnwritableLogIsSkippedSilently) {
    // The parent folder doesn't exist either, so the log can't be opened. The check below also
    // shows that the routine doesn't create the missing folders.
    qputenv("VELMORA_HOME", dir.filePath("nao/existe").toUtf8());
    EXPECT_NO_THROW(KV2004RotinasBase::GravarLogErros(QStringLiteral("x"), {}));
    EXPECT_FALSE(QFile::exists(dir.filePath("nao/existe/LOG_ERROS_KV.txt")));
}

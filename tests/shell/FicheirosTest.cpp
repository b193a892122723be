// File tests, file-name helpers, filter texts and the compaction of SQLite files.
#include "shell/KV2004Ficheiros.h"

#include "common/RecordingPresenter.h"
#include "platform/Db.h"
#include "shell/Globais.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace KV2004RotinasBase;

namespace {

// The file is truncated if it exists, and closed on return when f is destroyed, so its content can
// be read back straight away. A failed open ends only this helper, but counts as a fatal failure
// of the test.
void escreve(const QString& caminho, const QByteArray& conteudo = "x") {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A file that cannot be opened and an empty one both give an empty array, so a comparison proves
// something only when the expected content is not empty.
QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(TextoFicheiros, ExtensaoNomeValidoEBits) {
    // The extension is what follows the last point, without the point: "arquivo.tar.zip" gives
    // "zip". A name with no point, or one that ends in it, gives an empty text.
    struct {
        const char* nome;
        const char* extensao;
    } extensoes[] = {{"relatorio.pdf", "pdf"}, {"arquivo.tar.zip", "zip"}, {"semponto", ""}, {"fim.", ""}};
    for (const auto& c : extensoes) EXPECT_EQ(ExtensaoFicheiro(QString::fromUtf8(c.nome)), QString::fromUtf8(c.extensao)) << c.nome;

    // Each forbidden character becomes one underscore, so the length stays: in "C<1>*" the three
    // signs give "C_1__". Spaces, accents and parentheses pass unchanged, as the next case shows.
    EXPECT_EQ(NomeFicheiroValido(QStringLiteral("A/B & C<1>*.txt")), QStringLiteral("A_B _ C_1__.txt"));
    EXPECT_EQ(NomeFicheiroValido(QStringLiteral("Vendas Março (2).xlsx")), QStringLiteral("Vendas Março (2).xlsx"));

    // The lowest bit is written first: 5 is 1 + 4, hence "10100000". Only the low eight bits
    // count, so 259 (256 + 3) shows as 3, while a negative number gives all zeros and not its
    // two's complement bits.
    struct {
        int n;
        const char* bits;
    } bits[] = {{5, "10100000"}, {0, "00000000"}, {-7, "00000000"}, {259, "11000000"}, {255, "11111111"}};
    for (const auto& c : bits) EXPECT_EQ(ByteParaBits(c.n), QString::fromLatin1(c.bits)) << c.n;
}

TEST(TextoFicheiros, FiltroPreparadoEItemLista) {
    // A prepared filter is a list of texts, each ended by a null character, with one more null to
    // end the list. ItemLista returns a description and its pattern with the null between them but
    // none after.
    const QChar nul(0);
    const QString cfs = KV2004CommonDlg::PreparaFiltro(QStringLiteral("Configuracao (*.CFS)|*.CFS"));
    EXPECT_EQ(cfs, QStringLiteral("Configuracao (*.CFS)") + nul + QStringLiteral("*.CFS") + nul + nul);
    EXPECT_EQ(KV2004CommonDlg::ItemLista(cfs, 1), QStringLiteral("Configuracao (*.CFS)") + nul + QStringLiteral("*.CFS"));

    // Both "|" and ":" separate the parts, and the "|" at the end adds no item. Items count from
    // 1, so this filter has two, and asking for the third gives an empty text.
    const QString dois = KV2004CommonDlg::PreparaFiltro(QStringLiteral("Texto|*.txt|Access:*.mdb|"));
    EXPECT_EQ(KV2004CommonDlg::ItemLista(dois, 2), QStringLiteral("Access") + nul + QStringLiteral("*.mdb"));
    EXPECT_EQ(KV2004CommonDlg::ItemLista(dois, 3), QString());
    EXPECT_EQ(KV2004CommonDlg::ItemLista(QString(), 1), QString());
}

// Each test gets its own folder. The names differ in the one trait a search may trip on: upper
// case, a leading point, brackets, no extension, and a folder named like a text file.
class FicheirosNaPasta : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here or inside escreve keeps the test body from running on a half-filled
        // folder.
        ASSERT_TRUE(dir.isValid());
        for (const char* n : {"b.txt", "a.TXT", ".oculto.txt", "c[1].txt", "dados.mdb", "semextensao"}) escreve(dir.filePath(n));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.txt")));
    }
    QString em(const char* n) const { return dir.filePath(QString::fromUtf8(n)); }
    QTemporaryDir dir;
};

TEST_F(FicheirosNaPasta, ProcuraSoFicheirosVisiveis) {
    // encontrado is the bare name without its folder, and an empty text means no match. With
    // several matches the first by name is expected: "*.txt" fits b.txt and c[1].txt and gives
    // b.txt.
    struct {
        QString caminho;
        const char* encontrado;
    } casos[] = {
        {em("b.txt"), "b.txt"},
        {em("*.txt"), "b.txt"},          // the hidden file, the folder and a.TXT do not match
        {em("d?dos.mdb"), "dados.mdb"},
        {em("c[1].txt"), "c[1].txt"},    // brackets are ordinary characters
        {em("c*"), "c[1].txt"},
        {em("*.*"), "a.TXT"},            // every name, in name order
        {em("pasta.txt"), ""},
        {em(".oculto.txt"), ""},
        {em(".*"), ""},
        {em("nada.txt"), ""},
        {em("pasta.txt/*"), ""},
        {QStringLiteral("/nao/existe/*.txt"), ""},
        {dir.path() + QLatin1Char('/'), ""},
        {QString(), ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ProcuraFicheiro(c.caminho), QString::fromUtf8(c.encontrado)) << c.caminho.toStdString();
        // ExisteFicheiro must agree with ProcuraFicheiro on the same path: it is true exactly when
        // the expected name has a first character.
        EXPECT_EQ(ExisteFicheiro(c.caminho), *c.encontrado != 0) << c.caminho.toStdString();
    }
}

TEST_F(FicheirosNaPasta, ApagaTodosOsQueCorrespondem) {
    // Deletion follows the same matching as the search: b.txt and c[1].txt go, while a.TXT, the
    // hidden file and the folder pasta.txt stay. The missing folder and the empty path below must
    // change nothing.
    OpBds::ApagaFicheiro(em("*.txt"));
    OpBds::ApagaFicheiro(QStringLiteral("/nao/existe/*"));
    OpBds::ApagaFicheiro(QString());
    // Without the Hidden flag the surviving .oculto.txt would not be listed, and the sort by name
    // makes the list comparable in order.
    QStringList resta = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(resta, (QStringList{".oculto.txt", "a.TXT", "dados.mdb", "pasta.txt", "semextensao"}));
}

// Starts each test with a database that is mostly free space. SQLite keeps the pages of deleted
// rows in the file, so removing 2900 of 3000 rows leaves it large until it is compacted.
class Compactacao : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("DadosSede.db"));
        platform::Connection cn;
        cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + base, 0, 0, true);
        cn.execute(QStringLiteral("CREATE TABLE Artigo (Id INTEGER PRIMARY KEY, Nome TEXT)"));
        cn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO Artigo SELECT i, hex(randomblob(200)) FROM n"));
        cn.execute(QStringLiteral("DELETE FROM Artigo WHERE Id > 100"));
    }
    // These two are global, so a value set by one test would otherwise carry over to the next.
    void TearDown() override { Globais::TempoLigacao = Globais::TempoComando = 0; }
    // Hidden entries are included so that any temporary or journal file left behind by a
    // compaction makes the comparison fail.
    QStringList conteudo() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    QString ligacao() const { return QStringLiteral("DRIVER=SQLite3;DATABASE=") + base; }

    QTemporaryDir dir;
    QString base;
    testsupport::RecordingPresenter ecra;
};

TEST_F(Compactacao, GuardaAsLinhasEReduzOFicheiro) {
    const qint64 antes = QFileInfo(base).size();
    const auto permissoes = QFileInfo(base).permissions();
    ASSERT_TRUE(OpBds::CompactaBaseDados(base));
    // Each name is 400 characters, so about 1.2 MB was written and some 40 KB remains. A quarter
    // of the old size leaves ample room for page overhead.
    EXPECT_LT(QFileInfo(base).size(), antes / 4);
    EXPECT_EQ(QFileInfo(base).permissions(), permissoes);
    EXPECT_EQ(conteudo(), QStringList{"DadosSede.db"});
    EXPECT_EQ(ecra.entries.size(), 0);

    platform::Connection cn;
    cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + base);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Artigo")).toInt(), 100);
    // 200 random bytes in hexadecimal make 400 characters; the last row kept must still have its
    // whole text.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT length(Nome) FROM Artigo WHERE Id = 100")).toInt(), 400);
}

TEST_F(Compactacao, FalhaMostraAvisoENaoMexeNoOriginal) {
    EXPECT_FALSE(OpBds::CompactaBaseDados(dir.filePath(QStringLiteral("NaoExiste.db"))));
    // Opening a missing SQLite file can create it, so the folder is checked for a new
    // NaoExiste.db.
    EXPECT_EQ(conteudo(), QStringList{"DadosSede.db"});

    ASSERT_EQ(ecra.entries.size(), 1);
    const auto& aviso = ecra.entries.first();
    EXPECT_EQ(aviso.kind, QStringLiteral("msgbox"));
    EXPECT_EQ(aviso.caption, QStringLiteral("OPERAÇÕES ESPECIAIS"));
    EXPECT_EQ(aviso.mode, shell::vbExclamation);
    EXPECT_EQ(aviso.text, QStringLiteral("(C:0020)Esta Operação não pode ser efectuada.\n"
                                         "Base de Dados não encontrada ou em uso por outro utilizador."));

    // A file that is not a database.
    const QString texto = dir.filePath(QStringLiteral("Notas.db"));
    // The content must not be empty: SQLite takes a file of zero bytes as a valid empty database.
    escreve(texto, QByteArray(4096, 'z'));
    EXPECT_FALSE(OpBds::CompactaBaseDados(texto));
    EXPECT_EQ(le(texto), QByteArray(4096, 'z'));
    EXPECT_EQ(conteudo(), (QStringList{"DadosSede.db", "Notas.db"}));
    EXPECT_EQ(ecra.count(QStringLiteral("msgbox")), 2);
}

TEST_F(Compactacao, PastaSemEscritaDeixaOOriginalIntacto) {
    const QByteArray original = le(base);
    // Root ignores permissions: the immutable attribute stops it as well.
    const bool imutavel = geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) == 0;
    // Reading the database stays possible, but no new file can be created beside it.
    if (!imutavel) QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Undoes the restriction on every way out, the skip included, before the fixture's folder is
    // removed. The attribute goes first, because an immutable folder refuses a change of
    // permissions.
    struct Repoe {
        QString p;
        bool i;
        ~Repoe() {
            if (i) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), p});
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } repoe{dir.path(), imutavel};
    // Tries the restriction out: if a file can still be created, the test would prove nothing and
    // is skipped.
    QFile sonda(dir.filePath(QStringLiteral("sonda")));
    if (sonda.open(QIODevice::WriteOnly)) GTEST_SKIP() << "the folder cannot be made read-only here";

    EXPECT_FALSE(OpBds::CompactaBaseDados(base));
    EXPECT_EQ(le(base), original);
    EXPECT_EQ(conteudo(), QStringList{"DadosSede.db"});
    EXPECT_EQ(ecra.count(QStringLiteral("msgbox")), 1);
}

TEST_F(Compactacao, CompactingWhileAnotherConnectionWritesLosesNoCommittedRow) {
    // Long waits let each side sit out the other's lock instead of failing on it.
    Globais::TempoLigacao = Globais::TempoComando = 20;
    std::atomic<bool> parar{false};
    std::atomic<int> gravadas{0};
    QString falha;
    // Another program writing one committed row after another, on a connection it keeps open.
    std::thread escritor([&] {
        // An exception that left the thread function would end the whole program, so a Failure is
        // kept as text and checked after the join.
        try {
            platform::Connection w;
            w.open(ligacao(), 20, 20);
            while (!parar) {
                w.execute(QStringLiteral("INSERT INTO Artigo (Nome) VALUES ('novo')"));
                // Counted only once execute has returned, outside any transaction, so each unit
                // stands for a committed row.
                ++gravadas;
            }
            // Still working after every compaction.
            w.execute(QStringLiteral("INSERT INTO Artigo (Nome) VALUES ('depois')"));
            ++gravadas;
        } catch (const platform::Failure& f) {
            falha = f.Description;
        }
    });
    while (gravadas == 0 && falha.isEmpty()) std::this_thread::yield();
    int compactadas = 0;
    for (int i = 0; i < 25; ++i) compactadas += OpBds::CompactaBaseDados(base) ? 1 : 0;
    parar = true;
    // The final insert happens after parar is set; only after the join is the count final.
    escritor.join();
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(compactadas, 25);
    EXPECT_EQ(ecra.entries.size(), 0);
    platform::Connection cn;
    cn.open(ligacao());
    // The 100 rows of SetUp plus those counted: with 40 inserts in the loop and the last one, 141.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Artigo")).toInt(), 100 + gravadas);
    EXPECT_EQ(cn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(conteudo(), QStringList{"DadosSede.db"});
}

TEST_F(Compactacao, AFileAnotherConnectionHoldsIsRefusedAndItsWorkKept) {
    // The compaction is meant to give up here, so the wait is kept short.
    Globais::TempoLigacao = Globais::TempoComando = 1;
    platform::Connection outra;
    outra.open(ligacao(), 1, 1);
    // The open transaction with its insert holds SQLite's write lock until the commit below.
    outra.begin();
    outra.execute(QStringLiteral("INSERT INTO Artigo (Nome) VALUES ('por confirmar')"));
    EXPECT_FALSE(OpBds::CompactaBaseDados(base));
    EXPECT_EQ(ecra.texts(QStringLiteral("msgbox")),
              QStringList{QStringLiteral("(C:0020)Esta Operação não pode ser efectuada.\n"
                                         "Base de Dados não encontrada ou em uso por outro utilizador.")});
    outra.commit();
    EXPECT_EQ(outra.scalar(QStringLiteral("SELECT COUNT(*) FROM Artigo")).toInt(), 101);
    // Free again, the file compacts, and the connection left open goes on.
    EXPECT_TRUE(OpBds::CompactaBaseDados(base));
    // execute returns the number of rows affected; with the row committed earlier the total goes
    // from 101 to 102.
    EXPECT_EQ(outra.execute(QStringLiteral("INSERT INTO Artigo (Nome) VALUES ('depois')")), 1);
    EXPECT_EQ(outra.scalar(QStringLiteral("SELECT COUNT(*) FROM Artigo")).toInt(), 102);
}

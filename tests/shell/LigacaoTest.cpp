// Connection files, connection strings and the connection test.
#include "common/FicheirosEspeciais.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace KV2004RotinasBase;

namespace {

// Points the program folder at a temporary folder for one test.
class PastaPrograma {
public:
    // dir_ is declared before antes_, so the temporary folder exists before the body points the
    // variable at it. qgetenv runs in the initialiser, ahead of qputenv, and so keeps the value
    // found on entry.
    PastaPrograma() : antes_(qgetenv("VELMORA_HOME")) { qputenv("VELMORA_HOME", dir_.path().toUtf8()); }
    // The body runs before the members are destroyed: the variable stops naming the folder first,
    // then QTemporaryDir deletes it with its contents.
    ~PastaPrograma() { qputenv("VELMORA_HOME", antes_); }
    // Bytes go out without text translation, so a case decides its own line endings and encoding.
    // ASSERT_TRUE needs a void function and ends only this helper: the calling test goes on. The
    // QFile destructor closes the file, so the content is on disk when the helper returns.
    void escreve(const QString& nome, const QByteArray& bytes) {
        QFile f(dir_.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void apaga(const QString& nome) { QFile::remove(dir_.filePath(nome)); }
    QString caminho(const QString& nome) const { return dir_.filePath(nome); }
    // The error log of the program folder, as written (Windows-1252).
    QString log() const {
        // A log that was never written reads as an empty string, so a check that looks for a
        // message fails on it instead of passing unnoticed.
        QFile f(dir_.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
        return f.open(QIODevice::ReadOnly) ? platform::fromWindows1252(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray antes_;
};

// Gives each UTF-16 unit as its low byte, then its high byte: "D" (0x0044) becomes 44 00. No byte
// order mark is added, so a case can put FF FE in front or leave it out on purpose.
QByteArray utf16le(const QString& s) {
    QByteArray b;
    for (QChar c : s) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}
// The same units with the high byte first: "D" becomes 00 44. The caller adds the mark FE FF.
QByteArray utf16be(const QString& s) {
    QByteArray b;
    for (QChar c : s) b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return b;
}

// A password as the connection files hold it: shift base, shifted password, padding,
// scrambled under the connection files' key.
template <class Criptar>
QString senhaKV(const QString& plana, const QString& base = QStringLiteral("37")) {
    // The shift is the base modulo the installation's modulus. With modulus 11 and base "98" it is
    // 98 % 11 = 10, so "M" (77) is stored as "C" (67). In C++ the remainder keeps the sign of the
    // base, so a negative base can only give a shift of zero or less, and the codes then move up.
    const int desvio = base.toInt() % ChavesInstalacao::ModuloLigacoes();
    QString t = base;
    // The arithmetic is done on Windows-1252 codes, not on Unicode values, so an accented letter
    // such as "é" is shifted as one byte.
    for (QChar c : plana) t += platform::windows1252Char(platform::windows1252Code(c) - desvio);
    t += QStringLiteral("zz");
    Criptar c;
    // Key and modulus are read when this helper is called, not once for the suite. A value made
    // before a setting changes stays scrambled under the old one, and
    // TheKeyAndModulusComeFromTheSettings depends on that.
    c.DoEncrypta(t, ChavesInstalacao::ChaveLigacoes());
    return QStringLiteral("[KV]") + c.Texto;
}

}  // namespace

TEST(LerLigacao, ReadsTheFirstLineOfTheKeywordsFile) {
    struct Caso {
        QByteArray conteudo;  // null: no file
        QString chave, senha, esperado;
    };
    // The line is trimmed, and a password, when given, is added as a PWD item, in braces if it
    // holds ";". A file without a single line gives an empty result even with a password, while an
    // empty first line still counts as a line and gets the password item.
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
        {"DSN=Empresa", "OBDC", "a;b", "DSN=Empresa;PWD={a;b}"},
        // Windows' "Unicode" files (UTF-16 with its mark) and UTF-8 with its mark.
        {QByteArray("\xFF\xFE", 2) + utf16le("DSN=Gerência;UID=u\r\nDSN=Outra"), "OBDC", "", "DSN=Gerência;UID=u"},
        {QByteArray("\xFE\xFF", 2) + utf16be("DSN=Empresa\r\n"), "OBDC", "", "DSN=Empresa"},
        {"\xEF\xBB\xBF" "DSN=Empresa\r\n", "OBDC", "", "DSN=Empresa"},
        {utf16le("DSN=Empresa\r\n"), "OBDC", "", ""},  // UTF-16 without its mark cannot be read
    };
    PastaPrograma pasta;
    for (const Caso& c : casos) {
        // All cases share one folder, so the file of the previous case must go first, or the case
        // without a file would read that one.
        pasta.apaga("InstKV.txt");
        // Null and empty are different cases here: QByteArray() leaves the file absent, while ""
        // creates a file of zero bytes.
        if (!c.conteudo.isNull()) pasta.escreve("InstKV.txt", c.conteudo);
        EXPECT_EQ(LerLigacao(c.chave, c.senha), c.esperado) << c.conteudo.toStdString() << " " << c.chave.toStdString();
    }
}

TEST(LerLigacao, SaysWhyAFileGivesNoConnection) {
    struct Caso {
        QByteArray conteudo;  // null: no file
        QString motivo;       // "" when the file gives a connection string
    };
    // Each reason is a fragment looked for inside the message, so the wording around it may
    // change. An empty file and a file whose first line is empty or blank are told apart, though
    // neither gives a usable connection.
    const Caso casos[] = {
        {QByteArray(), "não existe"},
        {"", "está vazio"},
        {"\r\nDSN=Empresa", "primeira linha"},
        {"   \r\n", "primeira linha"},
        {utf16le("DSN=Empresa\r\n"), "não pode ser lido"},
        {QByteArray("\xFF\xFE", 2) + utf16le("DSN=Empresa"), ""},
        {"DSN=Empresa\r\n", ""},
    };
    PastaPrograma pasta;
    for (const Caso& c : casos) {
        pasta.apaga("InstKV.txt");
        if (!c.conteudo.isNull()) pasta.escreve("InstKV.txt", c.conteudo);
        const QString problema = ProblemaLigacao("OBDC");
        // An empty motivo turns the check round: for a usable file, ProblemaLigacao must return
        // nothing at all, not just a message without the known reasons.
        if (c.motivo.isEmpty()) {
            EXPECT_EQ(problema, "") << c.conteudo.toStdString();
        } else {
            EXPECT_TRUE(problema.contains(c.motivo)) << problema.toStdString();
            // The full path has to be in the message, so that the reader knows which file in which
            // folder to look at.
            EXPECT_TRUE(problema.contains(pasta.caminho("InstKV.txt"))) << problema.toStdString();
        }
    }
}

TEST(LerLigacao, OnlyARegularFileOfATextFilesSizeIsRead) {
    using testsupport::FicheiroEspecial;
    const struct {
        FicheiroEspecial tipo;
        const char* motivo;
    } casos[] = {
        {FicheiroEspecial::Pipe, "não é um ficheiro comum"},
        {FicheiroEspecial::Dispositivo, "não é um ficheiro comum"},
        {FicheiroEspecial::Grande, "tem mais de 1024 KB"},
    };
    // Two keywords are run so that the guard is seen to hold for more than one connection file.
    // Each combination gets its own folder further down, and with it a fresh log.
    for (const auto& [chave, nome] : {std::pair{"OBDC", "InstKV.txt"}, std::pair{"GRUPO", "GrupoKV.txt"}}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(nome) + ", " + testsupport::nomeEspecial(c.tipo));
            PastaPrograma pasta;
            const QString caminho = pasta.caminho(QLatin1String(nome));
            // The content handed over is a well-formed connection string. If it were read in spite
            // of the file's kind or size, LerLigacao would return "DSN=Especial" and the
            // comparison with an empty string would fail.
            ASSERT_TRUE(testsupport::criaEspecial(caminho, c.tipo, "DSN=Especial"));
            // One clock covers both calls below, so reading and diagnosing together must stay
            // under the 2000 ms limit.
            QElapsedTimer t;
            t.start();
            QString problema;
            {
                // Each call has its own SoltaPipe in its own block, so the second call does not
                // lean on what was done for the first. Its text is a valid connection too, so
                // taking it from the pipe would show as a result that is not empty.
                testsupport::SoltaPipe solta(caminho, "DSN=Pipe\r\n");
                EXPECT_EQ(LerLigacao(QLatin1String(chave)), QString());
            }
            {
                testsupport::SoltaPipe solta(caminho, "DSN=Pipe\r\n");
                problema = ProblemaLigacao(QLatin1String(chave));
            }
            // Never held by a pipe with no writer.
            EXPECT_LT(t.elapsed(), 2000);
            // The reasons are UTF-8 literals held as const char*, hence the explicit conversion
            // before they are compared with the accented message.
            EXPECT_TRUE(problema.contains(QString::fromUtf8(c.motivo)) && problema.contains(caminho)) << problema.toStdString();
            // A file there that is no connection file is not taken for an absent one without a word.
            EXPECT_TRUE(pasta.log().contains(problema)) << pasta.log().toStdString();
        }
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
        // Read before the file is written, the keyword must give nothing. Files of earlier rows
        // are still in the folder, so a keyword tied to one of them is caught here: BACKUP reading
        // InstKV.txt would return that name.
        EXPECT_EQ(LerLigacao(chave), QString()) << ficheiro.toStdString();
        // Each file holds its own name as its first line, so the value returned tells which file
        // was opened. The keyword is passed in lower case to show that case does not matter.
        pasta.escreve(ficheiro, ficheiro.toUtf8() + "\r\n");
        EXPECT_EQ(LerLigacao(chave.toLower()), ficheiro);
    }
}

TEST(DesencriptaLigacao, ReplacesAScrambledPassword) {
    const QString base = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;UID=u;");
    // The password is chosen for its two difficulties: ";" forces braces in the rebuilt string,
    // and "é" needs the one-byte code page.
    const QString kv = senhaKV<Cls2001Criptar>(QStringLiteral("Segredo;1 é"));
    struct Caso {
        QString entrada, esperado;
    };
    // Where a marked password is replaced, the item is written as PWD whatever its spelling was,
    // while strings with no marked password, or refused by the tokenizer, come back unchanged. The
    // rows made with cls0000Criptar show that either scrambler's output is read. In the braced row
    // each "}" of the scrambled text is doubled, as the brace syntax requires. The base "-5"
    // covers a shift that is not positive.
    const Caso casos[] = {
        {QStringLiteral("DSN=Empresa"), QStringLiteral("DSN=Empresa")},
        {base + "PWD=plana", base + "PWD=plana"},
        {base + "PWD=[kv]" + kv.mid(4), base + "PWD=[kv]" + kv.mid(4)},  // the marker is case-sensitive
        // A password holding ";" goes in braces; the items after it stay.
        {base + "PWD=" + kv, base + "PWD={Segredo;1 é}"},
        {base + "pwd=" + kv, base + "PWD={Segredo;1 é}"},
        {base + "Password=" + kv, base + "PWD={Segredo;1 é}"},
        {base + "PWD=" + kv + ";DATABASE=d1;PORT=5433", base + "PWD={Segredo;1 é};DATABASE=d1;PORT=5433"},
        {base + "PWD=" + senhaKV<Cls2001Criptar>(QStringLiteral("abc")) + ";DATABASE=d1", base + "PWD=abc;DATABASE=d1"},
        {base + "PWD={" + QString(kv).replace("}", "}}") + "};DATABASE=d1", base + "PWD={Segredo;1 é};DATABASE=d1"},
        // A string the tokenizer refuses comes back as it was (opening it says why).
        {base + "PWD=" + kv + ";PWD=x", base + "PWD=" + kv + ";PWD=x"},
        {base + "PWD=" + kv + "; DATABASE=d1", base + "PWD=" + kv + "; DATABASE=d1"},
        {base + "PWD=" + senhaKV<cls0000Criptar>(QStringLiteral("velho")), base + "PWD=velho"},
        {base + "PWD=" + senhaKV<Cls2001Criptar>(QStringLiteral("abc"), QStringLiteral("-5")), base + "PWD=abc"},
        {base + "PWD=[KV]!!nada!!", base + "PWD="},  // neither scrambler reads it
        {base + "PWD=[KV]", base + "PWD="},
    };
    for (const Caso& c : casos) EXPECT_EQ(DesencriptaLigacao(c.entrada), c.esperado) << c.entrada.toStdString();
}

TEST(DesencriptaLigacao, APasswordThatCannotBeReadIsSaidWithWhereItCameFrom) {
    const QString base = QStringLiteral("DSN=Empresa;UID=u;");
    // ilegivel is true only for a value with the exact marker [KV] that yields no password. A
    // plain password, no password or a marker in other case is no problem to report.
    const struct {
        QString ligacao;
        bool ilegivel;
    } casos[] = {
        {base + "PWD=" + senhaKV<Cls2001Criptar>(QStringLiteral("Segredo")), false},
        {base + "PWD=" + senhaKV<cls0000Criptar>(QStringLiteral("velho")), false},
        {base + "PWD=plana", false},
        {QStringLiteral("DSN=Empresa"), false},
        {base + "PWD=[kv]!!nada!!", false},  // no marker: a plain password
        {base + "PWD=[KV]!!nada!!", true},   // neither scrambler reads it
        {base + "PWD=[KV]", true},
        // Read, but what it holds is no password of the scheme: too short, a shift out of range.
        {base + "PWD=" + QStringLiteral("[KV]") + [] {
             // senhaKV cannot build this case, because it always adds padding after the base. The
             // lambda scrambles the single character "3" directly: it unscrambles correctly, but
             // is too short to hold a base and a password.
             Cls2001Criptar c;
             c.DoEncrypta(QStringLiteral("3"), ChavesInstalacao::ChaveLigacoes());
             return c.Texto;
         }(),
         true},
        {base + "PWD=" + senhaKV<Cls2001Criptar>(QStringLiteral("\x01"), QStringLiteral("05")), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ligacao.toStdString());
        // The path is only text for the message. The connection string is passed in directly, so
        // nothing has to exist under /p.
        const QString problema = ProblemaSenhaLigacao(c.ligacao, QStringLiteral("/p/InstKV.txt"));
        if (!c.ilegivel) {
            EXPECT_EQ(problema, QString());
            continue;
        }
        // The message must name the file, show the item with its marker but without relying on the
        // password, and give the command to use.
        EXPECT_TRUE(problema.contains(QStringLiteral("/p/InstKV.txt")) && problema.contains(QStringLiteral("PWD=[KV]")) &&
                    problema.contains(QStringLiteral("velmora-admin ligacao")))
            << problema.toStdString();
        // The string is still tried, without the password.
        EXPECT_EQ(DesencriptaLigacao(c.ligacao), base + "PWD=");
    }
}

TEST(DesencriptaLigacao, TheKeyAndModulusComeFromTheSettings) {
    // Made before any setting is saved, so it is scrambled under the values in force at the start.
    // It is the probe for both the changed key and the final return to those values.
    const QString kv = senhaKV<Cls2001Criptar>(QStringLiteral("Segredo"));
    platform::saveSetting(QStringLiteral("ChaveLigacoes"), QStringLiteral("qw"));
    EXPECT_EQ(ChavesInstalacao::ChaveLigacoes(), QStringLiteral("qw"));
    // Under the new key the old value can no longer be read, so its password comes back empty. The
    // next check scrambles a value under the new key and reads it, which proves that the key alone
    // made the difference.
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + kv), QStringLiteral("DSN=x;PWD="));
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + senhaKV<Cls2001Criptar>(QStringLiteral("Outro"))),
              QStringLiteral("DSN=x;PWD=Outro"));
    platform::saveSetting(QStringLiteral("ModuloLigacoes"), 11);
    EXPECT_EQ(ChavesInstalacao::ModuloLigacoes(), 11);
    // With modulus 11 and base "98" the shift is 10, so "Mais" is stored as the codes 67, 87, 95
    // and 105. Reading must use the same modulus to add those 10 back.
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + senhaKV<Cls2001Criptar>(QStringLiteral("Mais"), "98")),
              QStringLiteral("DSN=x;PWD=Mais"));
    // Not every stored text is taken as a key. This one, with blanks and accents, is passed over
    // and "kz" is used in its place.
    platform::saveSetting(QStringLiteral("ChaveLigacoes"), QStringLiteral("não é chave"));
    EXPECT_EQ(ChavesInstalacao::ChaveLigacoes(), QStringLiteral("kz"));
    // Saved settings outlast this test body, so both must be removed or later tests would scramble
    // and read under changed values. The checks above are EXPECT, not ASSERT, so these lines are
    // reached even after one of them fails.
    platform::removeSetting(QStringLiteral("ChaveLigacoes"));
    platform::removeSetting(QStringLiteral("ModuloLigacoes"));
    EXPECT_EQ(DesencriptaLigacao(QStringLiteral("DSN=x;PWD=") + kv), QStringLiteral("DSN=x;PWD=Segredo"));
}

TEST(PartesLigacao, TakesTheItemsApart) {
    // Filled with "x" so that an item absent from the string is seen to be cleared, not merely
    // left alone.
    QString ds = "x", srv = "x", bd = "x", uid = "x", pwd = "x";
    EXPECT_TRUE(PartesLigacao(QStringLiteral("Driver={SQL Server};Server=S1;Database=D1;UID=u1"), ds, srv, bd, uid, pwd));
    EXPECT_EQ(srv, "S1");
    EXPECT_EQ(bd, "D1");
    EXPECT_EQ(uid, "u1");
    EXPECT_EQ(ds, "");
    EXPECT_EQ(pwd, "");
    // The variables still hold the first call's values, so srv going from "S1" to empty shows that
    // nothing is carried over. Item names are matched without case, "data source" fills ds, and
    // Provider is passed over.
    EXPECT_TRUE(PartesLigacao(QStringLiteral("Provider=x;data source=Empresa;pwd=p"), ds, srv, bd, uid, pwd));
    EXPECT_EQ(ds, "Empresa");
    EXPECT_EQ(pwd, "p");
    EXPECT_EQ(srv, "");
}

TEST(MudaBaseDadosLigacao, SetsTheDatabaseItem) {
    // An existing database item is replaced where it stands, keeping the items after it, and
    // otherwise one is added at the end without doubling a final ";". Outer blanks go, and an
    // empty string stays empty: it does not become a lone DATABASE item.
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

// Connection strings of every shape through every routine that reads or changes one. The
// password is always "s3g;r3do" or "s3gr3do": the mask must show no part of it.
TEST(RotinasLigacao, EveryRoutineReadsTheStringTheSameWay) {
    struct Caso {
        QString ligacao;
        bool valida;
        QString base, senha, servidor;  // as PartesLigacao reads them
        QString mudada;                 // MudaBaseDadosLigacao(ligacao, "docs")
    };
    const QString pg = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=h;UID=u");
    // Inside braces ";" is ordinary text and "}}" stands for one "}", so {s3g;r3do}}=1} reads as
    // s3g;r3do}=1. The changed string keeps the password item exactly as it was written. Refused
    // rows expect empty parts and an empty changed string: two PWD spellings count as a repeat,
    // and an unclosed brace or a blank before an item name is refused as well.
    const Caso casos[] = {
        // The database is the item after the password, not the text inside it.
        {pg + ";PWD={s3g;DATABASE=x};DATABASE=empresa", true, "empresa", "s3g;DATABASE=x", "h",
         pg + ";PWD={s3g;DATABASE=x};DATABASE=docs"},
        {pg + ";PWD={s3g;r3do}}=1};Database=e1", true, "e1", "s3g;r3do}=1", "h", pg + ";PWD={s3g;r3do}}=1};DATABASE=docs"},
        {pg + ";PWD={s3g;r3do}", true, "", "s3g;r3do", "h", pg + ";PWD={s3g;r3do};DATABASE=docs"},
        {"dsn=Empresa;pwd=s3gr3do;server=s;database=e", true, "e", "s3gr3do", "s", "dsn=Empresa;pwd=s3gr3do;server=s;DATABASE=docs"},
        {"Driver={PostgreSQL Unicode};Servername=s;Password=s3gr3do", true, "", "s3gr3do", "s",
         "Driver={PostgreSQL Unicode};Servername=s;Password=s3gr3do;DATABASE=docs"},
        {"Empresa", true, "", "", "", "Empresa;DATABASE=docs"},
        {"DSN=Empresa;UID=u;", true, "", "", "", "DSN=Empresa;UID=u;DATABASE=docs"},
        // Refused: each routine fails rather than read one occurrence while the driver takes another.
        {"DSN=Empresa;DATABASE=a;PWD=s3gr3do;DATABASE=b", false, "", "", "", ""},
        {"DSN=Empresa;PWD=s3gr3do;Password=s3gr3do", false, "", "", "", ""},
        {"DRIVER=SQLite3;DRIVER={PostgreSQL Unicode};DATABASE=e;PWD=s3gr3do", false, "", "", "", ""},
        {"DRIVER={PostgreSQL Unicode;PWD=s3gr3do;DATABASE=e", false, "", "", "", ""},
        {pg + ";PWD=s3g;r3do;DATABASE=e", false, "", "", "", ""},
        {pg + "; DATABASE=e;PWD=s3gr3do", false, "", "", "", ""},
    };
    for (const Caso& c : casos) {
        const std::string nome = c.ligacao.toStdString();
        // Reset for each case, so a refused string is also shown to clear the outputs and not just
        // to return false.
        QString ds = "x", srv = "x", bd = "x", uid = "x", pwd = "x";
        EXPECT_EQ(PartesLigacao(c.ligacao, ds, srv, bd, uid, pwd), c.valida) << nome;
        EXPECT_EQ(bd, c.base) << nome;
        EXPECT_EQ(pwd, c.senha) << nome;
        EXPECT_EQ(srv, c.servidor) << nome;
        EXPECT_EQ(MudaBaseDadosLigacao(c.ligacao, "docs"), c.mudada) << nome;
        EXPECT_EQ(DesencriptaLigacao(c.ligacao), c.ligacao) << nome;  // no scrambled password here
        QString f = "x";
        // None of these strings leads to a database file. DATABASE in the server strings names a
        // database, not a path.
        EXPECT_FALSE(NomeBaseDadosLigacao(c.ligacao, f)) << nome;
        const QString mascara = OcultaSenha(c.ligacao);
        // The two halves are looked for separately, because a mask that stopped at the first ";"
        // would hide "s3g" and leave "r3do" in view. This also holds for the strings the other
        // routines refuse, since those may still be shown in a message.
        for (const char* parte : {"s3g", "r3do"}) EXPECT_FALSE(mascara.contains(parte)) << nome << " -> " << mascara.toStdString();
    }
    // A name that would need braces cannot be given as a database: the drivers read none there.
    for (const QString& nome : {QStringLiteral("e;SERVER=127.0.0.2"), QStringLiteral("{x}"), QStringLiteral(" docs")})
        EXPECT_EQ(MudaBaseDadosLigacao(pg + ";DATABASE=e", nome), "") << nome.toStdString();
    // The braces come off and the ";" stays in the path. In the last check a second DBQ makes the
    // string ambiguous, so no file is given even though each item alone would be valid.
    QString f;
    EXPECT_TRUE(NomeBaseDadosLigacao("DRIVER=SQLite3;DBQ={/dados/a;b.db}", f));
    EXPECT_EQ(f, "/dados/a;b.db");
    EXPECT_FALSE(NomeBaseDadosLigacao("DRIVER=SQLite3;DBQ=/a.db;DBQ=/b.db", f));
}

TEST(RotinasLigacao, PlainDatabaseNames) {
    // With false as second argument, the name has to fit a server database: letters, digits, "_"
    // and "-" pass, while a dot, slash, blank, "=" or accented letter is refused.
    for (const char* n : {"Sorvane", "kv_doc-2010", "2010docs"}) EXPECT_TRUE(NomeBaseDadosSimples(n, false)) << n;
    for (const char* n : {"", "e;SERVER=127.0.0.2", "a b", "{x}", "docs.db", "/x", "a=b", "é"})
        EXPECT_FALSE(NomeBaseDadosSimples(QString::fromUtf8(n), false)) << n;
    // With true, file names are accepted too, so dots, inner blanks and a path pass. Text that
    // would upset a connection string is still refused: ";", braces, a tab, or a blank at either
    // end.
    for (const char* n : {"tresk.db", "Docs 2010.db", "/outros/tresk.db", "Sorvane"})
        EXPECT_TRUE(NomeBaseDadosSimples(n, true)) << n;
    for (const char* n : {"", "a;b.db", "{x}.db", " tresk.db", "tresk.db ", "a\tb"})
        EXPECT_FALSE(NomeBaseDadosSimples(n, true)) << n;
}

TEST(NomeBaseDadosLigacao, FindsTheFileBehindTheString) {
    struct Caso {
        QString ligacao, ficheiro;
        bool resultado;
    };
    // The file may be under DBQ or, for SQLite, under DATABASE, and the path comes back as written
    // without having to exist. The same DATABASE item under the PostgreSQL driver is no file, so
    // the driver decides how it is read.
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
    // Runs once, before the first test of the suite, so the finished odbc.ini is in place before
    // any of these tests opens a connection.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        sqlite = new testsupport::ScratchDb(testsupport::Motor::SQLite);
        QString ini = QStringLiteral("[EMPRESASQLITE]\nDriver=SQLite3\nDatabase=%1\n").arg(sqlite->file());
        try {
            // The constructor throws when no server can be reached. pg then stays null and the ini
            // has no EMPRESAPG section, but the file is still written, so the SQLite cases can
            // run.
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
        // Closing writes out what is buffered before the variable names the file. fileName() is
        // still valid on a closed QFile.
        f.close();
        antes = qgetenv("ODBCINI");
        qputenv("ODBCINI", f.fileName().toUtf8());
    }
    static void TearDownTestSuite() {
        // The variable is put back before the folder holding odbc.ini is deleted. Deleting a null
        // pg does nothing, which covers a run without a server.
        qputenv("ODBCINI", antes);
        delete pg;
        delete sqlite;
        delete dir;
        // Cleared so that a repeated run of the suite, as with gtest's repeat option, does not
        // find an old pointer when the server set-up throws.
        pg = sqlite = nullptr;
    }
    // Picks the section of odbc.ini that matches the engine of the current parameter, so one test
    // body serves both.
    QString fonte() const { return isPg() ? QStringLiteral("EMPRESAPG") : QStringLiteral("EMPRESASQLITE"); }

    static inline QTemporaryDir* dir = nullptr;
    static inline testsupport::ScratchDb* sqlite = nullptr;
    static inline testsupport::ScratchDb* pg = nullptr;
    static inline QByteArray antes;
};
VELMORA_DB_TEST(LigacaoReal);

TEST_P(LigacaoReal, ReachableDatabasesPassTheTest) {
    // The same engine is reached in three ways: a full connection string, a bare data source name,
    // and that name as a DSN item. Connect must accept the bare name as well.
    for (const QString& s : {db->connectString(), fonte(), QStringLiteral("DSN=") + fonte()}) {
        clsTesteOBDC t;
        EXPECT_TRUE(t.Connect(s)) << s.toStdString();
        EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO"));
        EXPECT_TRUE(TestaLigacao(s));
    }
}

TEST_P(LigacaoReal, UnreachableDatabasesFailTheTest) {
    const QString semFicheiro = db->folder() + QStringLiteral("/nao_existe.db");
    // Three kinds of failure: an empty string, a data source that odbc.ini does not have, and a
    // SQLite file missing from a folder that does exist.
    for (const QString& s : {QString(), QStringLiteral("EMPRESATESTX"), QStringLiteral("DRIVER=SQLite3;DATABASE=") + semFicheiro}) {
        clsTesteOBDC t;
        EXPECT_FALSE(t.Connect(s)) << s.toStdString();
        // The string tried follows the fixed text after a carriage return alone, so for the empty
        // string the message ends with that character.
        EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA\r") + s);
        EXPECT_FALSE(t.Motivo.isEmpty());  // the driver's reason
        EXPECT_FALSE(TestaLigacao(s));
    }
    // SQLite normally creates a database file that is missing. Testing a connection must not leave
    // a new empty one behind, or the next test of the same string would succeed.
    EXPECT_FALSE(QFile::exists(semFicheiro));

    // The password of a failed string is not shown.
    clsTesteOBDC t;
    EXPECT_FALSE(t.Connect(QStringLiteral("DSN=EMPRESATESTX;UID=u;PWD=segredo;X=1")));
    // The mask has five stars whatever the length of the password, here seven letters, and the
    // item after it stays visible.
    EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA\rDSN=EMPRESATESTX;UID=u;PWD=*****;X=1"));
}

TEST_P(LigacaoReal, TheFileOfADataSource) {
    QString f;
    // A server database has no file behind it.
    EXPECT_EQ(NomeBaseDadosLigacao(QStringLiteral("Provider=MSDASQL;Data Source=") + fonte() + ";UID=u", f), !isPg());
    // For SQLite the path is found through the data source's section in odbc.ini, since the string
    // holds only its name. It is compared in absolute form. For the server, f must come back
    // empty.
    EXPECT_EQ(f, isPg() ? QString() : QFileInfo(sqlite->file()).absoluteFilePath());
}

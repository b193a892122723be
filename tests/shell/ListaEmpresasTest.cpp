// Reading the company list file.
#include "shell/ListaEmpresas.h"

#include "common/FicheirosEspeciais.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {
// The program folder, where the error log goes, in a temporary folder for the test's life.
struct PastaPrograma {
    QTemporaryDir dir;
    // This initialiser runs before the constructor body changes the variable, so it holds the
    // value from before the test.
    QByteArray antes = qgetenv("VELMORA_HOME");
    PastaPrograma() { qputenv("VELMORA_HOME", dir.path().toUtf8()); }
    ~PastaPrograma() {
        // qgetenv gives a null array for a variable that was not set. Putting that back with
        // qputenv would leave the variable set but empty, so it is removed instead.
        if (antes.isNull()) qunsetenv("VELMORA_HOME");
        else qputenv("VELMORA_HOME", antes);
    }
    QString log() const {
        QFile f(dir.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// The name is fixed, so a second call with the same folder replaces the earlier list. The QFile is
// closed on return, before the caller hands the path to LerListaEmpresas, so the content is
// complete when it is read.
QString escreve(const QTemporaryDir& dir, const QByteArray& conteudo) {
    const QString f = dir.filePath(QStringLiteral("GrupoKV.txt"));
    QFile ficheiro(f);
    ficheiro.open(QIODevice::WriteOnly);
    ficheiro.write(conteudo);
    return f;
}
}  // namespace

TEST(ListaEmpresas, ReadsTagsWithoutCaseAndKeepsOrder) {
    // Needed because the list below has a faulty entry, "BD=Loja", which is logged: the log then
    // goes to a temporary folder.
    PastaPrograma programa;
    QTemporaryDir dir;
    ListaEmpresas l;
    l.LerListaEmpresas(escreve(dir,
                               "AP=Primeiro\r\n"
                               "ep=Escolha a empresa\r\n"
                               "BD=Loja Norte=DSN=LOJANORTE;UID=operador\r\n"
                               " BD=Ignorada=DSN=Y\r\n"
                               "\r\n"
                               "bd=A1=DSN=X\r\n"
                               "BD=Loja\r\n"
                               "XX=nada\r\n"
                               "Bd=Sul=DRIVER={SQLite3};DATABASE=/d/s.db\r\n"
                               "Ap=Empresas do Grupo\r\n"));
    EXPECT_EQ(l.Titulo, "Empresas do Grupo");  // the last one counts
    EXPECT_EQ(l.Cabecalho, "Escolha a empresa");
    // ASSERT, because the indexing below would run past the end of a shorter list. Three of the BD
    // lines count: the one with a leading blank is no tag, and "BD=Loja" has no connection.
    ASSERT_EQ(l.Empresas.size(), 3);
    EXPECT_EQ(l.Empresas[0].Nome, "Loja Norte");
    EXPECT_EQ(l.Empresas[0].Ligacao, "DSN=LOJANORTE;UID=operador");
    EXPECT_EQ(l.Empresas[1].Nome, "A1");
    EXPECT_EQ(l.Empresas[1].Ligacao, "DSN=X");
    EXPECT_EQ(l.Empresas[2].Nome, "Sul");
    // Only the first "=" after the tag parts name from connection.
    // "Bd=Sul=DRIVER={SQLite3};DATABASE=/d/s.db" gives "Sul", and every later "=" stays in the
    // connection string.
    EXPECT_EQ(l.Empresas[2].Ligacao, "DRIVER={SQLite3};DATABASE=/d/s.db");
}

TEST(ListaEmpresas, WindowsFileAndRereadingKeepsCaptionButRebuildsCompanies) {
    QTemporaryDir dir;
    ListaEmpresas l;
    // Windows-1252 bytes, as a list written on Windows.
    l.LerListaEmpresas(escreve(dir, "AP=Gest\xe3o\r\nEP=Sele\xe7\xe3o\r\nBD=Cora\xe7\xe3o=DSN=C\r\n"));
    EXPECT_EQ(l.Titulo, QString::fromUtf8("Gestão"));
    ASSERT_EQ(l.Empresas.size(), 1);
    EXPECT_EQ(l.Empresas[0].Nome, QString::fromUtf8("Coração"));

    // Only companies now: caption and heading stay as they were.
    l.LerListaEmpresas(escreve(dir, "BD=B=DSN=B\n"));
    EXPECT_EQ(l.Titulo, QString::fromUtf8("Gestão"));
    EXPECT_EQ(l.Cabecalho, QString::fromUtf8("Seleção"));
    // One company, not two: each reading starts the list afresh, while a caption or heading
    // changes only when the file has its tag.
    ASSERT_EQ(l.Empresas.size(), 1);
    EXPECT_EQ(l.Empresas[0].Nome, "B");

    // A missing file gives no company.
    l.LerListaEmpresas(dir.filePath(QStringLiteral("Nenhum.txt")));
    // The company "B" from the previous reading must be gone too, so a file that has disappeared
    // cannot leave old entries on offer.
    EXPECT_TRUE(l.Empresas.isEmpty());
}

TEST(ListaEmpresas, OnlyCaptionAndHeadingGiveNoCompany) {
    ListaEmpresas l;
    // LerLinhas takes the lines directly, so the tags are tested here without a file or its
    // encoding.
    l.LerLinhas({QStringLiteral("AP=Grupo"), QStringLiteral("EP=Empresas")});
    EXPECT_TRUE(l.Empresas.isEmpty());
    EXPECT_EQ(l.Titulo, "Grupo");
    EXPECT_EQ(l.Cabecalho, "Empresas");
}

TEST(ListaEmpresas, AnEntryWithoutNameOrConnectionIsLeftOutAndLoggedWithItsLine) {
    // A name or connection of blanks alone counts as missing, but blanks around a real name are
    // kept: "BD= Sul =DSN=S" gives " Sul ". An entry with no second "=" has no connection and is
    // left out.
    const struct {
        const char* linha;
        const char* nome;  // nullptr: left out
        const char* ligacao;
    } casos[] = {
        {"BD=Vazia=", nullptr, nullptr},
        {"BD=Brancos=   ", nullptr, nullptr},
        {"BD==DSN=SEMNOME", nullptr, nullptr},
        {"BD=  =DSN=BRANCO", nullptr, nullptr},
        {"BD=Loja", nullptr, nullptr},
        {"BD=", nullptr, nullptr},
        {"BD=Norte=DSN=N", "Norte", "DSN=N"},
        {"BD= Sul =DSN=S", " Sul ", "DSN=S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        // A new program folder for each case means a new log, so a message from an earlier case
        // cannot satisfy or spoil the checks.
        PastaPrograma programa;
        QTemporaryDir dir;
        ListaEmpresas l;
        l.LerListaEmpresas(escreve(dir, QByteArray("AP=Grupo\r\n") + c.linha + "\r\nBD=Outra=DSN=O\r\n"));
        if (c.nome) {
            ASSERT_EQ(l.Empresas.size(), 2);
            EXPECT_EQ(l.Empresas[0].Nome, QString::fromLatin1(c.nome));
            EXPECT_EQ(l.Empresas[0].Ligacao, QString::fromLatin1(c.ligacao));
            EXPECT_TRUE(l.LinhasIgnoradas.isEmpty());
            // A kept entry leaves no trace in the log, so whatever is there points to a line that
            // needs attention.
            EXPECT_TRUE(programa.log().isEmpty());
        } else {
            ASSERT_EQ(l.Empresas.size(), 1);
            EXPECT_EQ(l.Empresas[0].Nome, "Outra");
            EXPECT_EQ(l.LinhasIgnoradas, QVector<int>{2});
            EXPECT_TRUE(programa.log().contains(QStringLiteral("GrupoKV.txt, linha 2:"))) << programa.log().toStdString();
        }
    }
}

TEST(ListaEmpresas, DuplicateNamesStayAsTheFileHasThemEachWithItsOwnConnection) {
    ListaEmpresas l;
    // The name alone does not identify a company here. Merging by name would lose two connections,
    // and looking one up by name could open the wrong one.
    l.LerLinhas({QStringLiteral("BD=Loja=DSN=A"), QStringLiteral("BD=Loja=DSN=B"), QStringLiteral("BD=Loja=DSN=C")});
    ASSERT_EQ(l.Empresas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.Empresas[i].Nome, "Loja");
        // 'A' + i gives A, B and C in turn, so this checks the file's order as well as the
        // pairing.
        EXPECT_EQ(l.Empresas[i].Ligacao, QStringLiteral("DSN=") + QChar('A' + i));
    }
}

TEST(ListaEmpresas, AFileThatIsNoTextFileOfItsSizeGivesNoCompanyAndIsSaid) {
    using testsupport::FicheiroEspecial;
    for (const FicheiroEspecial tipo : {FicheiroEspecial::Pipe, FicheiroEspecial::Dispositivo, FicheiroEspecial::Grande}) {
        SCOPED_TRACE(testsupport::nomeEspecial(tipo));
        PastaPrograma programa;
        const QString ficheiro = programa.dir.filePath(QStringLiteral("GrupoKV.txt"));
        // The content is a valid BD line, as is the text given to SoltaPipe below. If either were
        // read, the list would hold a company and the isEmpty check would fail.
        ASSERT_TRUE(testsupport::criaEspecial(ficheiro, tipo, "BD=Especial=DSN=E"));
        ListaEmpresas l;
        QElapsedTimer t;
        t.start();
        {
            testsupport::SoltaPipe solta(ficheiro, "BD=Pipe=DSN=P\r\n");
            l.LerListaEmpresas(ficheiro);
        }
        // The limit also covers the end of the SoltaPipe block. A reader waiting on the pipe or
        // running on along the device would exceed it.
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_TRUE(l.Empresas.isEmpty());
        EXPECT_TRUE(programa.log().contains(QStringLiteral("Lista de empresas: ")) && programa.log().contains(ficheiro))
            << programa.log().toStdString();
    }
}

TEST(ListaEmpresas, ANameLongerThanACompanysDesignationIsShownCut) {
    const int tamanho = ListaEmpresas::TamanhoNome();
    // The number is fixed here on purpose: a change in TamanhoNome() has to be noticed, since the
    // cases below are built around 100.
    EXPECT_EQ(tamanho, 100);  // the company table's designation
    const struct {
        int caracteres;
        bool cortado;
    } casos[] = {{1, false}, {100, false}, {101, true}, {900000, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caracteres);
        PastaPrograma programa;
        QTemporaryDir dir;
        const QByteArray nome(c.caracteres, 'N');
        ListaEmpresas l;
        l.LerListaEmpresas(escreve(dir, "AP=Grupo\r\nBD=" + nome + "=DSN=Longa\r\nBD=Outra=DSN=O\r\n"));
        ASSERT_EQ(l.Empresas.size(), 2);
        // left(100) returns a shorter name unchanged, so one expectation serves both the cut and
        // the uncut cases.
        EXPECT_EQ(l.Empresas[0].Nome, QString::fromLatin1(nome.left(tamanho)));
        // The connection string is whole: the entry still opens its company.
        EXPECT_EQ(l.Empresas[0].Ligacao, QStringLiteral("DSN=Longa"));
        // NomesCortados holds line numbers like LinhasIgnoradas, but its entries stay in the list.
        // The log gives the length the name had in the file, 101 for instance, not the 100 that
        // are left.
        EXPECT_EQ(l.NomesCortados, c.cortado ? QVector<int>{2} : QVector<int>{});
        if (c.cortado)
            EXPECT_TRUE(programa.log().contains(QStringLiteral("GrupoKV.txt, linha 2: nome da empresa com %1 caracteres").arg(c.caracteres)))
                << programa.log().left(400).toStdString();
        else
            EXPECT_TRUE(programa.log().isEmpty());
    }
}

// The exchange's settings and the file-pick rule of its windows.
#include "exchange/DefinicoesTroca.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CortaExtensao, CutsAtTheFirstOccurrenceAndWritesItInCapitals) {
    struct Caso { const char* escolhido; const char* extensao; bool aceite; const char* caminho; };
    const Caso casos[] = {
        {"/p/loja.Zip", ".ZIP", true, "/p/loja.ZIP"},
        {"/p/loja.zip", ".ZIP", true, "/p/loja.ZIP"},
        {"/p/sede.mdb", ".MDB", true, "/p/sede.MDB"},
        {"/p/loja.mdb", ".ZIP", false, "/p/loja.mdb"},
        {"/p/sede", ".MDB", false, "/p/sede"},
        // An extension inside a folder name is the first occurrence: the path is cut there.
        {"/p/velho.mdb/sede.mdb", ".MDB", true, "/p/velho.MDB"},
        {"/p/sede.mdb.bak", ".MDB", true, "/p/sede.MDB"},
    };
    for (const Caso& c : casos) {
        QString caminho = QString::fromUtf8(c.escolhido);
        EXPECT_EQ(DefinicoesTroca::CortaExtensao(caminho, QString::fromLatin1(c.extensao)), c.aceite) << c.escolhido;
        EXPECT_EQ(caminho, QString::fromUtf8(c.caminho)) << c.escolhido;
    }
}

TEST(CortaExtensao, AnExistingFileKeepsTheSpellingOfItsExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile minusculas(dir.filePath(QStringLiteral("posto.mdb")));
    ASSERT_TRUE(minusculas.open(QIODevice::WriteOnly));
    minusculas.close();
    QString caminho = dir.filePath(QStringLiteral("posto.mdb"));
    EXPECT_TRUE(DefinicoesTroca::CortaExtensao(caminho, QStringLiteral(".MDB")));
    EXPECT_EQ(caminho, dir.filePath(QStringLiteral("posto.mdb")));

    // With both spellings on disk, the capitals are chosen as always.
    QFile maiusculas(dir.filePath(QStringLiteral("posto.MDB")));
    ASSERT_TRUE(maiusculas.open(QIODevice::WriteOnly));
    maiusculas.close();
    caminho = dir.filePath(QStringLiteral("posto.mdb"));
    EXPECT_TRUE(DefinicoesTroca::CortaExtensao(caminho, QStringLiteral(".MDB")));
    EXPECT_EQ(caminho, dir.filePath(QStringLiteral("posto.MDB")));
}

}  // namespace

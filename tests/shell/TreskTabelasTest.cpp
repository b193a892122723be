// The document manager's table names and their database qualifier.
#include "shell/ClsTreskTabelas.h"

#include <gtest/gtest.h>

#include <QStringList>

// Checks that each table name is put together from its bare name and the current BD field: a blank
// BD gives the bare name, any other puts the trimmed database in front, in brackets and followed
// by two dots. The names follow BD as it stands when they are read, and one instance is shared
// through TreskTabelas().
TEST(TreskTabelas, NamesAtCreationAreBareWhileBDIsBlank) {
    ClsTreskTabelas t;
    // got and want pair up by position, so a name added to one list needs the same place in the
    // other.
    const QStringList got = {t.Desenhos(), t.ViewPermi(), t.Entidade(), t.Processo(), t.Atalho(), t.Ligacoes(),
                             t.Separador(), t.Modelo(), t.Anexo(), t.Versao(), t.Permissoes(), t.Arquivo(),
                             t.User(), t.UserLista(), t.Grupo(), t.GrupoUser(), t.Class(), t.Pasta(),
                             t.Config(), t.ConfigBase(), t.ConfigParam()};
    const QStringList want = {"TreskLinha", "TreskViewPermi", "TreskEntidade", "TreskProcesso", "TreskAtalho",
                              "TreskLiga", "TreskSP", "TreskModelo", "TreskAnexo", "TreskVersao", "TreskPermi",
                              "Tresk", "Users", "UserLista", "TreskGrupo", "TreskGrpUsr", "TreskClass",
                              "TreskPasta", "Config", "ConfigBase", "ConfigParam"};
    EXPECT_EQ(got, want);
    t.BD = "   ";
    EXPECT_EQ(t.Anexo(), "TreskAnexo");
    EXPECT_EQ(t.BD, "   ");
}

TEST(TreskTabelas, QualifierUsesTheTrimmedDatabaseAndFollowsEveryChange) {
    ClsTreskTabelas t;
    t.BD = "  Sorvane ";
    EXPECT_EQ(t.BD, "  Sorvane ");
    EXPECT_EQ(t.Anexo(), "[Sorvane]..TreskAnexo");
    EXPECT_EQ(t.Config(), "[Sorvane]..Config");
    EXPECT_EQ(t.ConfigBase(), "[Sorvane]..ConfigBase");
    EXPECT_EQ(t.ConfigParam(), "[Sorvane]..ConfigParam");
    // An empty name still gets the qualifier, and the blanks in " Grp " stay: only the database is
    // trimmed.
    t.setUser("");
    EXPECT_EQ(t.User(), "[Sorvane]..");
    t.setGrupoUser(" Grp ");
    EXPECT_EQ(t.GrupoUser(), "[Sorvane].. Grp ");
    t.BD = "Outra";
    EXPECT_EQ(t.Pasta(), "[Outra]..TreskPasta");
    t.BD.clear();
    EXPECT_EQ(t.ConfigBase(), "ConfigBase");
    EXPECT_EQ(t.GrupoUser(), " Grp ");
}

TEST(TreskTabelas, OneSharedInstance) {
    EXPECT_EQ(&TreskTabelas(), &TreskTabelas());
    // Expects a blank BD, so whoever sets it on the shared instance has to clear it afterwards.
    EXPECT_EQ(TreskTabelas().User(), "Users");
}

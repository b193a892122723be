// The import's state without its window: the rule of the post's file name, the enabling of the
// import controls, its log, the reopening of its connection and the list of staged documents.
#include "common/Importacao.h"
#include "common/TestDb.h"
#include "exchange/DadosImp.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"

#include <QFile>

using namespace testsupport;
using exchange::DadosImp;

namespace {

struct CasoExtensao {
    const char* escolhido;
    bool zip;
    bool aceite;
    const char* resultado;
};

class ExtensaoFicheiroPosto : public ::testing::TestWithParam<CasoExtensao> {};

TEST_P(ExtensaoFicheiroPosto, CutsAtTheFirstOccurrenceAndWritesItInCapitals) {
    const CasoExtensao c = GetParam();
    QString caminho = QString::fromUtf8(c.escolhido);
    EXPECT_EQ(DadosImp::ExtensaoExigida(caminho, c.zip), c.aceite);
    EXPECT_EQ(caminho, QString::fromUtf8(c.resultado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExtensaoFicheiroPosto,
    ::testing::Values(CasoExtensao{"/postos/loja.Zip", true, true, "/postos/loja.ZIP"},
                      CasoExtensao{"/postos/loja.mdb", false, true, "/postos/loja.MDB"},
                      // The other kind of file than the option asks for: refused, the path kept.
                      CasoExtensao{"/postos/loja.mdb", true, false, "/postos/loja.mdb"},
                      CasoExtensao{"/postos/loja.zip", false, false, "/postos/loja.zip"},
                      // The extension inside a folder name: cut there.
                      CasoExtensao{"/loja.zip.old/posto.zip", true, true, "/loja.ZIP"},
                      CasoExtensao{"/postos/loja", false, false, "/postos/loja"},
                      CasoExtensao{"/postos/Çé.mDb", false, true, "/postos/Çé.MDB"}));

TEST(DadosImpEstado, DisablingSaysSoInTheFileLineAndTheImportButton) {
    DadosImp d;
    QString estado, botao;
    int activos = -1;
    d.Vista.MostrarEstadoFicheiro = [&](const QString& t) { estado = t; };
    d.Vista.MostrarBotaoImportar = [&](const QString& t) { botao = t; };
    d.Vista.ActivarControlos = [&](bool a) { activos = a; };
    d.ActivarImportacao(false);
    EXPECT_EQ(estado, "FALHA AO EFECTUAR LIGAÇÕES");
    EXPECT_EQ(botao, "Importar(\?\?\?)");
    EXPECT_EQ(activos, 0);
    estado = botao = "x";
    d.ActivarImportacao(true);
    EXPECT_EQ(activos, 1);
    EXPECT_EQ(estado, "x");
    EXPECT_EQ(botao, "x");
    // Without a window nothing is shown and nothing fails.
    DadosImp semJanela;
    semJanela.ActivarImportacao(false);
    semJanela.EscreverLog("linha");
}

// A run of many documents writes a long log: the text kept here is its newest lines, bounded,
// while the window is shown every line and the saved log holds them all.
TEST(DadosImpEstado, LongLogKeepsItsNewestLinesAndSavesThemAll) {
    DadosImp d;
    QStringList mostradas;
    d.Vista.EscreverLog = [&](const QString& l) { mostradas << l; };
    QString completo;
    int n = 0;
    const auto documento = [&] {
        ++n;
        for (const QString& l : {QStringLiteral(">Actualizar : FT %1/P01").arg(n), QStringLiteral("-Documento veio fechado"),
                                 QStringLiteral("»Importado com Sucesso«")}) {
            d.EscreverLog(l);
            completo += l + QStringLiteral("\r\n");
        }
    };
    documento();
    EXPECT_EQ(d.TextoLog, completo);
    while (completo.size() <= 3 * DadosImp::LimiteTextoLog) documento();

    EXPECT_LE(d.TextoLog.size(), DadosImp::LimiteTextoLog);
    EXPECT_GE(d.TextoLog.size(), DadosImp::LimiteTextoLog / 2);
    // Whole lines, the newest ones.
    EXPECT_TRUE(completo.endsWith(d.TextoLog));
    EXPECT_TRUE(d.TextoLog.startsWith(QLatin1Char('>')) || d.TextoLog.startsWith(QLatin1Char('-')) ||
                d.TextoLog.startsWith(QStringLiteral("»")));
    EXPECT_EQ(mostradas.size(), 3 * n);
    EXPECT_EQ(mostradas.first(), ">Actualizar : FT 1/P01");

    const QString nome = QStringLiteral("LOG_teste_longo.txt");
    const auto guardado = [&] {
        QFile f(platform::inProgramFolder(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(sem ficheiro)");
    };
    ASSERT_TRUE(d.GravarLog(nome));
    EXPECT_TRUE(guardado() == completo);

    // Emptied, the log starts again from its next line.
    d.LimparLog();
    EXPECT_TRUE(d.TextoLog.isEmpty());
    d.EscreverLog(QStringLiteral("> Nova importação"));
    ASSERT_TRUE(d.GravarLog(nome));
    EXPECT_EQ(guardado(), QStringLiteral("> Nova importação\r\n"));
    EXPECT_EQ(d.TextoLog, guardado());
    QFile::remove(platform::inProgramFolder(nome));
}

class DadosImpLista : public PgTest {};
VELMORA_PG_TEST(DadosImpLista);

TEST_P(DadosImpLista, ReopeningKeepsTheSameConnectionObject) {
    Globais::LigacaoEmpresa = db->connectString();
    DadosImp d;
    EXPECT_FALSE(d.AdoImp.isOpen());
    platform::Connection* ligado = &d.AdoImp;
    d.AbrirLigacao();
    ASSERT_TRUE(d.AdoImp.isOpen());
    d.AbrirLigacao();
    EXPECT_TRUE(ligado->isOpen());
    EXPECT_EQ(ligado->scalar("SELECT 1").toInt(), 1);
}

TEST_P(DadosImpLista, ListsStagedDocumentsInNumberOrderWithTheirOutcome) {
    Globais::LigacaoEmpresa = db->connectString();
    DadosImp d;
    // Nothing open, nothing staged: an empty list.
    EXPECT_TRUE(d.ListaDocumentos().empty());
    d.AbrirLigacao();
    d.AdoImp.execute("DROP TABLE IF EXISTS Tmp_Documento");
    EXPECT_TRUE(d.ListaDocumentos().empty());

    estagiaDocumentos(cn, {{7, "FT 2", 3, QDate(2024, 5, 2)}, {4, "FT 10", 2, QDate(2024, 5, 1)}},
                      {{7, "Stock insuficiente"}});
    const auto lista = d.ListaDocumentos();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].TxtNumDocumento, "FT 10");
    EXPECT_EQ(lista[0].ImportDoc, 2);
    EXPECT_EQ(lista[0].DescErro, "");
    EXPECT_EQ(lista[0].DataEmiDocumento.toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(lista[1].TxtNumDocumento, "FT 2");
    EXPECT_EQ(lista[1].DescErro, "Stock insuficiente");
}

}  // namespace

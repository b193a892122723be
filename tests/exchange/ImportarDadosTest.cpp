// The import run end to end on PostgreSQL, headless: a post's file loaded and imported through
// every phase, the run's failures before and after its commit, the window's buttons, and a run
// stopped after its commit, cleaned up and imported again.
#include "common/ContasTeste.h"
#include "common/Documentos.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/ProgressoGravado.h"
#include "platform/Db.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QFile>
#include <QSysInfo>
#include <functional>
#include <map>

using namespace testsupport;

namespace {

const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");

class ImportarDados : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\nDOC=GT\r\n");
        QFile::remove(platform::inProgramFolder("LOG_IMP.txt"));
        dados.Vista.EscreverLog = [this](const QString& l) {
            if (aoEscrever) aoEscrever(l);
        };
        dados.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] = t; };
        dados.Vista.LimparLista = [this](int i) { listas[i].clear(); };
        dados.Vista.AdicionarLista = [this](int i, const QString& t) { listas[i] << t; };
        dados.Vista.ActivarBotao = [this](int i, bool a) { botoes[i] = a; };
        dados.Vista.ActivarItemImportar = [this](bool a) { itemImportar = a; };
        dados.Vista.ActivarControlos = [this](bool a) { controlos = a; };
        dados.Barra = &barra;
        dados.DBar = &dBar;
        // FT makes treasury movements, GT does not; NC is not listed.
        LinhaTipoDocumento(1, "FT").com("DestTipoDoc", 1).com("TipoCCDoc", 1).com("FazMovTesDoc", 1).grava(cn);
        LinhaTipoDocumento(2, "GT").grava(cn);
        LinhaTipoDocumento(3, "NC").grava(cn);
        criaConta(cn, {});
    }

    // A post's file with two closed documents of each listed type (GT 1 with a payment-less
    // type, FT 1 paid by movement 51) and a free movement, loaded.
    void ficheiroSimples() {
        {
            FicheiroPosto f(dados.FicheiroPosto);
            f.insere("Cliente", {{"CodEntidade", "C1"}});
            documento(f, 1, "FT", 1, 1);
            documento(f, 2, "FT", 2, 1);
            documento(f, 3, "GT", 1, 1);
            documento(f, 4, "GT", 2, 1);
            f.pagamento(51, 1);
            f.pagamento(52, 2);
            f.insere("MovimentoContaB", {{"IdMovBanco", 60}, {"IdMovCC", 0}, {"IdMovConta", 1}, {"DebMovConta", "3"}});
            f.carimbo("Exportação", "PT500100200", "P01");
            f.fecha();
        }
        carrega();
    }
    static void documento(FicheiroPosto& f, int id, const char* tipo, int numero, int facturado,
                          const QString& cliente = QStringLiteral("C1"), int printDoc = 0) {
        f.documento(id, tipo, numero, facturado, {{"CodEntidade", cliente}, {"PrintDoc", printDoc}, {"TotDoc", "10"}});
        f.insere("LinhaDocumento",
                 {{"IdLinhaDoc", id * 10}, {"IdDocumento", id}, {"QuantLinhaDoc", 1}, {"DesProduto", QStringLiteral("linha %1").arg(id)}});
    }
    void carrega() {
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(controlos, 1) << qPrintable(dados.TextoLog);
        presenter.entries.clear();
    }

    int central(int idPosto) {
        return cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {idPosto}).toInt();
    }
    // A trigger that raises before each row of `evento` on `tabela` when `condicao` holds.
    void recusa(const QString& tabela, const QString& evento, const QString& condicao = QStringLiteral("TRUE")) {
        cn.execute(QStringLiteral("CREATE FUNCTION r_%1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION "
                                  "'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(tabela, condicao));
        cn.execute(QStringLiteral("CREATE TRIGGER r_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION r_%1()").arg(tabela, evento));
    }
    void pontaAPonta(bool zip);
    void esperaTudoUmaVez();
    QString logGuardado() {
        QFile f(platform::inProgramFolder("LOG_IMP.txt"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
    // The stop box the run ends with on a failure.
    void esperaParagem(const QString& texto) {
        ASSERT_FALSE(presenter.entries.isEmpty());
        const auto& fim = presenter.entries.last();
        EXPECT_EQ(fim.kind, "info");
        EXPECT_EQ(fim.mode, 4);
        EXPECT_EQ(fim.caption, "Importar Dados");
        EXPECT_EQ(fim.text, texto);
        EXPECT_EQ(paineis[1], QStringLiteral("ERROS NA IMPORTAÇÃO"));
        EXPECT_TRUE(dados.TextoLog.endsWith(QStringLiteral("«    ERROS NA IMPORTAÇÃO      »\r\n«") + texto + "»\r\n"));
        EXPECT_EQ(logGuardado(), dados.TextoLog);
        EXPECT_FALSE(dados.AdoImp.inTransaction());
    }
    // What the window's buttons hold after a run: the two "Importar" and the button bar's
    // IMPORTAR off until the next load, the others on.
    void esperaBotoesDepois() {
        EXPECT_EQ(botoes, (std::map<int, bool>{{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {5, true}}));
        EXPECT_FALSE(itemImportar);
        EXPECT_FALSE(barra.visivel);
    }

    ProgressoGravado barra, dBar;
    std::function<void(const QString&)> aoEscrever;
    std::map<int, QString> paineis;
    std::map<int, QStringList> listas;
    std::map<int, bool> botoes;
    bool itemImportar = true;
    int controlos = -1;
};
VELMORA_PG_TEST(ImportarDados);

// A post's file holding a bit of everything, imported end to end (plain or zipped).
void ImportarDados::pontaAPonta(bool zip) {
    const int conhecido = criaEntidadeCodigo(cn, "Cliente", "C1");
    // The product of the derived line, which the head office's catalogue holds.
    const int produto = cn.scalar("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('R7', 'Produto 7') RETURNING IdProduto").toInt();
    // Known centrally: a session, and FT 4 (the post's duplicate).
    const int sessaoConhecida = criaSessaoNatural(cn, 1, 10, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    DocumentoTeste ft4;
    ft4.NumDocumento = 4;
    ft4.TxtNumDocumento = "FT 4";
    ft4.Facturado = 1;
    gravaDocumento(cn, ft4);
    {
        const QString origem = zip ? db->folder() + "/origem.db" : dados.FicheiroPosto;
        FicheiroPosto f(origem);
        f.insere("Cliente", {{"CodEntidade", "C1"}});
        f.insere("Cliente", {{"CodEntidade", "C2"}});
        f.insere("Entidade", {{"CodEntidade", "E1"}});
        documento(f, 1, "FT", 1, 1, "C1", 1);   // closed, paid: posted
        documento(f, 2, "FT", 2, 2);            // annulled
        documento(f, 3, "FT", 3, 0);            // open: not copied
        documento(f, 4, "FT", 4, 1);            // already central
        documento(f, 5, "FT", 5, 1);            // closed, no payment
        documento(f, 6, "NC", 1, 1);            // a type not listed
        documento(f, 7, "ZZ", 1, 1);            // a type unknown centrally: listed, not authorised
        documento(f, 8, "GT", 1, 1, "C2");      // a new customer's, with a derived line and a post lot
        f.insere("LinhaDocumento", {{"IdLinhaDoc", 81}, {"IdDocumento", 8}, {"IdProduto", produto}, {"IdLote", -5},
                                    {"LinProcOrigem", 1}, {"IdLinOrigem", 10}, {"IdDocOrigem", 1}, {"QuantLinhaDoc", 1}});
        f.insere("ProdutoLote", {{"IdLote", -5}, {"IdProduto", produto}, {"CodLote", "L5"}, {"QtInLote", 1}});
        // A new closed session, closed by movement 61, and the known one.
        f.insere("Sessao", {{"IdSessao", 3}, {"IdCaixaSessao", 1}, {"NSeqSessao", 10},
                            {"DtIniSessao", QDateTime(QDate(2026, 3, 1), QTime(8, 0))}, {"StatusSessao", 1}});
        f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}, {"NSeqSessao", 11},
                            {"DtIniSessao", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}, {"StatusSessao", 1},
                            {"IdFechoSessao", 61}});
        f.pagamento(51, 1, "10");
        // A free movement closing the session, and a pending one linked to it.
        f.insere("MovimentoContaB", {{"IdMovBanco", 61}, {"IdMovCC", 0}, {"IdMovConta", 1}, {"IdSessao", 4},
                                     {"CreMovConta", "4"}, {"PendenteMov", 0}});
        f.insere("MovimentoContaB", {{"IdMovBanco", 62}, {"IdMovCC", 0}, {"IdMovConta", 1}, {"IdMovAss", 61},
                                     {"DebMovConta", "7"}, {"PendenteMov", 1}});
        f.carimbo("Exportação de Março", "PT 500 100 200", "P01");
        if (zip) {
            ASSERT_TRUE(f.zip(db->folder() + "/DadosPosto.ZIP", "DadosPosto.mdb"));
            dados.FicheiroPosto = db->folder() + "/DadosPosto.ZIP";
            dados.ComZip = true;
        } else {
            f.fecha();
        }
    }
    carrega();

    EXPECT_TRUE(dados.ImportarDados());

    // Customers and entities.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), 2);
    const int novo = cn.scalar("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'C2'").toInt();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade WHERE CodEntidade = 'E1'"), 1);
    // Documents: state and import code, outcome, the list beside them.
    struct Esperado {
        int id;
        int facturado;  // -9: not central
        int importDoc;
        QString resultado;
    };
    const std::vector<Esperado> casos = {
        // FT 3 was still open at the post: not imported, and the list says why.
        {1, 1, 2, "Importado Com Sucesso"}, {2, 2, 5, ""}, {3, -9, 0, "Em aberto no posto: não importado"},
        {4, -9, 1, ""},  // the central FT 4 is the head office's own
        {5, 0, 3, "FALHA AO CARREGAR TESOURARIA"}, {6, -9, -1, ""}, {7, -9, -1, "TIPO DE DOCUMENTO ZZ NÃO EXISTE NA SEDE"},
        {8, 1, 2, "Importado Com Sucesso"},
    };
    std::map<QString, std::pair<int, QString>> lista;
    for (const auto& d : dados.ListaDocumentos()) lista[d.TxtNumDocumento] = {d.ImportDoc, d.DescErro};
    for (const Esperado& e : casos) {
        SCOPED_TRACE(e.id);
        const int c = central(e.id);
        if (e.facturado == -9)
            EXPECT_EQ(c, 0);
        else
            EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {c}).toInt(), e.facturado);
        const QString numero = cn.scalar("SELECT TxtNumDocumento FROM Tmp_Documento WHERE IdDocumento = ?", {e.id}).toString();
        EXPECT_EQ(lista[numero].first, e.importDoc);
        EXPECT_EQ(lista[numero].second, e.resultado);
    }
    EXPECT_EQ(cn.scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = ?", {central(1)}).toInt(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(1)}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente"), 1);
    EXPECT_EQ(cn.scalar("SELECT IdEntidade FROM Documento WHERE IdDocumento = ?", {central(1)}).toInt(), conhecido);
    EXPECT_EQ(cn.scalar("SELECT IdEntidade FROM Documento WHERE IdDocumento = ?", {central(8)}).toInt(), novo);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Erros"), 5);
    // Lines: those of the copied headers only; the derived one points at its central source.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = 'P01'"), 5);
    const auto derivada = cn.selectOne("SELECT IdLinOrigem, IdDocOrigem, IdLote FROM LinhaDocumento WHERE IdLinhaDocOld = 81");
    ASSERT_TRUE(derivada);
    EXPECT_EQ(derivada->value(0).toInt(),
              cn.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdLinhaDocOld = 10 AND CodPosto = 'P01'").toInt());
    EXPECT_EQ(derivada->value(1).toInt(), central(1));
    // The post's lot is central now, and the line names it.
    EXPECT_EQ(derivada->value(2).toInt(), cn.scalar("SELECT IdLote FROM ProdutoLote WHERE CodLote = 'L5'").toInt());
    EXPECT_GT(derivada->value(2).toInt(), 0);
    // Sessions: the known one kept, the new one closed by the central copy of movement 61.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Sessao"), 2);
    const int c61 = cn.scalar("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovOld = 61 AND CodPosto = 'P01'").toInt();
    ASSERT_GT(c61, 0);
    EXPECT_EQ(cn.scalar("SELECT IdFechoSessao FROM Sessao WHERE NSeqSessao = 11").toInt(), c61);
    EXPECT_NE(cn.scalar("SELECT IdSessao FROM Sessao WHERE NSeqSessao = 11").toInt(), sessaoConhecida);
    EXPECT_EQ(cn.scalar("SELECT IdSessao FROM MovimentoContaB WHERE IdMovBanco = ?", {c61}).toInt(),
              cn.scalar("SELECT IdSessao FROM Sessao WHERE NSeqSessao = 11").toInt());
    // Movements: the pending one linked to the central 61; the payment once; the totals.
    EXPECT_EQ(cn.scalar("SELECT IdMovAss FROM MovimentoContaB WHERE IdMovOld = 62 AND CodPosto = 'P01'").toInt(), c61);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 51"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE FlagImpMov <> 0"), 0);
    const TotaisConta t = leConta(cn, 1);
    const auto soma = [&](const char* coluna, int pendente) {
        return KV2004RotinasBase::TextoParaValor(
            cn.scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM MovimentoContaB WHERE IdMovConta = 1 AND "
                                     "COALESCE(PendenteMov, 0) %2 0")
                          .arg(QLatin1String(coluna), pendente ? "<>" : "="))
                .toString());
    };
    EXPECT_EQ(t.acumDeb, soma("DebMovConta", 0));
    EXPECT_EQ(t.acumCre, soma("CreMovConta", 0));
    EXPECT_EQ(t.acumDebPend, soma("DebMovConta", 1));
    EXPECT_EQ(t.acumDebPend, platform::Money::parse("7"));
    // The run's messages: the duplicate's warning, the failure count, the end, which says one
    // document is left unposted (FT 5; ZZ 1, of a type the head office lacks, is not authorised).
    EXPECT_EQ(presenter.texts("info").filter("já importados").size(), 1);
    EXPECT_EQ(presenter.texts("msgbox"),
              QStringList({QStringLiteral("ATENÇÃO: 1 Erros na actualização de Documentos.\rConsulte a Lista de Erros."),
                           QStringLiteral("IMPORTAÇÃO TERMINADA COM 1 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista de Erros: uma nova "
                                          "importação do mesmo ficheiro tenta lançá-los de novo.")}));
    EXPECT_EQ(listas[1], QStringList({"FT", "GT"}));
    EXPECT_EQ(listas[2], QStringList({"3", "1"}));
    EXPECT_TRUE(logGuardado().endsWith(
        QStringLiteral("=========================\r\n» IMPORTAÇÃO TERMINADA COM 1 DOCUMENTO(S) POR LANÇAR «\r\n")));
    esperaBotoesDepois();
}

TEST_P(ImportarDados, EndToEnd) { pontaAPonta(false); }

TEST_P(ImportarDados, EndToEndZipped) { pontaAPonta(true); }

// The run's statistics name their columns by hand, and a failure to take them is ignored (the run
// goes on, planned on stale statistics): a column renamed or mistyped would pass unseen. Each
// statistics statement the run sent is run again here, where its failure shows.
TEST_P(ImportarDados, EveryStatisticsTheRunTakesNamesColumnsItsTableHas) {
    static QStringList analises;
    analises.clear();
    struct Observador {
        Observador() {
            platform::setStatementObserver([](const QString& sql) {
                if (sql.startsWith(QLatin1String("ANALYZE"))) analises << sql;
            });
        }
        ~Observador() { platform::setStatementObserver(nullptr); }
    };
    {
        const Observador observador;
        pontaAPonta(false);
    }
    // The pairing's and the posting's, the staged and central documents and lines by column.
    const QStringList porColuna = analises.filter(QStringLiteral(" ("));
    ASSERT_EQ(porColuna.filter(QStringLiteral("ANALYZE LinhaDocumento (")).size(), 2) << qPrintable(analises.join('\n'));
    ASSERT_EQ(porColuna.filter(QStringLiteral("ANALYZE Documento (")).size(), 1);
    ASSERT_EQ(porColuna.filter(QStringLiteral("ANALYZE Tmp_Documento (")).size(), 1);
    for (const QString& sql : analises) {
        SCOPED_TRACE(qPrintable(sql));
        EXPECT_NO_THROW(cn.execute(sql));
    }
}

TEST_P(ImportarDados, ButtonsAreOffWhileRunningAndImportStaysOffAfter) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    std::map<int, bool> durante;
    long long progresso = 0;
    aoEscrever = [&](const QString& l) {
        if (l == ">Copiar cabeçalhos dos documentos...") durante = botoes;
        if (l == "   ACTUALIZAR DOCUMENTOS") progresso = barra.value();
    };

    EXPECT_TRUE(dados.ImportarDados());

    EXPECT_EQ(durante.size(), 6u);
    for (const auto& [i, a] : durante) EXPECT_FALSE(a) << i;
    esperaBotoesDepois();
    EXPECT_EQ(progresso, 9);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1 AND CodPosto = 'P01'"), 4);
    EXPECT_EQ(presenter.texts("msgbox"), QStringList({"FIM DE IMPORTAÇÃO DE DOCUMENTOS"}));
    EXPECT_EQ(paineis[1], "");
    // The run's lines follow the load's.
    EXPECT_TRUE(logGuardado().contains(QStringLiteral(
        "««\r\n=================================\r\n|     IMPORTAÇÃO DE DADOS       |\r\n=================================\r\n")));
    // A new load enables them again.
    carrega();
    EXPECT_TRUE(itemImportar) << qPrintable(dados.TextoLog);
}

TEST_P(ImportarDados, PostingFailuresAreCountedInAWarningBeforeTheEnd) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    {
        FicheiroPosto f(dados.FicheiroPosto);
        // Two FT documents without their payment.
        documento(f, 1, "FT", 1, 1);
        documento(f, 2, "FT", 2, 1);
        documento(f, 3, "GT", 1, 1);
        f.carimbo("Exportação", "PT500100200", "P01");
        f.fecha();
    }
    carrega();
    EXPECT_TRUE(dados.ImportarDados());
    ASSERT_EQ(presenter.entries.size(), 2);
    EXPECT_EQ(presenter.entries[0].kind, "msgbox");
    EXPECT_EQ(presenter.entries[0].mode, shell::vbExclamation);
    EXPECT_EQ(presenter.entries[0].caption, QStringLiteral("Importação de Documentos"));
    EXPECT_EQ(presenter.entries[0].text,
              QStringLiteral("ATENÇÃO: 2 Erros na actualização de Documentos.\rConsulte a Lista de Erros."));
    EXPECT_EQ(presenter.entries[1].text, QStringLiteral("IMPORTAÇÃO TERMINADA COM 2 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista "
                                                        "de Erros: uma nova importação do mesmo ficheiro tenta lançá-los de novo."));
    EXPECT_EQ(presenter.entries[1].mode, shell::vbExclamation);
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("« ERROS DE ACTUALIZAÇÃO \r\n  EM 2 Documento(s) »\r\n")));
}

// A type whose code holds an apostrophe (kept centrally as the copy writes it, "´") is a type
// like any other for what a run left behind: its document whose posting failed is counted as
// left unposted, and the next import of the file tries it again.
TEST_P(ImportarDados, ADocumentOfATypeCodeWithAnApostropheLeftOpenIsCountedAndTriedAgain) {
    sede("DOC=FT\r\nDOC=GT\r\nDOC=V'D\r\n");
    LinhaTipoDocumento(4, "V´D").com("DestTipoDoc", 1).com("TipoCCDoc", 1).com("FazMovTesDoc", 1).grava(cn);
    criaEntidadeCodigo(cn, "Cliente", "C1");
    {
        FicheiroPosto f(dados.FicheiroPosto);
        // Paid by no movement: its posting fails.
        documento(f, 1, "V'D", 1, 1);
        f.carimbo("Exportação", "PT500100200", "P01");
        f.fecha();
    }
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        carrega();
        EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
        ASSERT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(1)}).toInt(), 0);
        EXPECT_EQ(presenter.texts("msgbox").filter("IMPORTAÇÃO TERMINADA COM 1 DOCUMENTO(S) POR LANÇAR").size(), 1)
            << qPrintable(presenter.texts("msgbox").join('\n'));
        EXPECT_EQ(dados.TextoLog.contains("1 Documento(s) em aberto de importações anteriores: nova tentativa"), vez == 2)
            << qPrintable(dados.TextoLog);
    }
}

TEST_P(ImportarDados, CustomersCopyFailingStopsBeforeTheTransaction) {
    ficheiroSimples();
    recusa("Cliente", "INSERT");
    bool transaccao = false;
    aoEscrever = [&](const QString&) { transaccao = transaccao || dados.AdoImp.inTransaction(); };

    EXPECT_FALSE(dados.ImportarDados());

    EXPECT_FALSE(transaccao);
    ASSERT_FALSE(dados.TextoFase.isEmpty());
    esperaParagem(dados.TextoFase);
    EXPECT_TRUE(dados.TextoFase.contains("recusado"));
    EXPECT_EQ(presenter.count("erro"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 0);
    esperaBotoesDepois();
}

TEST_P(ImportarDados, FirstTypesHeaderCopyFailingRollsBackTheTransaction) {
    ficheiroSimples();
    recusa("Documento", "INSERT");

    EXPECT_FALSE(dados.ImportarDados());

    EXPECT_EQ(listas[1], QStringList({"FT"}));
    EXPECT_EQ(listas[2], QStringList({"0"}));
    const QString texto = dados.TextoFase;
    ASSERT_GE(presenter.entries.size(), 2);
    EXPECT_EQ(presenter.entries[presenter.entries.size() - 2].text, texto);
    EXPECT_EQ(presenter.entries[presenter.entries.size() - 2].caption, "Velmora");
    EXPECT_EQ(presenter.entries[presenter.entries.size() - 2].mode, 1);
    esperaParagem(texto);
    // The new customer stays; the remapping of the work tables went back with the rest.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente WHERE CodEntidade = 'C1'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE PodeImportar IS NOT NULL"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 0);
}

TEST_P(ImportarDados, ErrorWhileRenumberingCustomersIsTheRunsAnomaly003) {
    ficheiroSimples();
    cn.execute("ALTER TABLE Tmp_Documento DROP COLUMN CodEntidade");

    EXPECT_FALSE(dados.ImportarDados());

    const QString t = QStringLiteral("ANOMALIA Nº[P-003] Na passagem de dados de Documentos.\r") + Contactar;
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.texts("erro")[0], t);
    esperaParagem(t);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE PodeImportar IS NOT NULL"), 0);
}

TEST_P(ImportarDados, MovementsFailingAfterTheCommitKeepThePostedDocuments) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    cn.execute("ALTER TABLE Tmp_MovimentoContaB DROP COLUMN NExtrConta");

    EXPECT_FALSE(dados.ImportarDados());

    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA A IMPORTAR TESOURARIA"));
    esperaParagem(dados.TextoFase);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 4);
}

TEST_P(ImportarDados, WithoutALoadedFileTheRunStopsInItsFirstPhase) {
    EXPECT_FALSE(dados.ImportarDados());
    ASSERT_FALSE(dados.TextoFase.isEmpty());
    esperaParagem(dados.TextoFase);
    EXPECT_EQ(botoes[1], true);
    EXPECT_EQ(botoes[5], true);
}

// What a run left posted and imported once: every closed document of ficheiroSimples posted,
// one current-account entry per FT, each movement once.
void ImportarDados::esperaTudoUmaVez() {
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 4);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 4);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente"), 2);
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT IdDocumento) FROM CCorrente"), 2);
    for (int mov : {51, 52, 60}) EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = ?", {mov}), 1) << mov;
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento"), 4);
}

// A run whose connection drops once its headers are committed leaves them unfinished; the plain
// load and run of the same file that follows (no clean-up by hand) imports and posts them, once.
TEST_P(ImportarDados, ARunStoppedAfterItsCommitIsFinishedByAPlainRerun) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    aoEscrever = [&](const QString& l) {
        if (l == ">Inicio da actualização: FT") {
            const QVariant pid = dados.AdoImp.scalar("SELECT pg_backend_pid()");
            cn.execute("SELECT pg_terminate_backend(?)", {pid});
        }
    };
    EXPECT_FALSE(dados.ImportarDados());
    aoEscrever = nullptr;
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = -2"), 4);
    EXPECT_FALSE(dados.TextoLog.contains(QStringLiteral("IMPORTAÇÃO CONCLUÍDA")));

    carrega();
    EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    EXPECT_TRUE(dados.TextoLog.contains(
        QStringLiteral("»» 4 Documento(s) de uma importação anterior não concluída: importados de novo ««")));
    esperaTudoUmaVez();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 2"), 4);
    EXPECT_EQ(presenter.texts("msgbox"), QStringList({"FIM DE IMPORTAÇÃO DE DOCUMENTOS"}));

    // And again: nothing new, nothing posted twice.
    carrega();
    EXPECT_TRUE(dados.ImportarDados());
    esperaTudoUmaVez();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 1"), 4);
}

// The company database lost in the middle of the posting (between two documents, inside a
// document's posting to the current account, inside its change of state) stops the run saying so,
// as the load says it: no anomaly, and no window of the engine's blaming the document (it goes to
// the error log). What was posted stays; the plain load and run of the same file that follows
// posts the rest, each document once.
TEST_P(ImportarDados, AConnectionLostDuringThePostingIsSaidAsOneAndAPlainRerunPostsTheRest) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    // Ends the import's own session when the row of `tabela` that `condicao` names is written.
    const auto corta = [this](const QString& tabela, const QString& evento, const QString& condicao) {
        cn.execute(QStringLiteral("CREATE FUNCTION corta() RETURNS trigger AS $$ BEGIN IF %1 THEN "
                                  "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(condicao));
        cn.execute(QStringLiteral("CREATE TRIGGER corta BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION corta()").arg(evento, tabela));
    };
    const struct {
        const char* nome;
        std::function<void(int segundo)> prepara;
        const char* tabela;     // the table of the trigger, if any
        const char* logErros;   // the engine's window kept to the error log, if any
    } casos[] = {
        {"entre dois documentos",
         [&](int segundo) {
             aoEscrever = [this, segundo](const QString& l) {
                 if (l == QStringLiteral(">Actualizar : FT %1").arg(segundo))
                     cn.execute("SELECT pg_terminate_backend(?)", {dados.AdoImp.scalar("SELECT pg_backend_pid()")});
             };
         },
         nullptr, nullptr},
        {"no lançamento em conta corrente",
         [&](int segundo) { corta("CCorrente", "INSERT", QStringLiteral("NEW.TxtNumDocCC = 'FT %1'").arg(segundo)); }, "CCorrente",
         nullptr},
        {"na mudança de estado",
         [&](int segundo) {
             corta("Documento", "UPDATE", QStringLiteral("NEW.IdDocumentoOld = %1 AND NEW.Facturado = 1").arg(segundo));
         },
         "Documento", "(MUDDOC) - Alteração de Estado ao Documento está bloqueada."},
    };
    const QString texto = QStringLiteral("FALHA AO LANÇAR OS DOCUMENTOS DO POSTO\rPerdeu-se a ligação à base de dados da empresa "
                                         "durante o lançamento dos documentos: os já lançados ficam lançados e os restantes "
                                         "ficam por lançar. Carregue de novo o ficheiro do posto e importe-o quando a ligação "
                                         "voltar.\r(") +
                          KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa) + QStringLiteral(")");
    int primeiro = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        primeiro += 10;
        const int segundo = primeiro + 1;
        {
            FicheiroPosto f(dados.FicheiroPosto);
            for (int id : {primeiro, segundo}) {
                documento(f, id, "FT", id, 1);
                f.pagamento(id + 50, id);
            }
            f.carimbo("Exportação", "PT500100200", "P01");
            f.fecha();
        }
        carrega();
        c.prepara(segundo);
        QFile::remove(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
        EXPECT_FALSE(dados.ImportarDados());
        aoEscrever = nullptr;
        if (c.tabela) {
            cn.execute(QStringLiteral("DROP TRIGGER corta ON %1").arg(QLatin1String(c.tabela)));
            cn.execute("DROP FUNCTION corta()");
        }

        esperaParagem(texto);
        EXPECT_EQ(presenter.count("erro"), 0) << qPrintable(presenter.texts("erro").join("\n"));
        EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("«Perdeu-se a ligação à base de dados da empresa»")));
        for (const char* engano : {"ANOMALIA", "MUDDOC", "Operation is not allowed"})
            EXPECT_FALSE(dados.TextoLog.contains(QLatin1String(engano))) << qPrintable(dados.TextoLog);
        if (c.logErros) {
            QFile f(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray erros = f.readAll();
            // The error log is written in Windows-1252, which agrees with Latin-1 on these letters.
            EXPECT_TRUE(QString::fromLatin1(erros).contains(QString::fromUtf8(c.logErros))) << erros.constData();
        }
        // The first posted; the second left unfinished, nothing of it posted.
        EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(primeiro)}).toInt(), 1);
        EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(segundo)}).toInt(), -2);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(segundo)}), 0);

        carrega();
        EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
        for (int id : {primeiro, segundo}) {
            EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(id)}).toInt(), 1) << id;
            EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(id)}), 1) << id;
            EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = ?", {id + 50}), 1) << id;
        }
        EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 0);
    }
}

// The posting stopped by an error (a full disk, say) after its first document, the treasury phase
// going well: the run fails naming the documents it left, the list shows them as not posted, and
// the same file imported again posts them.
TEST_P(ImportarDados, APostingStoppedMidwayFailsTheRunAndThePlainRerunPostsTheRest) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    recusa("Tmp_Documento", "UPDATE", "NEW.ImportDoc = 2 AND NEW.IdDocumento = 1");

    EXPECT_FALSE(dados.ImportarDados());

    const QString texto = QStringLiteral("IMPORTAÇÃO INTERROMPIDA: 3 Documento(s) ficaram por lançar.\r"
                                         "Importe de novo o mesmo ficheiro para os lançar.");
    esperaParagem(texto);
    EXPECT_EQ(presenter.count("msgbox"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado < 0"), 3);
    // The treasury phase ran: the free movement is in.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 60"), 1);
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("« 3 Documento(s) do ficheiro por lançar »")));
    EXPECT_EQ(cn.scalar("SELECT string_agg(D.IdDocumento || ':' || D.ImportDoc || ':' || E.DescErro, ',' ORDER BY D.IdDocumento) "
                        "FROM Tmp_Documento D INNER JOIN Tmp_Erros E ON E.ID = D.IdDocumento WHERE D.IdDocumento > 1")
                  .toString(),
              QStringLiteral("2:3:POR LANÇAR: A IMPORTAÇÃO PAROU ANTES DESTE DOCUMENTO,"
                             "3:3:POR LANÇAR: A IMPORTAÇÃO PAROU ANTES DESTE DOCUMENTO,"
                             "4:3:POR LANÇAR: A IMPORTAÇÃO PAROU ANTES DESTE DOCUMENTO"));

    cn.execute("DROP TRIGGER r_Tmp_Documento ON Tmp_Documento");
    carrega();
    EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    esperaTudoUmaVez();
}

// A document whose posting failed for a passing cause (another session held its customer past
// the time-out) stays open and listed; once the cause is gone, the next import of the same file
// posts it, once, with its payment.
TEST_P(ImportarDados, ADocumentLeftOpenByAPassingCauseIsPostedByTheNextImport) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    platform::Connection outra;
    outra.open(db->connectString());
    outra.begin();
    outra.execute("SELECT * FROM Cliente WHERE CodEntidade = 'C1' FOR UPDATE");
    const int tempo = Globais::TempoComando;
    Globais::TempoComando = 1;
    const bool ok = dados.ImportarDados();
    Globais::TempoComando = tempo;
    outra.rollback();

    EXPECT_TRUE(ok) << qPrintable(dados.TextoLog);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 0"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 3"), 2);
    ASSERT_FALSE(presenter.entries.isEmpty());
    EXPECT_EQ(presenter.entries.last().kind, "msgbox");
    EXPECT_EQ(presenter.entries.last().mode, shell::vbExclamation);
    EXPECT_EQ(presenter.entries.last().text,
              QStringLiteral("IMPORTAÇÃO TERMINADA COM 2 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista de Erros: uma nova "
                             "importação do mesmo ficheiro tenta lançá-los de novo."));
    EXPECT_TRUE(dados.TextoLog.endsWith(QStringLiteral("» IMPORTAÇÃO TERMINADA COM 2 DOCUMENTO(S) POR LANÇAR «\r\n")));
    EXPECT_FALSE(dados.TextoLog.contains(QStringLiteral("IMPORTAÇÃO CONCLUÍDA")));

    carrega();
    EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    EXPECT_TRUE(dados.TextoLog.contains(
        QStringLiteral("»» 2 Documento(s) em aberto de importações anteriores: nova tentativa de actualização ««")));
    esperaTudoUmaVez();
    EXPECT_EQ(cn.scalar("SELECT string_agg(IdDocumento || ':' || ImportDoc, ',' ORDER BY IdDocumento) FROM Tmp_Documento").toString(),
              QStringLiteral("1:2,2:2,3:1,4:1"));
    EXPECT_EQ(presenter.texts("msgbox").last(), QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS"));
}

// While an import runs (its headers committed, its posting about to begin), another window's
// load, run and clean-up of the same company are refused at once, naming who runs it; the
// running import ends as if alone.
TEST_P(ImportarDados, WhileAnImportRunsASecondLoadRunOrCleanUpIsRefusedNamingItsHolder) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    exchange::DadosImp outra;
    outra.FicheiroPosto = dados.FicheiroPosto;
    QString estadoOutra;
    outra.Vista.MostrarEstadoFicheiro = [&](const QString& t) { estadoOutra = t; };
    bool feito = false;
    QVector<RecordingPresenter::Entry> recusas;
    bool importouOutra = true;
    aoEscrever = [&](const QString& l) {
        if (feito || l != ">Inicio da actualização: FT") return;
        feito = true;
        const int antes = presenter.entries.size();
        UserFact().CODIGO = QStringLiteral("RUI");
        presenter.infoAnswer = true;
        outra.CarregarFicheiroPosto();
        importouOutra = outra.ImportarDados();
        outra.LimparDocumentosErros();
        UserFact().CODIGO = QStringLiteral("ANA");
        recusas = presenter.entries.mid(antes);
    };
    UserFact().CODIGO = QStringLiteral("ANA");

    EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);

    ASSERT_TRUE(feito);
    EXPECT_FALSE(importouOutra);
    const QString quem = QStringLiteral("OUTRA IMPORTAÇÃO ESTÁ EM CURSO NESTA EMPRESA\rO utilizador ANA está a importar dados "
                                        "de um posto no computador %1 desde ")
                             .arg(QSysInfo::machineHostName());
    // The load's refusal, the run's stop and the clean-up's question and refusal.
    QStringList textos;
    for (const auto& e : recusas) textos << e.text;
    ASSERT_EQ(recusas.size(), 4) << qPrintable(textos.join('\n'));
    for (int i : {0, 1, 3}) EXPECT_TRUE(recusas[i].text.startsWith(quem)) << qPrintable(recusas[i].text);
    EXPECT_TRUE(recusas[0].text.endsWith(QStringLiteral(".\rAguarde que termine e tente de novo.")));
    EXPECT_EQ(recusas[1].mode, 4);
    EXPECT_EQ(outra.TextoFase, recusas[1].text);
    EXPECT_EQ(estadoOutra, QStringLiteral("IMPORTAÇÃO EM CURSO: FICHEIRO NÃO CARREGADO"));
    // The running import's work tables and unfinished documents were left alone: all posted.
    esperaTudoUmaVez();
    EXPECT_EQ(presenter.texts("msgbox").last(), QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS"));
}

// A load made after this window's (here by another window) replaced the shared work tables: this
// window's run is refused, naming who loaded them; the other's run imports.
TEST_P(ImportarDados, ARunOnWorkTablesAnotherLoadReplacedIsRefused) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    ficheiroSimples();
    exchange::DadosImp outra;
    outra.FicheiroPosto = dados.FicheiroPosto;
    UserFact().CODIGO = QStringLiteral("RUI");
    outra.CarregarFicheiroPosto();
    ASSERT_EQ(outra.CodigoPosto, QStringLiteral("P01"));
    UserFact().CODIGO = QStringLiteral("ANA");

    EXPECT_FALSE(dados.ImportarDados());
    const QString texto = QStringLiteral("AS TABELAS DE TRABALHO FORAM CARREGADAS DE NOVO\rpelo utilizador RUI no computador %1 em ")
                              .arg(QSysInfo::machineHostName());
    EXPECT_TRUE(dados.TextoFase.startsWith(texto)) << qPrintable(dados.TextoFase);
    EXPECT_TRUE(dados.TextoFase.endsWith(QStringLiteral(".\rCarregue outra vez o ficheiro do posto antes de importar.")));
    esperaParagem(dados.TextoFase);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), 1);

    EXPECT_TRUE(outra.ImportarDados()) << qPrintable(outra.TextoLog);
    esperaTudoUmaVez();
}

// The refusal says what the holder does, for each kind of holder; a holder whose session the
// server ends (its program died) frees the company at once.
TEST_P(ImportarDados, TheRefusalNamesWhatTheHolderDoesAndAHolderThatDiesFreesTheCompany) {
    ficheiroSimples();
    using Op = exchange::DadosImp::OperacaoBloqueio;
    const struct {
        Op operacao;
        const char* fazendo;
    } casos[] = {{Op::Importacao, "a importar dados de um posto"},
                 {Op::Carga, "a carregar o ficheiro de um posto"},
                 {Op::Limpeza, "a limpar documentos por acabar"}};
    for (const auto& caso : casos) {
        exchange::DadosImp primeira;
        platform::SessionLock bloqueio;
        QString recusa;
        UserFact().CODIGO = QStringLiteral("JOÃO");
        ASSERT_TRUE(primeira.BloquearEmpresa(bloqueio, caso.operacao, recusa)) << qPrintable(recusa);
        UserFact().CODIGO = QStringLiteral("RUI");
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        EXPECT_EQ(controlos, 0);
        ASSERT_EQ(presenter.entries.size(), 1);
        EXPECT_TRUE(presenter.entries[0].text.startsWith(
            QStringLiteral("OUTRA IMPORTAÇÃO ESTÁ EM CURSO NESTA EMPRESA\rO utilizador JOÃO está %1 no computador %2 desde ")
                .arg(QString::fromUtf8(caso.fazendo), QSysInfo::machineHostName())))
            << qPrintable(presenter.entries[0].text);
        // The server ends the holder's session, as it does when the holder's program dies.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND application_name LIKE 'Velmora|_|JO%') AS T"),
                  1);
        carrega();
        EXPECT_EQ(dados.CodigoPosto, QStringLiteral("P01"));
    }
}

}  // namespace

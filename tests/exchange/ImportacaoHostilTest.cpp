// Odd and hostile post's files taken through the load and the whole import: codes with an
// apostrophe, first files of two posts without a stamp, rows repeated inside a file, rows naming
// a warehouse or an account the head office lacks, values no central column holds, and column
// names no statement can carry. After each case the sums that matter (customers, documents
// posted and with their customer, the account's totals and its movements) are those of the files
// imported; a refused file changes no central table.
#include "common/ContasTeste.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Prazo.h"
#include "shell/KV2004RotinasBase.h"

#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace testsupport;

namespace {

// One file loaded: imported when the load accepts it, else refused with a dialog holding every
// text of recusa.
struct Passo {
    QString posto;  // the stamp's post code; empty: a file without a stamp
    std::function<void(FicheiroPosto&)> escreve;
    QStringList recusa;
    bool muda = true;  // an accepted file changes the central tables (a rerun does not)
    FicheiroPosto::Opcoes opcoes = {};
};

// The central sums after every step of a case.
struct Esperado {
    long long clientes, entidades, postados, semEntidade, movimentos;
    const char* conta1;  // debits less credits of account 1
};

struct Caso {
    const char* nome;
    std::vector<Passo> passos;
    Esperado esperado;
    std::function<void(platform::Connection&)> confere = {};
};

class ImportacaoHostil : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\nDOC=GT\r\n");
        // FT is paid at the post and posts to the current account and the treasury; GT posts alone.
        LinhaTipoDocumento(1, "FT").com("DestTipoDoc", 1).com("TipoCCDoc", 1).com("FazMovTesDoc", 1).grava(cn);
        LinhaTipoDocumento(2, "GT").com("TipoStockDoc", 0).grava(cn);
        criaConta(cn, {.id = 1});
        criaConta(cn, {.id = 2});
        criaEntidadeCodigo(cn, "Cliente", "C1");
        cn.execute("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A1', 'Armazém 1')");
        armazem = cn.scalar("SELECT IdArmazem FROM Armazem").toInt();
    }

    // Every central table but the work tables with its row count, and the balances the import
    // moves.
    QStringList retrato() {
        QStringList r;
        for (const auto& l : cn.select("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                       "AND table_type = 'BASE TABLE' AND lower(table_name) NOT LIKE 'tmp\\_%' ORDER BY 1")) {
            const QString t = l.value(0).toString();
            r << t + "=" + cn.scalar("SELECT COUNT(*) FROM \"" + t + "\"").toString();
        }
        r << cn.scalar("SELECT CAST(SUM(AcumDebContaB - AcumCreContaB) AS text) FROM Contabanco").toString();
        r << cn.scalar("SELECT CAST(SUM(AcDebitoEntidade - AcCreditoEntidade) AS text) FROM Cliente").toString();
        return r;
    }

    void corre(const Caso& caso) {
        for (size_t i = 0; i < caso.passos.size(); ++i) {
            const Passo& p = caso.passos[i];
            SCOPED_TRACE(QStringLiteral("passo %1").arg(i + 1).toStdString());
            {
                FicheiroPosto f(dados.FicheiroPosto, p.opcoes);
                p.escreve(f);
                if (!p.posto.isEmpty()) f.carimbo("Exportação", "PT500100200", p.posto);
                f.fecha();
            }
            presenter.entries.clear();
            int controlos = -1;
            dados.Vista.ActivarControlos = [&](bool a) { controlos = a; };
            const QStringList antes = retrato();
            dados.CarregarFicheiroPosto();
            if (p.recusa.isEmpty()) {
                ASSERT_EQ(controlos, 1) << qPrintable(dados.TextoLog);
                presenter.entries.clear();
                ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
                EXPECT_EQ(presenter.count("erro"), 0);
                // The work was done: a good file changes the central tables.
                if (p.muda) EXPECT_NE(retrato(), antes);
            } else {
                EXPECT_EQ(controlos, 0) << qPrintable(dados.TextoLog);
                ASSERT_EQ(presenter.count("info"), 1) << qPrintable(dados.TextoLog);
                const QString dialogo = presenter.texts("info").first();
                // The program's words, the file, and what is wrong in it.
                EXPECT_TRUE(dialogo.startsWith("FICHEIRO DO POSTO RECUSADO\r" + dados.FicheiroPosto + "\r")) << qPrintable(dialogo);
                for (const QString& t : p.recusa) EXPECT_TRUE(dialogo.contains(t)) << qPrintable(dialogo) << " / " << qPrintable(t);
                EXPECT_EQ(retrato(), antes);
            }
        }
        const Esperado& e = caso.esperado;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), e.clientes);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade"), e.entidades);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), e.postados);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE COALESCE(IdEntidade, 0) = 0"), e.semEntidade);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB"), e.movimentos);
        // The account's totals are its movements', and those are the files'.
        const TotaisConta t = leConta(cn, 1);
        EXPECT_EQ(t.acumDeb - t.acumCre, platform::Money::parse(QString::fromLatin1(e.conta1)));
        EXPECT_EQ(t.acumDeb - t.acumCre,
                  KV2004RotinasBase::TextoParaValor(
                      cn.scalar("SELECT CAST(COALESCE(SUM(DebMovConta - CreMovConta), 0) AS text) FROM MovimentoContaB "
                                "WHERE IdMovConta = 1 AND PendenteMov = 0")
                          .toString()));
        // Every posted invoice's customer is charged once: its current-account entries are the
        // invoices'.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente"), conta("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T "
                                                                 "ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc = 'FT' AND D.Facturado = 1"));
        if (caso.confere) caso.confere(cn);
    }

    int armazem = 0;
};
VELMORA_PG_TEST(ImportacaoHostil);

// A closed document with one line in the central warehouse, to customer (or entity) codigo.
void documento(FicheiroPosto& f, int id, const char* tipo, int numero, const QString& codigo, const QVariantMap& extra = {},
               int dest = 1) {
    QVariantMap v{{"CodEntidade", codigo}, {"TipoDestDocumento", dest}, {"TotDoc", "10"}};
    v.insert(extra);
    f.documento(id, tipo, numero, 1, v);
    f.insere("LinhaDocumento", {{"IdLinhaDoc", id * 10}, {"IdDocumento", id}, {"QuantLinhaDoc", 1}, {"IdArmazemLinhaDoc", 1}});
}

// The post's table without its primary key, as a post's program may keep it: rows may repeat.
void semChave(FicheiroPosto& f, const char* tabela) {
    const QString t = QLatin1String(tabela);
    QString sql = f.cn.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {t}).toString();
    sql.replace(QRegularExpression(QStringLiteral("PRIMARY KEY( AUTOINCREMENT)?"), QRegularExpression::CaseInsensitiveOption), QString());
    f.cn.execute("ALTER TABLE " + t + " RENAME TO Velha");
    f.cn.execute(sql);
    f.cn.execute("INSERT INTO " + t + " SELECT * FROM Velha");
    f.cn.execute("DROP TABLE Velha");
}

// A movement of no document on an account, debiting it by valor.
void livre(FicheiroPosto& f, int id, int conta, const QVariant& valor) {
    f.insere("MovimentoContaB", {{"IdMovBanco", id}, {"IdMovCC", 0}, {"IdMovConta", conta}, {"IdTipoMovInterno", 1},
                                 {"DebMovConta", valor}, {"DtMovConta", QDateTime(QDate(2026, 3, 2), QTime(18, 0))}});
}

// The post's first good file: FT 1 to C1 paid by movement 51, a new customer C9, free movement 60,
// a closed session.
void base(FicheiroPosto& f) {
    f.insere("Cliente", {{"CodEntidade", "C9"}});
    documento(f, 1, "FT", 1, "C1");
    f.pagamento(51, 1, "10");
    livre(f, 60, 1, "3");
    f.insere("Sessao", {{"IdSessao", 3}, {"IdCaixaSessao", 1}, {"NSeqSessao", 1},
                        {"DtIniSessao", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}, {"StatusSessao", 1}});
}

// A second file of the post: FT 2 to C9 paid by movement 52, free movement 61; `mais` adds the fault.
Passo segundo(std::function<void(FicheiroPosto&)> mais, const QStringList& recusa, const FicheiroPosto::Opcoes& opcoes = {}) {
    return {"P01",
            [mais](FicheiroPosto& f) {
                f.insere("Cliente", {{"CodEntidade", "C9"}});
                documento(f, 2, "FT", 2, "C9");
                f.pagamento(52, 2, "10");
                livre(f, 61, 1, "4");
                f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}, {"NSeqSessao", 2},
                                    {"DtIniSessao", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}, {"StatusSessao", 1}});
                mais(f);
            },
            recusa, true, opcoes};
}

// After the first good file alone: C1 and C9, FT 1 posted, its payment and movement 60.
// (The posting credits account 1 with a paid document's total; a free movement here debits it.)
const Esperado SoBase = {2, 0, 1, 0, 2, "-7"};

TEST_P(ImportacaoHostil, CodesWithAnApostropheMatchTheirStoredFormOnEveryRun) {
    const auto ficheiro = [](FicheiroPosto& f) {
        f.insere("Cliente", {{"CodEntidade", "D'Ouro-1"}});
        f.insere("Entidade", {{"CodEntidade", "Sá d'Ouro"}});
        documento(f, 1, "FT", 1, "D'Ouro-1");
        f.pagamento(51, 1, "10");
        documento(f, 2, "GT", 1, "Sá d'Ouro", {}, 0);
        // A central customer's code as the head office's export writes it.
        documento(f, 3, "FT", 2, "C1");
        f.pagamento(53, 3, "5");
    };
    corre({"apóstrofo", {{"P01", ficheiro, {}}, {"P01", ficheiro, {}, false}}, {2, 1, 3, 0, 2, "-20"}, [](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT CodEntidade FROM Cliente WHERE IdEntidade = (SELECT IdEntidade FROM Documento "
                                   "WHERE TxtNumDocumento = 'FT 1')")
                             .toString(),
                         QStringLiteral("D´Ouro-1"));
           }});
}

TEST_P(ImportacaoHostil, FirstFilesOfTwoPostsWithoutAStampBothArriveWhole) {
    // Each post's first file: FT paid by its movement 51, free movement 60, and a GT line made
    // from a post's line 99 that the file does not bring.
    const auto posto = [](int id, int numero, const char* pago, const char* livreValor) {
        return [=](FicheiroPosto& f) {
            documento(f, id, "FT", numero, "C1");
            f.pagamento(51, id, pago);
            livre(f, 60, 1, livreValor);
            documento(f, id + 1, "GT", numero, "C1");
            f.insere("LinhaDocumento", {{"IdLinhaDoc", 99 + id}, {"IdDocumento", id + 1}, {"LinProcOrigem", 1},
                                        {"IdLinOrigem", id == 1 ? 99 : 0}, {"IdDocOrigem", id == 1 ? 9 : 0}});
            if (id == 5) f.insere("LinhaDocumento", {{"IdLinhaDoc", 99}, {"IdDocumento", id + 1}});
        };
    };
    const auto a = posto(1, 1, "10", "3");
    const auto b = posto(5, 5, "7", "5");
    corre({"dois postos sem carimbo",
           {{"", a, {}}, {"", b, {}}, {"", a, {}, false}, {"", b, {}, false}},
           {1, 0, 4, 0, 4, "-12"},
           [](platform::Connection& cn) {
               // The first post's line still waits for its own source: the other post's line 99
               // is not it.
               EXPECT_EQ(cn.scalar("SELECT FlagLinhaDoc FROM LinhaDocumento WHERE IdLinhaDocOld = 100").toInt(), 1);
               EXPECT_EQ(cn.scalar("SELECT IdLinOrigem FROM LinhaDocumento WHERE IdLinhaDocOld = 100").toInt(), 99);
           }});
}

// Two posts' first files, without a stamp, whose free movements are alike in every column the
// files give (the same post id, account, type, amount and date): each post's movement arrives,
// and a rerun of either file doubles nothing.
TEST_P(ImportacaoHostil, AlikeFreeMovementsOfTwoPostsWithoutAStampAreTwoMovements) {
    const auto posto = [](int id, int numero) {
        return [=](FicheiroPosto& f) {
            documento(f, id, "FT", numero, "C1");
            f.pagamento(51, id, "10");
            livre(f, 60, 1, "3");
        };
    };
    const auto a = posto(1, 1);
    const auto b = posto(5, 5);
    corre({"movimentos livres iguais de dois postos sem carimbo",
           {{"", a, {}}, {"", b, {}}, {"", a, {}, false}, {"", b, {}, false}},
           {1, 0, 2, 0, 4, "-14"},
           [](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 60").toInt(), 2);
           }});
}

// Each faulty file is loaded after the post's first good file was imported: that one changed the
// central tables, the faulty ones change nothing and are refused naming table and key.

TEST_P(ImportacaoHostil, FilesWithRowsRepeatedAreRefusedBeforeAnythingIsWritten) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    const std::pair<const char*, Passo> casos[] = {
        {"o mesmo documento duas vezes",
         segundo(
             [](FicheiroPosto& f) {
                 semChave(f, "Documento");
                 f.documento(2, "FT", 2, 1, {{"CodEntidade", "C9"}, {"TotDoc", "10"}});
             },
                 {"tabela Documento", "IdDocumento = 2"})},
        {"dois documentos de um tipo com um número",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 2, "C1"); }, {"tabela Documento", "CodTipoDoc = FT, NumDocumento = 2"})},
        {"um cliente do posto duas vezes, em maiúsculas e minúsculas",
         segundo(
             [](FicheiroPosto& f) {
                 f.insere("Cliente", {{"CodEntidade", "C8"}, {"NomeEntidade", "um"}});
                 f.insere("Cliente", {{"CodEntidade", "c8"}, {"NomeEntidade", "outro"}});
             },
             {"tabela Cliente", "2 linhas com a mesma chave: CodEntidade = "})},
        {"um cliente escrito com apóstrofo e com acento",
         segundo(
             [](FicheiroPosto& f) {
                 f.insere("Cliente", {{"CodEntidade", "D'Ouro"}});
                 f.insere("Cliente", {{"CodEntidade", "D´Ouro"}});
             },
             {"tabela Cliente", "CodEntidade = D´Ouro"})},
        {"uma entidade duas vezes",
         segundo([](FicheiroPosto& f) { for (int i = 0; i < 2; ++i) f.insere("Entidade", {{"CodEntidade", "E7"}}); },
                 {"tabela Entidade", "CodEntidade = E7"})},
        {"um movimento bancário duas vezes",
         segundo(
             [](FicheiroPosto& f) {
                 semChave(f, "MovimentoContaB");
                 livre(f, 61, 1, "4");
             },
             {"tabela MovimentoContaB", "IdMovBanco = 61"})},
        {"uma linha duas vezes",
         segundo(
             [](FicheiroPosto& f) {
                 semChave(f, "LinhaDocumento");
                 f.insere("LinhaDocumento", {{"IdLinhaDoc", 20}, {"IdDocumento", 2}});
             },
                 {"tabela LinhaDocumento", "IdLinhaDoc = 20"})},
        {"uma sessão duas vezes",
         segundo(
             [](FicheiroPosto& f) {
                 semChave(f, "Sessao");
                 f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}, {"NSeqSessao", 2},
                                     {"DtIniSessao", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}});
             },
             {"tabela Sessao", "IdSessao = 4"})},
        {"duas sessões com a mesma caixa, sequência e início",
         segundo(
             [](FicheiroPosto& f) {
                 f.insere("Sessao", {{"IdSessao", 5}, {"IdCaixaSessao", 1}, {"NSeqSessao", 2},
                                     {"DtIniSessao", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}});
             },
             {"tabela Sessao", "IdCaixaSessao = 1, NSeqSessao = 2"})},
        {"dois lotes com um identificador",
         segundo(
             [](FicheiroPosto& f) {
                 semChave(f, "ProdutoLote");
                 for (const char* c : {"L1", "L2"}) f.insere("ProdutoLote", {{"IdLote", -4}, {"IdProduto", 1}, {"CodLote", c}});
             },
             {"tabela ProdutoLote", "IdLote = -4"})},
    };
    for (const auto& [nome, passo] : casos) {
        SCOPED_TRACE(nome);
        corre({nome, {passo}, SoBase});
    }
}

TEST_P(ImportacaoHostil, BadRowsAndColumnNamesOfAFileThatOtherwiseLoadsRefuseIt) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    const auto coluna = [](const char* tabela, const char* nome, bool texto) {
        FicheiroPosto::Opcoes o;
        if (texto) o.semColunas[QLatin1String(tabela)] = QStringList{QLatin1String(nome)};
        o.colunasExtra[QLatin1String(tabela)] = QStringList{QLatin1String(nome)};
        return o;
    };
    const std::pair<const char*, Passo> casos[] = {
        {"uma linha num armazém que não existe",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"IdArmazemLinhaDoc", 999}}); },
                 {"documento FT 2 (linha 21)", "armazém 999"})},
        {"uma transferência para um armazém que não existe",
         segundo([](FicheiroPosto& f) { documento(f, 3, "GT", 3, QString(), {{"IdEntidade", 999}}, 3); },
                 {"documento GT 3", "armazém de destino 999"})},
        {"uma linha de um produto que não existe",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"IdProduto", 999}}); },
                 {"documento FT 2 (linha 21)", "produto 999"})},
        {"uma linha de um lote que nem a sede nem o ficheiro têm",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"IdLote", -7}}); },
                 {"documento FT 2 (linha 21)", "lote -7"})},
        {"um documento numa moeda que não existe",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdMoedaDocumento", 9}}); }, {"documento FT 3", "moeda 9"})},
        {"um documento numa sessão que o ficheiro não tem",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdSessao", 3}}); }, {"documento FT 3", "sessão de caixa 3"})},
        {"um movimento numa sessão que o ficheiro não tem",
         segundo(
             [](FicheiroPosto& f) {
                 f.insere("MovimentoContaB", {{"IdMovBanco", 62}, {"IdMovCC", 0}, {"IdMovConta", 1}, {"IdTipoMovInterno", 1},
                                              {"DebMovConta", "2"}, {"IdSessao", 5}});
             },
             {"movimento 62", "sessão de caixa 5"})},
        {"um movimento livre numa conta que não existe",
         segundo([](FicheiroPosto& f) { livre(f, 62, 999, "2"); }, {"movimento 62", "conta 999"})},
        {"um pagamento numa conta que não existe",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1");
                 f.insere("MovimentoContaB", {{"IdMovBanco", 53}, {"IdMovCC", 3}, {"IdMovConta", 999}, {"DebMovConta", "10"}});
             },
             {"movimento 53 (pagamento do documento FT 3)", "conta 999"})},
        {"NaN em texto num valor do documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", "NaN"}}); },
                 {"documento FT 3", "coluna TotDoc", "valor NaN"})},
        {"infinito na quantidade de uma linha",
         segundo([](FicheiroPosto& f) { f.cn.execute("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, QuantLinhaDoc) VALUES (21, 2, 9e999)"); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna QuantLinhaDoc", "valor Infinity"})},
        {"um valor que não cabe no dinheiro",
         segundo([](FicheiroPosto& f) { livre(f, 62, 1, 9.5e14); }, {"movimento 62", "coluna DebMovConta"})},
        {"um nome maior que a coluna da sede",
         segundo([](FicheiroPosto& f) { f.insere("Cliente", {{"CodEntidade", "C7"}, {"NomeEntidade", QString(80, 'n')}}); },
                 {"cliente C7", "coluna NomeEntidade"}, coluna("Cliente", "NomeEntidade", true))},
        {"um número em texto que não cabe na coluna da sede",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdVendedor", "3000000000"}}); },
                 {"documento FT 3", "coluna IdVendedor", "3000000000"}, coluna("Documento", "IdVendedor", true))},
        {"um texto que não é número numa coluna de números",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdVendedor", "doze"}}); },
                 {"documento FT 3", "coluna IdVendedor", "doze"}, coluna("Documento", "IdVendedor", true))},
        {"uma coluna chamada select", segundo([](FicheiroPosto&) {}, {"tabela Documento", "coluna chamada select,"}, coluna("Documento", "select", false))},
        {"uma coluna chamada xmin", segundo([](FicheiroPosto&) {}, {"tabela Cliente", "coluna chamada xmin,"}, coluna("Cliente", "xmin", false))},
        {"uma coluna chamada ctid", segundo([](FicheiroPosto&) {}, {"tabela MovimentoContaB", "coluna chamada ctid,"}, coluna("MovimentoContaB", "ctid", false))},
        {"uma coluna chamada Limit", segundo([](FicheiroPosto&) {}, {"tabela Sessao", "coluna chamada Limit,"}, coluna("Sessao", "Limit", false))},
    };
    for (const auto& [nome, passo] : casos) {
        SCOPED_TRACE(nome);
        const long long estagiados = conta("SELECT COUNT(*) FROM Tmp_Documento");
        corre({nome, {passo}, SoBase});
        // A name is refused before any statement: the work tables are the good file's; the
        // server's own words are not the dialog's.
        if (!passo.opcoes.colunasExtra.isEmpty() && passo.opcoes.semColunas.isEmpty())
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento"), estagiados);
        EXPECT_FALSE(presenter.texts("info").join(' ').contains("syntax"));
    }
}

// A value no central work column holds refuses the file before any of its rows is staged, naming
// the table, the row's key, the column and the value (or the text's length): infinities written as
// words in number columns, a day of the year 0000, and texts of some MiB, whose reading must not
// hold the load (bounded here: it took minutes).
TEST_P(ImportacaoHostil, ValuesTheHeadOfficeCannotHoldRefuseTheFileNamingTheirRow) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    FicheiroPosto::Opcoes curta;
    curta.tipos["Documento"]["ObsDoc"] = "VARCHAR(60)";
    const QString quatroMiB(4 << 20, QLatin1Char('o'));
    const QString tresMiB = QString(3 << 20, QLatin1Char('d'));
    const std::pair<const char*, Passo> casos[] = {
        {"Infinity em texto num valor do documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", "Infinity"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor Infinity,"})},
        {"-Infinity em texto na quantidade de uma linha",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"QuantLinhaDoc", "-Infinity"}}); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna QuantLinhaDoc", "valor -Infinity,"})},
        {"inf em texto num movimento", segundo([](FicheiroPosto& f) { livre(f, 62, 1, "inf"); },
                                               {"tabela MovimentoContaB (IdMovBanco = 62)", "coluna DebMovConta", "valor inf,"})},
        {"o ano 0000 na data de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"DataEmiDocumento", "0000-01-01"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna DataEmiDocumento", "valor 0000-01-01,"})},
        {"um texto de 4 MiB numa coluna de 60 caracteres",
         segundo([&](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"ObsDoc", quatroMiB}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "um texto de 4194304 caracteres", "60 no máximo"}, curta)},
        {"um texto de 3 MiB num texto longo de uma linha",
         segundo([&](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"DesProduto", tresMiB}}); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna DesProduto", "um texto de 3145728 caracteres", "2500 no máximo"})},
    };
    const Prazo prazo(120, QStringLiteral("A carga de ficheiros com valores que a sede não guarda"));
    for (const auto& [nome, passo] : casos) {
        SCOPED_TRACE(nome);
        const long long estagiados = conta("SELECT COUNT(*) FROM Tmp_Documento");
        corre({nome, {passo}, SoBase});
        // Refused before any row moved: the work tables are the good file's.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento"), estagiados);
        EXPECT_TRUE(dados.TextoLog.contains("«Ficheiro do posto recusado: A tabela ")) << qPrintable(dados.TextoLog.right(2000));
    }
}

// An invoice to a customer code that neither the head office nor the file has is not posted: it
// stays open, listed among the documents left unposted, and an import of the file made once the
// customer exists posts it, with its payment.
TEST_P(ImportacaoHostil, AnInvoiceToACustomerNobodyHasStaysOpenUntilTheCustomerExists) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    const auto ficheiro = [](bool comCliente) {
        return segundo(
            [comCliente](FicheiroPosto& f) {
                if (comCliente) f.insere("Cliente", {{"CodEntidade", "C404"}});
                documento(f, 3, "FT", 3, "C404");
                f.pagamento(53, 3, "5");
            },
            {});
    };
    // FT 2 posted with its payment and free movement 61; FT 3 left open, its payment kept aside.
    corre({"cliente em parte nenhuma", {ficheiro(false)}, {2, 0, 2, 1, 4, "-13"}, [this](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE TxtNumDocumento = 'FT 3'").toInt(), 0);
               EXPECT_TRUE(cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = 3").toString().startsWith("CLIENTE C404 NÃO EXISTE"));
               EXPECT_TRUE(dados.TextoLog.contains("1 Documento(s) do ficheiro por lançar")) << qPrintable(dados.TextoLog);
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM CCorrente WHERE IdEntidade IS NULL OR IdEntidade = 0").toInt(), 0);
           }});
    // The same file again, now bringing the customer: FT 3 posts to it, paid once.
    corre({"o cliente chegou", {ficheiro(true)}, {3, 0, 3, 0, 5, "-23"}, [](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT C.CodEntidade FROM Documento D INNER JOIN Cliente C ON C.IdEntidade = D.IdEntidade "
                                   "WHERE D.TxtNumDocumento = 'FT 3' AND D.Facturado = 1")
                             .toString(),
                         QStringLiteral("C404"));
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 53").toInt(), 1);
           }});
}

// A cheque paid for an invoice that a later import posts still points at the deposit it went
// into, which the first import brought: the link is the deposit's central id.
TEST_P(ImportacaoHostil, AChequeOfAnInvoicePostedByALaterImportLinksToItsDeposit) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    const auto ficheiro = [](bool comCliente) {
        return segundo(
            [comCliente](FicheiroPosto& f) {
                if (comCliente) f.insere("Cliente", {{"CodEntidade", "C404"}});
                documento(f, 3, "FT", 3, "C404");
                // The cheque, and its deposit into account 2, a movement of no document.
                f.insere("MovimentoContaB", {{"IdMovBanco", 53}, {"IdMovCC", 3}, {"IdMovConta", 1}, {"IdTipoMovInterno", 1},
                                             {"TotalMov", "5"}, {"DebMovConta", "5"}, {"IdMovRef", 70},
                                             {"DtMovConta", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
                livre(f, 70, 2, "5");
            },
            {});
    };
    corre({"o cheque fica por lançar", {ficheiro(false)}, {2, 0, 2, 1, 5, "-13"}});
    const int deposito = conta("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovOld = 70");
    ASSERT_GT(deposito, 0);
    ASSERT_NE(deposito, 70);
    corre({"o cheque lançado depois", {ficheiro(true)}, {3, 0, 3, 0, 6, "-23"}, [deposito](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT IdMovRef FROM MovimentoContaB WHERE IdMovOld = 53 AND IdMovCC > 0").toInt(), deposito);
           }});
}

// Customer codes that differ only by trailing blanks are one customer, kept without them: a new
// customer of the file written "C5 " and named "C5" by its invoice, and a central customer
// named "C9 ".
TEST_P(ImportacaoHostil, CustomerCodesWithTrailingBlanksAreTheCustomerWithout) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    corre({"brancos no fim",
           {segundo(
               [](FicheiroPosto& f) {
                   f.insere("Cliente", {{"CodEntidade", "C5 "}});
                   documento(f, 3, "FT", 3, "C5");
                   f.pagamento(53, 3, "5");
                   documento(f, 4, "FT", 4, "C9  ");
                   f.pagamento(54, 4, "2");
               },
               {})},
           {3, 0, 4, 0, 6, "-33"},
           [](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT string_agg(CAST(CodEntidade AS text), '|' ORDER BY CodEntidade) FROM Cliente").toString(),
                         QStringLiteral("C1|C5|C9"));
               for (const char* numero : {"FT 2", "FT 4"})
                   EXPECT_EQ(cn.scalar("SELECT C.CodEntidade FROM Documento D INNER JOIN Cliente C ON C.IdEntidade = D.IdEntidade "
                                       "WHERE D.TxtNumDocumento = ?",
                                       {QString::fromLatin1(numero)})
                                 .toString(),
                             QStringLiteral("C9"))
                       << numero;
           }});
    // Two rows of the file whose codes differ only so are the same customer twice.
    corre({"o mesmo cliente com e sem brancos",
           {segundo(
               [](FicheiroPosto& f) {
                   f.insere("Cliente", {{"CodEntidade", "C6"}});
                   f.insere("Cliente", {{"CodEntidade", "C6 "}});
               },
               {"tabela Cliente", "2 linhas com a mesma chave: CodEntidade = C6."})},
           {3, 0, 4, 0, 6, "-33"}});
}

}  // namespace

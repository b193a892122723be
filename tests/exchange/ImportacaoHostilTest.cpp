// Odd and hostile post's files taken through the load and the whole import: codes with an
// apostrophe, first files of two posts without a stamp, rows repeated inside a file, movements
// naming an account the head office lacks, values no central column holds, and column names no
// statement can carry. After each case the sums that matter (customers, documents posted and with
// their customer, the account's totals and its movements) are those of the files imported; a
// refused file changes no central table. Then a week's file of a shop with one fault in a few
// documents (a product, lot, warehouse, currency, destination, customer or type the head office
// lacks, a header whose destination kind is not its type's, codes with blanks): those documents
// wait, listed with what they name (those of a type the head office lacks, not authorised),
// every other document imports with the file's sums, moving its stock by its type, and a later
// import posts them once the row exists or the post's file is set right, as a company that never
// held them has them; an annulled one is annulled whatever it names; lines naming no warehouse
// or a product id below 1 post as the stock posting takes them. A retry takes again only what it
// copies again: never a document posted meanwhile, nor one whose number another central document
// has; what names a document taken again (its kept payment, a line made from its line) names its
// new copy; held documents the next file no longer brings are named. And documents and movements
// naming cash sessions the file does not carry.
#include "common/ContasTeste.h"
#include "common/Documentos.h"
#include "common/EscritorConcorrente.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/LogErrosInstalado.h"
#include "common/PostoSintetico.h"
#include "common/Prazo.h"
#include "common/RetratoStock.h"
#include "common/SomasImportacao.h"
#include "accounts/clsDadTesouraria.h"
#include "documents/clsDocumento.h"
#include "platform/BulkCopy.h"
#include "platform/ConnectString.h"
#include "platform/Passo.h"
#include "platform/TextFiles.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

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
                      cn.scalar("SELECT CAST(CAST(COALESCE(SUM(DebMovConta - CreMovConta), 0) AS NUMERIC(19,4)) AS text) FROM MovimentoContaB "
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

// The post's table WITHOUT ROWID, keyed by chave, as a post's program may keep it.
void semNumerosDeLinha(FicheiroPosto& f, const char* tabela, const char* chave) {
    const QString t = QLatin1String(tabela);
    QString sql = f.cn.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {t}).toString();
    sql.replace(QRegularExpression(QStringLiteral("PRIMARY KEY( AUTOINCREMENT)?"), QRegularExpression::CaseInsensitiveOption), QString());
    sql = sql.trimmed();
    sql.chop(1);
    sql += QStringLiteral(", PRIMARY KEY (%1)) WITHOUT ROWID").arg(QLatin1String(chave));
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
        {"um movimento livre numa conta que não existe",
         segundo([](FicheiroPosto& f) { livre(f, 62, 999, "2"); }, {"movimento 62", "conta 999"})},
        {"um movimento livre sem data",
         segundo(
             [](FicheiroPosto& f) {
                 livre(f, 62, 1, "2");
                 f.cn.execute("UPDATE MovimentoContaB SET DtMovConta = NULL WHERE IdMovBanco = 62");
             },
             {"O movimento 62, de nenhum documento, não tem data (coluna DtMovConta)."})},
        {"um pagamento numa conta que não existe",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1");
                 f.insere("MovimentoContaB", {{"IdMovBanco", 53}, {"IdMovCC", 3}, {"IdMovConta", 999}, {"DebMovConta", "10"}});
             },
             {"movimento 53 (pagamento do documento FT 3)", "conta 999"})},
        {"NaN em texto num valor do documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", "NaN"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor NaN"})},
        {"infinito na quantidade de uma linha",
         segundo([](FicheiroPosto& f) { f.cn.execute("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, QuantLinhaDoc) VALUES (21, 2, 9e999)"); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna QuantLinhaDoc", "valor Infinity"})},
        {"um valor que não cabe no dinheiro",
         segundo([](FicheiroPosto& f) { livre(f, 62, 1, 9.5e14); }, {"tabela MovimentoContaB (IdMovBanco = 62)", "coluna DebMovConta"})},
        {"um nome maior que a coluna da sede",
         segundo([](FicheiroPosto& f) { f.insere("Cliente", {{"CodEntidade", "C7"}, {"NomeEntidade", QString(80, 'n')}}); },
                 {"tabela Cliente (CodEntidade = C7)", "coluna NomeEntidade", "50 no máximo"}, coluna("Cliente", "NomeEntidade", true))},
        {"um número em texto que não cabe na coluna da sede",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdVendedor", "3000000000"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna IdVendedor", "3000000000"}, coluna("Documento", "IdVendedor", true))},
        {"um texto que não é número numa coluna de números",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"IdVendedor", "doze"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna IdVendedor", "doze"}, coluna("Documento", "IdVendedor", true))},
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

// A value the staging would refuse or stage changed refuses the file before any of its rows is
// staged, naming the table, the row's key, the column and the value (or the text's length):
// infinities written as words in number columns, blanks around them or not, words and decimal
// commas in number columns, a number past its column's digits, a date kept as a number, a day of
// the year 0000, a text with the character NUL or whose bytes are not UTF-8 (named without them),
// texts of some MiB, whose reading must not hold the load (bounded here: it took minutes), a word,
// a fraction or a number past the column in whole-number columns (one the import compares as a
// number whatever the file declares), a word or a day that does not
// exist in a date, observations declared binary that are not UTF-8 text, blank bytes in a total, a
// time alone in a date column, and a long text in a table without row numbers (WITHOUT ROWID); a
// column of no declared type or of a kind the staging does not carry (a boolean, a bit, a 64-bit
// number, a text of fixed length) is named with its table. So does, right after the staging, once
// the staged rows tell the run writes its row, a value the import would write changed into the
// central column it goes into, whatever the file declares, in a row it copies: a
// total declared binary data or a text that is no number (a word, a blank text, no bytes), a
// line's quantity declared a text that is a word, a post's lot's code declared a text longer than
// the central code, NaN or blank bytes in a total, a character NUL inside a whole number, a real
// beyond the whole numbers in one; and in any row, a value its work column cannot hold (a word in
// the total of a document open at the post, in the quantity of its line or of a head office's
// lot), and a lot's number longer than the lot's code the load makes of it (a head office's lot's
// too).
TEST_P(ImportacaoHostil, ValuesTheHeadOfficeCannotHoldRefuseTheFileNamingTheirRow) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    // The product of the post's lots below, which the head office has.
    cn.execute("INSERT INTO Produto (IdProduto, RefProduto, ExportProduto, ControlaStock, StockNegativo) VALUES (3, 'R00003', 0, 1, 1)");
    FicheiroPosto::Opcoes curta;
    curta.tipos["Documento"]["ObsDoc"] = "VARCHAR(60)";
    FicheiroPosto::Opcoes semTipo;
    semTipo.tipos["Documento"]["Nota"] = "";
    const auto declarada = [](const char* tabela, const char* coluna, const char* tipo) {
        FicheiroPosto::Opcoes o;
        o.tipos[tabela][coluna] = tipo;
        return o;
    };
    FicheiroPosto::Opcoes semCodigoDeLote;
    semCodigoDeLote.semColunas["ProdutoLote"] = QStringList{"CodLote"};
    semCodigoDeLote.colunasExtra["ProdutoLote"] = QStringList{"NumLote"};
    // FT 3 holding in coluna the value written in SQL, as SQLite keeps it (bytes as bytes).
    const auto comValor = [](const char* coluna, const char* valor) {
        return [=](FicheiroPosto& f) {
            documento(f, 3, "FT", 3, "C1");
            f.cn.execute(QStringLiteral("UPDATE Documento SET %1 = %2 WHERE IdDocumento = 3").arg(QLatin1String(coluna), QLatin1String(valor)));
        };
    };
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
        {"uma palavra num valor do documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", "doze"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor doze,", "não lê como número"})},
        {"decimais com vírgula na quantidade de uma linha",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"QuantLinhaDoc", "12,5"}}); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna QuantLinhaDoc", "valor 12,5,", "não lê como número"})},
        {"Infinity entre espaços num movimento", segundo([](FicheiroPosto& f) { livre(f, 62, 1, "   Infinity    "); },
                                                         {"tabela MovimentoContaB (IdMovBanco = 62)", "coluna DebMovConta",
                                                          "valor    Infinity    ,", "não pode guardar"})},
        {"dez elevado a quinze num valor do documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", 1e15}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor 1000000000000000,", "não pode guardar"})},
        {"a data de um documento guardada como número",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"DataEmiDocumento", 45352.5}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna DataEmiDocumento", "valor 45352.5,", "não lê como data"})},
        {"o carácter NUL nas observações de um documento",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1");
                 f.cn.execute("UPDATE Documento SET ObsDoc = 'ab' || char(0) || 'cd' WHERE IdDocumento = 3");
             },
             {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "o texto ab\\0cd,", "carácter NUL"})},
        // Bytes 41 FF 42 C3 28, which the copy would read as other characters.
        {"observações que não estão em UTF-8",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1");
                 f.cn.execute("UPDATE Documento SET ObsDoc = CAST(X'41FF42C328' AS TEXT) WHERE IdDocumento = 3");
             },
             {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "não está em UTF-8"})},
        {"uma coluna sem tipo declarado",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1");
                 f.cn.execute("UPDATE Documento SET Nota = 'x' WHERE IdDocumento = 3");
             },
             {"tabela Documento tem a coluna Nota sem tipo declarado"}, semTipo)},
        {"uma palavra no armazém de uma linha",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"IdArmazemLinhaDoc", "doze"}}); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna IdArmazemLinhaDoc", "valor doze,", "não lê como número"})},
        {"uma palavra na data de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"DataEmiDocumento", "ontem"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna DataEmiDocumento", "valor ontem,", "não lê como data"})},
        {"um dia que não existe na data de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"DataEmiDocumento", "2026-02-30 10:00:00"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna DataEmiDocumento", "valor 2026-02-30 10:00:00,", "não lê como data"})},
        {"um estado fora do intervalo",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"Facturado", 70000}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna Facturado", "valor 70000,", "não pode guardar"})},
        {"uma fracção no número de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"NumDocumento", 12.5}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna NumDocumento", "valor 12.5,", "não lê como número"})},
        {"dois elevado a quarenta no número de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"NumDocumento", qlonglong(1) << 40}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna NumDocumento", "valor 1099511627776,", "não pode guardar"})},
        // Bytes 00 FF 10 and 41 FF 42 in observations declared binary, which the import would take
        // into the central text column as other characters, or not at all.
        {"observações binárias com NUL",
         segundo(comValor("ObsDoc", "X'00FF10'"), {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "dados binários que não são um texto em UTF-8"},
                 declarada("Documento", "ObsDoc", "BLOB"))},
        {"observações binárias que não são UTF-8",
         segundo(comValor("ObsDoc", "X'41FF42'"), {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "dados binários que não são um texto em UTF-8"},
                 declarada("Documento", "ObsDoc", "BLOB"))},
        // The bytes of a picture, which the post's own column of a signature holds (the file then
        // imports), in the observations.
        {"observações binárias de uma imagem",
         segundo(comValor("ObsDoc", "X'89504E470D0A1A0AFF00'"),
                 {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "dados binários que não são um texto em UTF-8"},
                 declarada("Documento", "ObsDoc", "BLOB"))},
        // A total is a number whatever the file declares: the import would read 0.
        {"um valor do documento em dados binários que são uma palavra",
         segundo(comValor("TotDoc", "CAST('doze' AS BLOB)"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor X'646F7A65',", "não lê como número"},
                 declarada("Documento", "TotDoc", "BLOB"))},
        {"um valor do documento num texto que é uma palavra",
         segundo(comValor("TotDoc", "'doze'"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor doze,", "não lê como número"},
                 declarada("Documento", "TotDoc", "TEXT"))},
        {"um valor do documento num texto vazio",
         segundo(comValor("TotDoc", "''"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "um texto em branco", "não lê como número"},
                 declarada("Documento", "TotDoc", "TEXT"))},
        {"um valor do documento em dados binários vazios",
         segundo(comValor("TotDoc", "X''"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor X'',", "não lê como número"},
                 declarada("Documento", "TotDoc", "BLOB"))},
        {"NaN num valor do documento", segundo(comValor("TotDoc", "'NaN'"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor NaN,", "não pode guardar"})},
        {"um valor do documento em bytes em branco num REAL",
         segundo(comValor("TotDoc", "X'20'"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor X'20',", "não lê como número"},
                 declarada("Documento", "TotDoc", "REAL"))},
        // A character NUL inside a whole number, whose reading would stop at it.
        {"um NUL no armazém de uma linha",
         segundo(
             [](FicheiroPosto& f) {
                 f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}});
                 f.cn.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = '1' || char(0) || '9' WHERE IdLinhaDoc = 21");
             },
             {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna IdArmazemLinhaDoc", "valor 1\\09,", "não lê como número"})},
        {"um NUL no estado de um documento",
         segundo(comValor("Facturado", "'1' || char(0) || 'lixo'"), {"tabela Documento (IdDocumento = 3)", "coluna Facturado", "valor 1\\0lixo,", "não lê como número"})},
        {"um real para além dos números inteiros no estado de um documento",
         segundo(comValor("Facturado", "1e300"), {"tabela Documento (IdDocumento = 3)", "coluna Facturado", "valor 1.0e+300,", "não lê como número"})},
        // A quantity is a number whatever the file declares, in a line the import copies; a lot's
        // code of the post's own lot has the central code's 30 characters.
        {"uma palavra na quantidade de uma linha declarada texto",
         segundo([](FicheiroPosto& f) { f.insere("LinhaDocumento", {{"IdLinhaDoc", 21}, {"IdDocumento", 2}, {"QuantLinhaDoc", "doze"}}); },
                 {"tabela LinhaDocumento (IdLinhaDoc = 21)", "coluna QuantLinhaDoc", "valor doze,", "não lê como número"},
                 declarada("LinhaDocumento", "QuantLinhaDoc", "TEXT"))},
        {"um código de um lote do posto maior que o código da sede",
         segundo([](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", 3}, {"CodLote", QString(40, QLatin1Char('L'))}}); },
                 {"tabela ProdutoLote (IdLote = -2)", "coluna CodLote", "um texto de 40 caracteres", "30 no máximo"},
                 declarada("ProdutoLote", "CodLote", "TEXT"))},
        // A value its work column cannot hold, in a row the import does not copy (a document open
        // at the post, a line of one, a lot of the head office's own): the staging copies every row.
        {"uma palavra num valor de um documento aberto",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"TotDoc", "doze"}, {"Facturado", 0}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor doze,", "não lê como número"})},
        {"uma palavra na quantidade de uma linha de um documento aberto",
         segundo(
             [](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1", {{"Facturado", 0}});
                 f.insere("LinhaDocumento", {{"IdLinhaDoc", 31}, {"IdDocumento", 3}, {"QuantLinhaDoc", "doze"}});
             },
             {"tabela LinhaDocumento (IdLinhaDoc = 31)", "coluna QuantLinhaDoc", "valor doze,", "não lê como número"})},
        {"uma palavra na quantidade de um lote da sede",
         segundo([](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", 5}, {"IdProduto", 3}, {"CodLote", "L5"}, {"QtInLote", "doze"}}); },
                 {"tabela ProdutoLote (IdLote = 5)", "coluna QtInLote", "valor doze,", "não lê como número"})},
        // A lot's number that becomes the lot's code, of 30 characters, in a file without one: the
        // load makes it so in every lot of the file, the head office's too.
        {"um número de lote maior que o código que se faz dele",
         segundo([](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", 3}, {"NumLote", QString(101, QLatin1Char('L'))}}); },
                 {"tabela ProdutoLote (IdLote = -2)", "coluna NumLote", "um texto de 101 caracteres", "30 no máximo"}, semCodigoDeLote)},
        {"um número de um lote da sede maior que o código que se faz dele",
         segundo([](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", 5}, {"IdProduto", 3}, {"NumLote", QString(101, QLatin1Char('L'))}}); },
                 {"tabela ProdutoLote (IdLote = 5)", "coluna NumLote", "um texto de 101 caracteres", "30 no máximo"}, semCodigoDeLote)},
        {"um valor do documento em bytes em branco",
         segundo(comValor("TotDoc", "X'20'"), {"tabela Documento (IdDocumento = 3)", "coluna TotDoc", "valor X'20',", "não lê como número"},
                 declarada("Documento", "TotDoc", "MONEY"))},
        {"uma hora só na data de um documento",
         segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"DataEmiDocumento", "10:30:00"}}); },
                 {"tabela Documento (IdDocumento = 3)", "coluna DataEmiDocumento", "valor 10:30:00,", "não lê como data"},
                 declarada("Documento", "DataEmiDocumento", "TIME"))},
        {"uma coluna lógica", segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"Pago", 1}}); },
                                      {"tabela Documento tem a coluna Pago, de um tipo (lógico, sim ou não)"},
                                      declarada("Documento", "Pago", "BOOLEAN"))},
        {"uma coluna de um bit", segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1", {{"Pago", 1}}); },
                                         {"tabela Documento tem a coluna Pago, de um tipo (lógico, sim ou não)"},
                                         declarada("Documento", "Pago", "BIT"))},
        {"um número de 64 bits", segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1"); },
                                         {"tabela Documento tem a coluna NumDocumento, de um tipo (número inteiro de 64 bits)"},
                                         declarada("Documento", "NumDocumento", "BIGINT"))},
        {"um texto de tamanho fixo", segundo([](FicheiroPosto& f) { documento(f, 3, "FT", 3, "C1"); },
                                             {"tabela Documento tem a coluna CodPosto, de um tipo (texto de tamanho fixo)"},
                                             declarada("Documento", "CodPosto", "CHAR(5)"))},
        {"um texto de 3 MiB numa tabela sem números de linha",
         segundo(
             [&](FicheiroPosto& f) {
                 documento(f, 3, "FT", 3, "C1", {{"ObsDoc", tresMiB}});
                 semNumerosDeLinha(f, "Documento", "IdDocumento");
             },
             {"tabela Documento (IdDocumento = 3)", "coluna ObsDoc", "um valor de mais de 1048576 bytes"})},
    };
    // The values only the central column refuses: whether the run writes their row is told once
    // the rows are staged, and the file is refused right after the staging.
    const QSet<QString> depoisDaCopia = {
        "observações binárias com NUL", "observações binárias que não são UTF-8", "observações binárias de uma imagem",
        "um valor do documento em dados binários que são uma palavra", "um valor do documento num texto que é uma palavra",
        "um valor do documento num texto vazio", "um valor do documento em dados binários vazios", "NaN num valor do documento",
        "um NUL no armazém de uma linha", "um NUL no estado de um documento", "uma palavra na quantidade de uma linha declarada texto",
        "um código de um lote do posto maior que o código da sede"};
    for (const auto& [nome, passo] : casos) {
        SCOPED_TRACE(nome);
        // Each case loads two small files and imports the good one, a few seconds under the
        // sanitizers on a busy machine: bounded by ten times that.
        const Prazo prazo(60, QStringLiteral("A carga de um ficheiro com um valor que a sede não guarda (%1)").arg(QString::fromUtf8(nome)));
        const long long estagiados = conta("SELECT COUNT(*) FROM Tmp_Documento");
        corre({nome, {passo}, SoBase});
        // Refused before anything central moved (corre compares every central table): a value its
        // work column cannot hold before any row is staged, the work tables the good file's.
        const bool depois = depoisDaCopia.contains(QString::fromUtf8(nome));
        EXPECT_EQ(dados.TextoLog.contains(QStringLiteral("«Documento OK»")), depois);
        if (!depois) EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento"), estagiados);
        EXPECT_TRUE(dados.TextoLog.contains("«Ficheiro do posto recusado: A tabela ")) << qPrintable(dados.TextoLog.right(2000));
        // The message shows no byte it could not read.
        EXPECT_FALSE(presenter.texts("info").join(' ').contains(QChar(QChar::ReplacementCharacter)));
    }
}

// Rows the import does not copy into the central tables (a document open at the post, its line
// and its payment, a lot of the head office's own) are judged by their work columns alone: a file
// whose value only the central column would refuse stands in such a row (a word in a total, a
// quantity or an amount declared a text; observations declared binary that are not UTF-8; a lot's
// code declared a text longer than the central code) loads
// and imports, its own invoice posted, and none of those rows reaches the central tables. The same
// values in rows the import copies refuse the file (above).
TEST_P(ImportacaoHostil, ValuesInRowsTheImportDoesNotCopyAreJudgedByTheirWorkColumnsAlone) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    criaEntidadeCodigo(cn, "Entidade", "E1");
    // FT 90, open at the post, with its line 900 and its payment 90.
    const auto aberto = [](FicheiroPosto& f, const char* sql) {
        documento(f, 90, "FT", 90, "C1", {{"Facturado", 0}});
        f.pagamento(90, 90, "10");
        f.cn.execute(QLatin1String(sql));
    };
    struct NaoCopiada {
        const char* nome;
        const char* tabela;
        const char* coluna;
        const char* tipo;  // as the file declares the column
        std::function<void(FicheiroPosto&)> escreve;
    };
    const NaoCopiada casos[] = {
        {"um valor de um documento aberto num texto que é uma palavra", "Documento", "TotDoc", "TEXT",
         [=](FicheiroPosto& f) { aberto(f, "UPDATE Documento SET TotDoc = 'doze' WHERE IdDocumento = 90"); }},
        {"observações binárias que não são UTF-8 de um documento aberto", "Documento", "ObsDoc", "BLOB",
         [=](FicheiroPosto& f) { aberto(f, "UPDATE Documento SET ObsDoc = X'41FF42' WHERE IdDocumento = 90"); }},
        {"a quantidade da linha de um documento aberto num texto que é uma palavra", "LinhaDocumento", "QuantLinhaDoc", "TEXT",
         [=](FicheiroPosto& f) { aberto(f, "UPDATE LinhaDocumento SET QuantLinhaDoc = 'doze' WHERE IdLinhaDoc = 900"); }},
        {"o valor do pagamento de um documento aberto num texto que é uma palavra", "MovimentoContaB", "DebMovConta", "TEXT",
         [=](FicheiroPosto& f) { aberto(f, "UPDATE MovimentoContaB SET DebMovConta = 'doze' WHERE IdMovBanco = 90"); }},
        {"o código de um lote da sede maior que o código da sede", "ProdutoLote", "CodLote", "TEXT",
         [](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", 5}, {"IdProduto", 3}, {"CodLote", QString(40, QLatin1Char('L'))}}); }},
        // A customer or an entity the head office has: the import writes nothing of it.
        {"o nome de um cliente que a sede tem, maior que o nome da sede", "Cliente", "NomeEntidade", "VARCHAR(100)",
         [](FicheiroPosto& f) { f.insere("Cliente", {{"CodEntidade", "C1"}, {"NomeEntidade", QString(60, QLatin1Char('n'))}}); }},
        {"o nome de uma entidade que a sede tem, maior que o nome da sede", "Entidade", "NomeEntidade", "VARCHAR(100)",
         [](FicheiroPosto& f) { f.insere("Entidade", {{"CodEntidade", "E1"}, {"NomeEntidade", QString(60, QLatin1Char('n'))}}); }},
        // A closed document of a type the list does not import, and one the head office has already.
        {"uma palavra num valor de um documento fechado de um tipo que não se importa", "Documento", "TotDoc", "TEXT",
         [](FicheiroPosto& f) { documento(f, 91, "XX", 91, "C1", {{"TotDoc", "doze"}}); }},
        {"uma palavra num valor de um documento já importado", "Documento", "TotDoc", "TEXT",
         [](FicheiroPosto& f) { documento(f, 1, "FT", 1, "C1", {{"TotDoc", "doze"}}); }},
        // A character NUL inside a whole number of a line of a document open at the post.
        {"um NUL no armazém da linha de um documento aberto", "LinhaDocumento", "IdArmazemLinhaDoc", "INTEGER",
         [=](FicheiroPosto& f) { aberto(f, "UPDATE LinhaDocumento SET IdArmazemLinhaDoc = '1' || char(0) || '9' WHERE IdLinhaDoc = 900"); }},
        // A movement of no document an earlier file of the post brought.
        {"uma palavra no valor de um movimento livre já importado", "MovimentoContaB", "DebMovConta", "TEXT",
         [](FicheiroPosto& f) { livre(f, 60, 1, "doze"); }},
        // A lot made at the post of a product the head office lacks, which the import does not bring.
        {"o código de um lote do posto de um produto que a sede não tem, maior que o código da sede", "ProdutoLote", "CodLote", "TEXT",
         [](FicheiroPosto& f) { f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", 77}, {"CodLote", QString(40, QLatin1Char('L'))}}); }},
    };
    // Each file with an invoice of its own posted with its payment.
    std::vector<Passo> passos;
    for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
        const NaoCopiada& k = casos[i];
        FicheiroPosto::Opcoes o;
        o.tipos[k.tabela][k.coluna] = k.tipo;
        const auto escreve = k.escreve;
        passos.push_back(segundo(
            [escreve, i](FicheiroPosto& f) {
                documento(f, 3 + i, "FT", 3 + i, "C1");
                f.pagamento(153 + i, 3 + i, "5");
                escreve(f);
            },
            {}, o));
    }
    const long long n = static_cast<long long>(std::size(casos));
    const QByteArray conta1 = QByteArray::number(-13 - 10 * n);
    corre({"valores que só a sede recusaria em linhas que não se copiam", passos, {2, 1, 2 + n, 0, 4 + n, conta1.constData()},
           [&](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento WHERE TxtNumDocumento = 'FT 90'").toInt(), 0);
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdLinhaDocOld = 900").toInt(), 0);
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote").toInt(), 0);
               EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento WHERE TxtNumDocumento IN ('XX 91', 'FT 1')").toInt(), 1);
               EXPECT_EQ(cn.scalar("SELECT MAX(LENGTH(CAST(NomeEntidade AS text))) FROM Cliente").toInt() <= 50, true);
               EXPECT_EQ(cn.scalar("SELECT CAST(TotDoc AS text) FROM Documento WHERE TxtNumDocumento = 'FT 1'").toString(), "10.0000");
           }});
}

// What the run does not write of the rows it writes is judged by its work column alone: a
// payment's debit and credit (the posting writes the movement from the document and the payment's
// other columns), a document's second payment (the posting reads the first), a post's lot's
// quantity out (the insertion of the post's lots starts it at 0) and a column the run sets itself
// (a document's post code). The same file with a word in the payment's amount handed over, which
// the posting writes, is refused naming it.
TEST_P(ImportacaoHostil, ValuesOfRowsTheImportWritesThatItDoesNotWriteAreJudgedByTheirWorkColumnsAlone) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    cn.execute("INSERT INTO Produto (IdProduto, RefProduto, ExportProduto, ControlaStock, StockNegativo) VALUES (3, 'R00003', 0, 1, 1)");
    FicheiroPosto::Opcoes texto;
    for (const char* c : {"DebMovConta", "CreMovConta", "TotalMov"}) texto.tipos["MovimentoContaB"][c] = "TEXT";
    texto.tipos["ProdutoLote"]["QtOutLote"] = "TEXT";
    texto.tipos["Documento"]["CodPosto"] = "VARCHAR(100)";
    const auto ficheiro = [&](const char* entregue) {
        return segundo(
            [entregue](FicheiroPosto& f) {
                documento(f, 3, "FT", 3, "C1", {{"CodPosto", QString(80, QLatin1Char('p'))}});
                f.pagamento(53, 3, "10");
                f.pagamento(54, 3, "10");
                f.cn.execute("UPDATE MovimentoContaB SET DebMovConta = 'doze', CreMovConta = 'treze' WHERE IdMovBanco = 53");
                f.cn.execute("UPDATE MovimentoContaB SET DebMovConta = 'doze', TotalMov = 'doze' WHERE IdMovBanco = 54");
                f.cn.execute(QStringLiteral("UPDATE MovimentoContaB SET TotalMov = '%1' WHERE IdMovBanco = 53").arg(QLatin1String(entregue)));
                f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", 3}, {"CodLote", "L2"}, {"QtOutLote", "doze"}});
            },
            {}, texto);
    };
    Passo recusado = ficheiro("doze");
    recusado.recusa = {"tabela MovimentoContaB (IdMovBanco = 53)", "coluna TotalMov", "valor doze,", "não lê como número"};
    corre({"um valor entregue que não é número", {recusado}, SoBase});
    corre({"valores que o pagamento e o lote não escrevem", {ficheiro("10")}, {2, 0, 3, 0, 5, "-23"}, [](platform::Connection& cn) {
               // The lot went in, with nothing out; the document's post code is the run's.
               EXPECT_EQ(cn.scalar("SELECT CAST(QtOutLote AS text) FROM ProdutoLote WHERE CodLote = 'L2'").toString(), "0.0000");
               EXPECT_EQ(cn.scalar("SELECT CodPosto FROM Documento WHERE TxtNumDocumento = 'FT 3'").toString(), "P01");
           }});
}

// A file for each declared kind of a column that the staging carries, holding a value the central
// database takes as it stands: each loads and imports, and the value arrives as the file writes it
// (observations declared binary as their text, a total declared money, binary data or a text, a
// date-time written with blanks and its zone, a state declared a byte, a day written in digits:
// the central column keeps the day); a column of the post's own that no central table has holds
// any bytes.
TEST_P(ImportacaoHostil, ColumnsOfEveryKindTheStagingCarriesImportTheirValues) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    struct Tipo {
        const char* coluna;
        const char* tipo;
        const char* valor;          // SQL of the value
        const char* total = "10";   // the document's total, which the posting credits the account
        const char* tabela = "Documento";  // of the document's header, or of its line
    };
    const Tipo tipos[] = {{"ObsDoc", "BLOB", "CAST('ação' AS BLOB)"},
                          {"TotDoc", "MONEY", "'10'"},
                          {"DataEmiDocumento", "TIMESTAMP", "' 2026-03-02 10:15:00 +00:00 '"},
                          {"Facturado", "TINYINT", "1"},
                          {"DataEmiDocumento", "DATE", "20260302"},
                          {"TotDoc", "BLOB", "CAST('30.136' AS BLOB)", "30.136"},
                          {"TotDoc", "TEXT", "'30.136'", "30.136"},
                          {"AssinaturaPosto", "BLOB", "X'89504E470D0A1A0AFF00'"},
                          // A REAL's total is the number the post wrote, rounded once.
                          {"TotDoc", "REAL", "1234.5678", "1234.5678"},
                          // A day declared a date-time goes into the line's day kept as text in its form.
                          {"DtLimiteEncLinhaDoc", "DATETIME", "'2026-03-10 00:00:00'", "10", "LinhaDocumento"},
                          // A column the import compares, joins or computes as a number is staged as
                          // that number whatever the file declares.
                          {"IdArmazemLinhaDoc", "TEXT", "'1'", "10", "LinhaDocumento"},
                          {"IdArmazemLinhaDoc", "TEXT", "' 1 '", "10", "LinhaDocumento"},
                          {"IdArmazemLinhaDoc", "TEXT", "'1.0'", "10", "LinhaDocumento"},
                          {"IdArmazemLinhaDoc", "BLOB", "CAST('1' AS BLOB)", "10", "LinhaDocumento"},
                          {"IdDocumento", "BLOB", "CAST(IdDocumento AS BLOB)", "10", "LinhaDocumento"},
                          {"IdDocumento", "BLOB", "CAST(IdDocumento AS BLOB)"},
                          {"NumDocumento", "TEXT", "CAST(NumDocumento AS TEXT)"},
                          {"Facturado", "TEXT", "'1'"},
                          {"Facturado", "TEXT", "'1e0'"},
                          // A whole number it compares declared a fraction, and a type's code declared
                          // binary data, are staged as the number and the text they write.
                          {"IdDocumento", "NUMERIC(19,4)", "CAST(IdDocumento AS REAL)"},
                          {"CodTipoDoc", "BLOB", "CAST('FT ' AS BLOB)"},
                          // A total in exponent form is the number it writes.
                          {"TotDoc", "TEXT", "'3.0136e1'", "30.136"}};
    std::vector<Passo> passos;
    for (int i = 0; i < static_cast<int>(std::size(tipos)); ++i) {
        const Tipo t = tipos[i];
        FicheiroPosto::Opcoes o;
        o.tipos[QLatin1String(t.tabela)][t.coluna] = t.tipo;
        passos.push_back(segundo(
            [t, i](FicheiroPosto& f) {
                documento(f, 3 + i, "FT", 3 + i, "C1", {{"TotDoc", QLatin1String(t.total)}});
                f.pagamento(153 + i, 3 + i, "5");
                f.cn.execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE IdDocumento = %4").arg(t.tabela, t.coluna, t.valor).arg(3 + i));
            },
            {}, o));
    }
    // FT 2 with its payment and free movement 61, then an invoice of each file posted with its payment.
    const long long n = static_cast<long long>(std::size(tipos));
    platform::Money creditos;
    for (const Tipo& t : tipos) creditos = creditos + platform::Money::parse(QLatin1String(t.total));
    const QByteArray conta1 = (platform::Money::parse(QStringLiteral("-13")) - creditos).toText(4).toLatin1();
    corre({"um ficheiro de cada tipo", passos, {2, 0, 2 + n, 0, 4 + n, conta1.constData()}, [&](platform::Connection& cn) {
               const auto valor = [&](const char* coluna, int numero) {
                   return cn.scalar(QStringLiteral("SELECT CAST(%1 AS text) FROM Documento WHERE TxtNumDocumento = 'FT %2' AND Facturado = 1")
                                        .arg(QLatin1String(coluna))
                                        .arg(numero))
                       .toString();
               };
               EXPECT_EQ(valor("ObsDoc", 3), QStringLiteral("ação"));
               EXPECT_EQ(valor("TotDoc", 4), QStringLiteral("10.0000"));
               EXPECT_EQ(valor("DataEmiDocumento", 5), QStringLiteral("2026-03-02"));
               EXPECT_EQ(valor("DataEmiDocumento", 7), QStringLiteral("2026-03-02"));
               EXPECT_EQ(valor("TotDoc", 11), QStringLiteral("1234.5678"));
               EXPECT_EQ(cn.scalar("SELECT CAST(L.DtLimiteEncLinhaDoc AS text) FROM LinhaDocumento L INNER JOIN Documento D "
                                   "ON D.IdDocumento = L.IdDocumento WHERE D.TxtNumDocumento = 'FT 12'")
                             .toString(),
                         QStringLiteral("2026-03-10"));
               // A total in binary data or a text is the number it writes, and so is its customer's debt.
               for (int numero : {8, 9}) {
                   EXPECT_EQ(valor("TotDoc", numero), QStringLiteral("30.1360"));
                   EXPECT_EQ(cn.scalar(QStringLiteral("SELECT CAST(C.ValorDebCC - C.ValorCreCC AS text) FROM CCorrente AS C INNER JOIN Documento AS D "
                                                      "ON D.IdDocumento = C.IdDocumento WHERE D.TxtNumDocumento = 'FT %1'")
                                         .arg(numero))
                                 .toString(),
                             QStringLiteral("30.1360"));
               }
           }});
}

// A customer's name that begins with the byte order mark is loaded without it, as the copy takes
// it, and the log names the table, the row and the column; the file imports.
TEST_P(ImportacaoHostil, ATextBeginningWithTheByteOrderMarkLoadsWithoutItNamedInTheLog) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    corre({"um nome começado pela marca de ordem dos bytes",
           {segundo(
               [](FicheiroPosto& f) {
                   f.insere("Cliente", {{"CodEntidade", "C7"}});
                   f.cn.execute("UPDATE Cliente SET NomeEntidade = CAST(X'EFBBBF' AS TEXT) || 'Loja' WHERE CodEntidade = 'C7'");
               },
               {})},
           {3, 0, 2, 0, 4, "-13"},
           [this](platform::Connection& cn) {
               EXPECT_EQ(cn.scalar("SELECT CAST(NomeEntidade AS text) FROM Cliente WHERE CodEntidade = 'C7'").toString(), "Loja");
               EXPECT_TRUE(dados.TextoLog.contains("»A tabela Cliente (CodEntidade = C7) tem na coluna NomeEntidade um texto começado "
                                                   "pela marca de ordem dos bytes (U+FEFF), que a sede guarda sem ela.«\r\n"))
                   << qPrintable(dados.TextoLog);
           }});
}

// The staging's COPY of each table loses its connection with its COMMIT: in the first file once
// the server has committed the rows, before its answer arrives; in the second as the COMMIT goes
// out, before the server has it. Either way each work table holds the file's rows once, the copy
// asks the server whether the first went whole and copies the rows again only when it did not,
// and the files import as they do with nothing lost.
TEST_P(ImportacaoHostil, AStagingCopyLostWithItsCommitStagesItsRowsOnce) {
    struct Corte {
        platform::Connection* cn = nullptr;
        bool depois = true;  // once the server has committed; else before it has the COMMIT
        QString copia;       // the table of the COPY under way, until its COMMIT
        QString commit;      // the table of the COPY whose COMMIT went last, if the last went for one
        QStringList cortadas, enviadas;
        bool aTerminar = false;
    };
    static Corte corte;
    corte = Corte{&cn};
    platform::setStatementObserver([](const QString& sql) {
        if (corte.aTerminar) return;
        corte.enviadas << sql;
        static const QRegularExpression copia(QStringLiteral("^COPY (\\w+) .* FROM STDIN$"));
        if (const QRegularExpressionMatch m = copia.match(sql); m.hasMatch()) corte.copia = m.captured(1);
        if (sql != QLatin1String("COMMIT")) return;
        corte.commit = corte.copia;
        corte.copia.clear();
        if (corte.depois || corte.commit.isEmpty() || corte.cortadas.contains(corte.commit)) return;
        corte.cortadas << corte.commit;
        corte.aTerminar = true;
        corte.cn->scalar("SELECT COUNT(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                         "WHERE datname = current_database() AND application_name = 'velmora-copia'");
        corte.aTerminar = false;
    });
    platform::setCopyAnswerObserver([](platform::CopyConnection& c, const QString& sql) {
        if (!corte.depois || sql != QLatin1String("COMMIT") || corte.commit.isEmpty() || corte.cortadas.contains(corte.commit)) return;
        corte.cortadas << corte.commit;
        c.close();
        throw platform::Failure(platform::ErrDbConnection, QStringLiteral("A ligação caiu antes da resposta ao COMMIT."));
    });
    const struct Desliga {
        ~Desliga() {
            platform::setStatementObserver(nullptr);
            platform::setCopyAnswerObserver(nullptr);
        }
    } desliga;
    // Each work table of a file with rows: its rows once; its COPY made once when the first went
    // whole, twice when it did not.
    const auto confere = [&](const std::map<QString, long long>& linhas, int copias) {
        for (const auto& [tabela, n] : linhas) {
            SCOPED_TRACE(tabela.toStdString());
            EXPECT_EQ(conta("SELECT COUNT(*) FROM " + tabela), n);
            EXPECT_TRUE(corte.cortadas.contains(tabela)) << qPrintable(corte.cortadas.join(' '));
            EXPECT_EQ(corte.enviadas.filter(QRegularExpression("^COPY " + tabela + " .* FROM STDIN$")).size(), copias);
        }
        EXPECT_EQ(incoerencias(cn), QString());
    };
    corre({"as respostas perdidas depois de gravadas", {{"P01", base, {}}}, SoBase});
    confere({{"Tmp_Documento", 1}, {"Tmp_LinhaDocumento", 1}, {"Tmp_Cliente", 1}, {"Tmp_MovimentoContaB", 2}, {"Tmp_Sessao", 1},
             {"TMP_INFOEXPORT", 1}},
            1);
    corte = Corte{&cn, false};
    corre({"os COMMIT perdidos antes de chegarem", {segundo([](FicheiroPosto&) {}, {})}, {2, 0, 2, 0, 4, "-13"}});
    confere({{"Tmp_Documento", 1}, {"Tmp_LinhaDocumento", 1}, {"Tmp_Cliente", 1}, {"Tmp_MovimentoContaB", 2}, {"Tmp_Sessao", 1},
             {"TMP_INFOEXPORT", 1}},
            2);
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

// Documents and movements of a later file naming cash sessions the file does not carry: a
// post's session id names a central session only through the file's own session row (its
// register, sequence and start), so such rows come in without a session. The whole file imports,
// the money of each arrives, no row names another session, and the log names each session with
// its rows. An older post's file without a Sessao table comes in the same way.
TEST_P(ImportacaoHostil, RowsNamingSessionsTheFileLacksComeInWithoutASession) {
    corre({"primeiro ficheiro", {{"P01", base, {}}}, SoBase});
    const auto sessao = [this](int nSeq) { return conta("SELECT IdSessao FROM Sessao WHERE NSeqSessao = ?", {nSeq}); };
    const auto semSessao = [this](const char* onde) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 AND COALESCE(IdSessao, 0) = 0").arg(QLatin1String(onde)));
    };
    // FT 3 of session 3 (the first file's, not carried again) paid by 53 in it; free movement 62
    // of session 5 (no file's).
    const auto segundoFicheiro = segundo(
        [](FicheiroPosto& f) {
            documento(f, 3, "FT", 3, "C1", {{"IdSessao", 3}});
            f.pagamento(53, 3, "10");
            f.cn.execute("UPDATE MovimentoContaB SET IdSessao = 3 WHERE IdMovBanco = 53");
            f.insere("MovimentoContaB", {{"IdMovBanco", 62}, {"IdMovCC", 0}, {"IdMovConta", 1}, {"IdTipoMovInterno", 1},
                                         {"DebMovConta", "2"}, {"IdSessao", 5}});
        },
        {});
    corre({"sessões que o ficheiro não traz", {segundoFicheiro}, {2, 0, 3, 0, 6, "-21"}, [&](platform::Connection& cn) {
               EXPECT_GT(sessao(1), 0);
               // FT 3 posted with its payment, which arrived in the account: the rows are there.
               EXPECT_EQ(semSessao("Documento WHERE TxtNumDocumento = 'FT 3' AND Facturado = 1"), 1);
               EXPECT_EQ(cn.scalar("SELECT CAST(TotalMov AS text) FROM MovimentoContaB WHERE IdMovOld = 53").toString(),
                         QStringLiteral("10.0000"));
               EXPECT_EQ(semSessao("MovimentoContaB WHERE IdMovOld = 53"), 1);
               EXPECT_EQ(semSessao("MovimentoContaB WHERE IdMovOld = 62"), 1);
               EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdSessao > 0 AND IdSessao NOT IN (SELECT IdSessao FROM Sessao)"), 0);
               EXPECT_TRUE(dados.TextoLog.contains("«Sessão de caixa 3 do posto: não está no ficheiro; "
                                                   "2 documento(s) ou movimento(s) ficam sem sessão»"))
                   << qPrintable(dados.TextoLog);
               EXPECT_TRUE(dados.TextoLog.contains("«Sessão de caixa 5 do posto: não está no ficheiro; "
                                                   "1 documento(s) ou movimento(s) ficam sem sessão»"))
                   << qPrintable(dados.TextoLog);
               // The first file's session keeps only its own movements, and its totals are theirs.
               EXPECT_EQ(cn.scalar("SELECT CAST(DebitoSessao - CreditoSessao AS text) FROM Sessao WHERE IdSessao = ?", {sessao(1)})
                             .toString(),
                         cn.scalar("SELECT CAST(CAST(COALESCE(SUM(DebMovConta - CreMovConta), 0) AS NUMERIC(19,4)) AS text) FROM MovimentoContaB "
                                   "WHERE IdSessao = ?",
                                   {sessao(1)})
                             .toString());
           }});
    // An older post's file, without cash sessions, whose FT 4 and its payment name session 4.
    FicheiroPosto::Opcoes semSessoes;
    semSessoes.semTabelas << "Sessao";
    const Passo antigo = {"P01",
                          [](FicheiroPosto& f) {
                              documento(f, 4, "FT", 4, "C1", {{"IdSessao", 4}});
                              f.pagamento(54, 4, "10");
                              f.cn.execute("UPDATE MovimentoContaB SET IdSessao = 4 WHERE IdMovBanco = 54");
                          },
                          {},
                          true,
                          semSessoes};
    corre({"um ficheiro sem sessões", {antigo}, {2, 0, 4, 0, 7, "-31"}, [&](platform::Connection&) {
               EXPECT_EQ(semSessao("Documento WHERE TxtNumDocumento = 'FT 4' AND Facturado = 1"), 1);
               EXPECT_EQ(semSessao("MovimentoContaB WHERE IdMovOld = 54"), 1);
               EXPECT_TRUE(dados.TextoLog.contains("«Sessão de caixa 4 do posto: não está no ficheiro; ")) << qPrintable(dados.TextoLog);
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

// ---- A week's file of a shop with a fault in a few of its 40 documents

// One fault: the documents it spoils in the file, the outcome each of them shows while it waits,
// and what makes them postable (on the central database or in the file) before the same file is
// imported again.
struct Falta {
    const char* nome;
    // Spoils the file's rows; answers the post ids of the documents it touched.
    std::function<std::vector<int>(platform::Connection& f)> estraga;
    // What the outcome of each touched document that waits says; empty when none waits.
    QString motivo;
    std::function<void(platform::Connection& cn, platform::Connection& f)> repara = {};
    std::function<void(platform::Connection& cn)> confere = {};
    // The import code of each document that waits: 3 held open, the run ending with documents
    // to post; -1 of a type the head office lacks, not authorised, the run ending as usual.
    int codigo = 3;
    // A pattern the logs of the case's imports match: the line that names a document and what
    // it names.
    QString registo = {};
    // The company as the case has it, set before the first import.
    std::function<void(platform::Connection& cn)> empresa = {};
    // When the touched documents wait for different reasons: what each one's outcome says, in
    // the order estraga answers them (motivo then goes unused).
    QStringList motivos = {};
    // A company that never held the touched documents, whose central rows the last import's must
    // equal: it receives the last file alone, the file with the fault alone, or the file with the
    // fault and then the last one, with sedeLimpa (the head office's part of the mend) done before
    // its first import.
    enum class Limpa { Nenhuma, SoOUltimoFicheiro, SoOPrimeiroFicheiro, OsDoisFicheiros };
    Limpa limpa = Limpa::Nenhuma;
    std::function<void(platform::Connection& cn)> sedeLimpa = {};
    // The tables of the picture compared with that company's; empty: all of them.
    QStringList tabelasLimpa = {};
    // The accounts hold the movements of the last file: false when it no longer brings a payment
    // the head office kept aside and posted.
    bool contasDoFicheiro = true;
};

class FicheiroComFalta : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        presenter.infoAnswer = true;
        empresa.tipos = {"GT", "FT", "VD", "NC", "RC", "TR", "QB"};
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        // The list also names FX, a type the head office may lack.
        sede("DOC=GT\r\nDOC=FT\r\nDOC=VD\r\nDOC=NC\r\nDOC=RC\r\nDOC=TR\r\nDOC=QB\r\nDOC=FX\r\n", empresa.contribuinte);
        escrevePostoSintetico(dados.FicheiroPosto, empresa, semana(QStringLiteral("P01"), 5));
    }

    // A shop's week: 40 documents of a few lines, lots received at the shop with what their lines
    // take, three cash sessions.
    static PostoSintetico semana(const QString& posto, unsigned semente) { return semanaDeLoja(posto, semente, 40, 3); }

    // Opens the post's file on f.
    void ficheiro(platform::Connection& f) { f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + dados.FicheiroPosto); }

    // Loads and imports the file, keeping the file's lines as staged (all of them, before the run drops
    // those of documents already imported) and what it says of its sessions, for the sums.
    void importa() {
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, "P01") << qPrintable(dados.TextoLog);
        cn.execute("DROP TABLE IF EXISTS Ficheiro_LinhaDocumento");
        cn.execute("CREATE TABLE Ficheiro_LinhaDocumento AS SELECT * FROM Tmp_LinhaDocumento");
        guardaSessoesDoFicheiro(cn, "P01");
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
        EXPECT_EQ(presenter.count("erro"), 0) << qPrintable(presenter.texts("erro").join('\n'));
        registos += dados.TextoLog;
    }

    // Loads and imports the file with the run's own session ended by the server when the run's log
    // writes the line: the run stops there, saying the connection was lost.
    void importaCortada(const QString& linha) {
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, "P01") << qPrintable(dados.TextoLog);
        bool cortada = false;
        dados.Vista.EscreverLog = [&](const QString& l) {
            if (l != linha || cortada) return;
            cortada = true;
            cn.execute("SELECT pg_terminate_backend(?)", {dados.AdoImp.scalar("SELECT pg_backend_pid()")});
        };
        EXPECT_FALSE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
        dados.Vista.EscreverLog = nullptr;
        ASSERT_TRUE(cortada) << qPrintable(dados.TextoLog);
        registos += dados.TextoLog;
    }

    // The file's closed and annulled documents, but those listed, central and finished as at the
    // post; the central sums those of the file for what was posted.
    void confereFicheiro(const QList<int>& esperam, bool contas = true) {
        QStringList fora;
        for (int id : esperam) fora << QString::number(id);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento AS DT WHERE DT.Facturado IN (1, 2) "
                                       "AND DT.IdDocumento NOT IN (%1) AND NOT EXISTS (SELECT 1 FROM Documento AS D "
                                       "WHERE D.IdDocumentoOld = DT.IdDocumento AND D.CodPosto = 'P01' AND D.Facturado = DT.Facturado)")
                            .arg(fora.isEmpty() ? QStringLiteral("0") : fora.join(','))),
                  0)
            << qPrintable(dados.TextoLog);
        // The work was done: most of the week posted, stock, current accounts and cash moved.
        EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 20);
        EXPECT_GT(conta("SELECT COUNT(*) FROM Movimento"), 0);
        EXPECT_GT(conta("SELECT COUNT(*) FROM CCorrente"), 0);
        EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE CodPosto = 'P01'"), 0);
        EXPECT_EQ(incoerencias(cn), QString());
        EXPECT_EQ(stockDiferenteDoFicheiro(cn, "P01", "Ficheiro_LinhaDocumento"), QString());
        EXPECT_EQ(saldosDiferentesDoFicheiro(cn, "P01"), QString());
        if (contas) EXPECT_EQ(contasDiferentesDoFicheiro(cn, "P01"), QString());
        EXPECT_EQ(sessoesDesligadas(cn, "P01"), QString());
        EXPECT_EQ(lotesIncoerentes(cn), QString());
        EXPECT_EQ(lotesForaDoLugar(cn), QString());
    }

    // A company set up as this one, never holding the touched documents, that received the
    // files the case names: its central rows equal this one's.
    void confereComoLimpa(const Falta& falta, const QString& primeiro) {
        if (falta.limpa == Falta::Limpa::Nenhuma) return;
        SCOPED_TRACE("uma empresa que nunca reteve os documentos");
        ScratchDb limpa(Motor::PostgreSQL);
        platform::Connection cl;
        cl.open(limpa.connectString());
        gravaEmpresaQuePosta(cl, empresa);
        if (falta.empresa) falta.empresa(cl);
        if (falta.sedeLimpa) falta.sedeLimpa(cl);
        struct Repor {
            QString ligacao = Globais::LigacaoEmpresa;
            ~Repor() { Globais::LigacaoEmpresa = ligacao; }
        } repor;
        Globais::LigacaoEmpresa = limpa.connectString();
        QStringList ficheiros{falta.limpa == Falta::Limpa::SoOPrimeiroFicheiro ? primeiro : dados.FicheiroPosto};
        if (falta.limpa == Falta::Limpa::OsDoisFicheiros) ficheiros.prepend(primeiro);
        for (const QString& ficheiro : ficheiros) {
            exchange::DadosImp d;
            d.FicheiroPosto = ficheiro;
            d.CarregarFicheiroPosto();
            ASSERT_TRUE(d.ImportarDados()) << qPrintable(d.TextoLog);
        }
        Globais::LigacaoEmpresa = repor.ligacao;
        const auto tabelas = [&](std::map<QString, QStringList> r) {
            if (!falta.tabelasLimpa.isEmpty()) std::erase_if(r, [&](const auto& t) { return !falta.tabelasLimpa.contains(t.first); });
            return r;
        };
        EXPECT_EQ(diferencasRetrato(tabelas(retratoImportacao(cl)), tabelas(retratoImportacao(cn))), QString());
    }

    // The logs of the case's imports hold the case's line.
    void confereRegisto(const Falta& falta) {
        if (!falta.registo.isEmpty())
            EXPECT_TRUE(QRegularExpression(falta.registo).match(registos).hasMatch()) << qPrintable(registos);
    }

    void corre(const Falta& falta) {
        if (falta.empresa) {
            falta.empresa(cn);
            armazensDaEmpresa();
        }
        std::vector<int> tocados;
        {
            platform::Connection f;
            ficheiro(f);
            tocados = falta.estraga(f);
        }
        ASSERT_FALSE(tocados.empty());
        for (int id : tocados) ASSERT_NE(id, 0) << "o ficheiro não tem o documento que a falta estraga";
        // The file with the fault, as the post first sent it.
        const QString primeiro = db->folder() + QStringLiteral("/Primeiro.mdb");
        ASSERT_TRUE(QFile::copy(dados.FicheiroPosto, primeiro));
        QList<int> esperam;
        if (!falta.motivo.isEmpty() || !falta.motivos.isEmpty()) esperam = QList<int>(tocados.begin(), tocados.end());
        if (!falta.motivos.isEmpty()) ASSERT_EQ(falta.motivos.size(), esperam.size());

        {
            SCOPED_TRACE("o ficheiro com a falta");
            importa();
            if (HasFatalFailure()) return;
            for (qsizetype k = 0; k < esperam.size(); ++k) {
                const int id = esperam[k];
                SCOPED_TRACE(id);
                const QString motivo = cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {id}).toString();
                EXPECT_TRUE(motivo.contains(falta.motivos.isEmpty() ? falta.motivo : falta.motivos[k])) << qPrintable(motivo);
                EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {id}), falta.codigo);
                EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("«Falha ao actualizar:") + motivo) ||
                            dados.TextoLog.contains(QStringLiteral("«Não importado, o tipo de documento")))
                    << qPrintable(dados.TextoLog);
                // Open, or not central at all (a type the head office lacks): nothing of it posted.
                EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado <> 0",
                                {id}),
                          0);
                EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
                                "WHERE D.IdDocumentoOld = ? AND D.CodPosto = 'P01'",
                                {id}),
                          0);
                EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento D INNER JOIN Movimento M ON M.IdDocQtMov = D.IdDocumento "
                                "WHERE D.IdDocumentoOld = ? AND D.CodPosto = 'P01'",
                                {id}),
                          0);
                EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN Tmp_MovimentoContaB F ON F.IdMovBanco = M.IdMovOld "
                                "WHERE F.IdMovCC = ?",
                                {id}),
                          0);
            }
            if (!esperam.isEmpty() && falta.codigo == 3) {
                EXPECT_TRUE(presenter.texts("msgbox").last().startsWith(
                    QStringLiteral("IMPORTAÇÃO TERMINADA COM %1 DOCUMENTO(S) POR LANÇAR").arg(esperam.size())))
                    << qPrintable(presenter.texts("msgbox").join('\n'));
            } else {
                // Nothing to post left: the run ends as a plain one, without a failure's box.
                EXPECT_EQ(presenter.texts("msgbox"), QStringList{QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS")})
                    << qPrintable(dados.TextoLog);
            }
            if (falta.codigo == -1) {
                // Counted once, at the end, and not among the documents to post.
                EXPECT_EQ(dados.TextoLog.count(
                              QStringLiteral("«Atenção: %1 Documento(s) fechados de tipos que a sede não tem não foram importados»")
                                  .arg(esperam.size())),
                          1)
                    << qPrintable(dados.TextoLog);
                EXPECT_FALSE(dados.TextoLog.contains(QStringLiteral("por lançar »"))) << qPrintable(dados.TextoLog);
            }
            confereFicheiro(esperam);
        }
        if (!falta.repara) {
            confereRegisto(falta);
            if (falta.confere) falta.confere(cn);
            confereComoLimpa(falta, primeiro);
            return;
        }
        {
            SCOPED_TRACE("a mesma importação, o que faltava já existe");
            {
                platform::Connection f;
                ficheiro(f);
                falta.repara(cn, f);
            }
            importa();
            if (HasFatalFailure()) return;
            for (int id : esperam) {
                SCOPED_TRACE(id);
                const int facturado = conta("SELECT Facturado FROM Tmp_Documento WHERE IdDocumento = ?", {id});
                EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {id}), facturado);
                EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {id}), facturado == 1 ? 2 : 5);
            }
            EXPECT_EQ(presenter.texts("msgbox").last(), QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS"))
                << qPrintable(dados.TextoLog);
            confereFicheiro({}, falta.contasDoFicheiro);
            confereRegisto(falta);
            if (falta.confere) falta.confere(cn);
            confereComoLimpa(falta, primeiro);
        }
    }

    EmpresaSintetica empresa;
    // The logs of the imports made so far.
    QString registos;
};
VELMORA_PG_TEST(FicheiroComFalta);

// The post id of the file's last document of the type (any type: nullptr) in the state (1
// closed, 2 annulled) with lines; 0 when there is none. The last, so that no document of the
// week is made from it or returns its goods.
int documentoDoFicheiro(platform::Connection& f, const char* tipo, int facturado = 1) {
    const QString doTipo = tipo ? QStringLiteral("D.CodTipoDoc = '%1' AND ").arg(QLatin1String(tipo)) : QString();
    return f.scalar(QStringLiteral("SELECT MAX(D.IdDocumento) FROM Documento D WHERE %1D.Facturado = ? "
                                   "AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento)")
                        .arg(doTipo),
                    {facturado})
        .toInt();
}

// Sets a column of the first line of the document.
void primeiraLinha(platform::Connection& f, int documento, const char* coluna, const QVariant& valor) {
    f.execute(QStringLiteral("UPDATE LinhaDocumento SET %1 = ? WHERE IdLinhaDoc = (SELECT MIN(IdLinhaDoc) FROM LinhaDocumento "
                             "WHERE IdDocumento = ?)")
                  .arg(QLatin1String(coluna)),
              {valor, documento});
}

// The last closed document of the type with a product line that carries no lot, and that line
// (the first such), as {document, line}; {0, 0} when there is none.
std::pair<int, int> linhaSemLote(platform::Connection& f, const char* tipo) {
    const QString semLote = QStringLiteral("L.IdProduto > 0 AND COALESCE(L.IdLote, 0) = 0");
    const int d = f.scalar(QStringLiteral("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = ? AND D.Facturado = 1 "
                                          "AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND %1)")
                               .arg(semLote),
                           {QLatin1String(tipo)})
                      .toInt();
    const int l =
        f.scalar(QStringLiteral("SELECT MIN(L.IdLinhaDoc) FROM LinhaDocumento L WHERE L.IdDocumento = ? AND %1").arg(semLote), {d}).toInt();
    return {d, l};
}

// Each posted document of the types (a list of SQL texts) with product lines moved its stock by
// its type's destination kind: its header and its ledger rows are of that kind. Answers how many
// posted documents of the types have product lines.
int confereTipoDestino(platform::Connection& cn, const char* tipos) {
    const QString deles = QStringLiteral(
                              "FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.CodPosto = 'P01' "
                              "AND D.Facturado = 1 AND T.CodTipoDoc IN (%1) AND EXISTS (SELECT 1 FROM LinhaDocumento L "
                              "WHERE L.IdDocumento = D.IdDocumento AND L.IdProduto > 0)")
                              .arg(QLatin1String(tipos));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(D.TxtNumDocumento, ', ') ") + deles +
                        QStringLiteral(" AND (D.TipoDestDocumento IS DISTINCT FROM T.DestTipoDoc OR NOT EXISTS "
                                       "(SELECT 1 FROM Movimento M WHERE M.IdDocQtMov = D.IdDocumento AND M.TipoEntMov = T.DestTipoDoc))"))
                  .toString(),
              QString());
    return cn.scalar(QStringLiteral("SELECT COUNT(*) ") + deles).toInt();
}

void criaProduto999(platform::Connection& cn) { criaProdutoComId(cn, 999, QStringLiteral("R00999")); }

void criaArmazem999(platform::Connection& cn) { criaArmazemComId(cn, 999, QStringLiteral("A999")); }

void criaMoeda999(platform::Connection& cn) { criaMoedaComId(cn, 999); }

// A lot made at the post (LP01-9) of the product the last invoice's first line sells, received
// with what its two lines take: that line, and before it the first line of the last breakage
// before the invoice, which takes it in the warehouse armazem (a warehouse of the head office
// other than the invoice's when 0). Nothing of the week is made from either document or returns
// their goods. Answers the breakage.
int loteNumaQuebraENumaFactura(platform::Connection& f, int armazem) {
    const int ft = documentoDoFicheiro(f, "FT");
    const int qb = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'QB' AND D.Facturado = 1 "
                            "AND D.IdDocumento < ? AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento)",
                            {ft})
                       .toInt();
    if (ft == 0 || qb == 0) return 0;
    const auto venda = f.selectOne("SELECT IdLinhaDoc, IdProduto, IdArmazemLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = "
                                   "(SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?)",
                                   {ft});
    const int quebra = f.scalar("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?", {qb}).toInt();
    const int produto = venda->value(1).toInt();
    if (armazem == 0) armazem = venda->value(2).toInt() == 1 ? 2 : 1;
    f.execute("UPDATE LinhaDocumento SET IdProduto = ?, IdArmazemLinhaDoc = ?, IdLote = -9 WHERE IdLinhaDoc = ?", {produto, armazem, quebra});
    f.execute("UPDATE LinhaDocumento SET IdLote = -9 WHERE IdLinhaDoc = ?", {venda->value(0)});
    f.execute("INSERT INTO ProdutoLote (IdLote, IdProduto, CodLote, QtInLote, QtOutLote, QtDevLote, CloseLote) "
              "SELECT -9, ?, 'LP01-9', SUM(QuantLinhaDoc), 0, 0, 0 FROM LinhaDocumento WHERE IdLote = -9",
              {produto});
    return qb;
}

// The posted transfers of the post with product lines, each with an entry of its goods in the
// warehouse its header names (and none without); -1 when one lacks it.
long long transferenciasParaOArmazem(platform::Connection& cn) {
    const QString transferencias = QStringLiteral(
        "FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.CodPosto = 'P01' AND D.Facturado = 1 "
        "AND T.CodTipoDoc = 'TR' AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND L.IdProduto > 0)");
    const QString semEntrada = cn.scalar(QStringLiteral("SELECT string_agg(D.TxtNumDocumento, ', ') ") + transferencias +
                                         QStringLiteral(" AND (D.TipoDestDocumento <> 3 OR NOT EXISTS (SELECT 1 FROM Movimento M "
                                                        "WHERE M.IdDocQtMov = D.IdDocumento AND M.IdArmazemMov = D.IdEntidade "
                                                        "AND M.QtInMov > 0))"))
                                     .toString();
    EXPECT_EQ(semEntrada, QString());
    return semEntrada.isEmpty() ? cn.scalar(QStringLiteral("SELECT COUNT(*) ") + transferencias).toLongLong() : -1;
}

// The central lot openings (the ledger row of no line) in a warehouse where the lot's posted
// lines are: the lot's sales post there.
long long aberturasComAsLinhas(platform::Connection& cn) {
    return cn.scalar("SELECT COUNT(*) FROM MovimentoLote AS A WHERE A.IdLinhaDoc = 0 AND A.OpMovLT = 7 AND A.QtMovLT > 0 "
                     "AND EXISTS (SELECT 1 FROM MovimentoLote AS M WHERE M.IdLote = A.IdLote AND M.IdLinhaDoc > 0 "
                     "AND M.IdArmazem = A.IdArmazem)")
        .toLongLong();
}

// The posted documents of the post of the type whose file header names the code, of the
// destination kind (0 internal entity, 1 customer, 2 supplier) and of the row of that kind with that code:
// their stock went out to that row and, for a type that posts to current accounts, their entry is
// that row's.
int postadosPara(platform::Connection& cn, const char* tipo, const char* codigo, int tipoDestino) {
    const QString tabela = tipoDestino == 1   ? QStringLiteral("Cliente")
                           : tipoDestino == 2 ? QStringLiteral("Fornecedor")
                                              : QStringLiteral("Entidade");
    return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                    "INNER JOIN Tmp_Documento F ON F.IdDocumento = D.IdDocumentoOld AND F.CodTipoDoc = T.CodTipoDoc "
                                    "INNER JOIN %1 X ON X.IdEntidade = D.IdEntidade AND X.CodEntidade = F.CodEntidade "
                                    "WHERE D.CodPosto = 'P01' AND D.Facturado = 1 AND T.CodTipoDoc = ? AND F.CodEntidade = ? "
                                    "AND D.TipoDestDocumento = ? AND EXISTS (SELECT 1 FROM Movimento M WHERE M.IdDocQtMov = D.IdDocumento "
                                    "AND M.TipoEntMov = D.TipoDestDocumento AND M.IdEntidade = D.IdEntidade) "
                                    "AND (COALESCE(T.TipoCCDoc, 0) = 0 OR EXISTS (SELECT 1 FROM CCorrente C WHERE C.IdDocumento = "
                                    "D.IdDocumento AND C.IdEntidade = D.IdEntidade AND C.TipoEntidadeCC = D.TipoDestDocumento))")
                         .arg(tabela),
                     {QLatin1String(tipo), QLatin1String(codigo), tipoDestino})
        .toInt();
}

// Gives the file's last document of the type with lines the header's kind and code; answers it.
int cabecalho(platform::Connection& f, const char* tipo, int tipoDestino, const char* codigo) {
    const int d = documentoDoFicheiro(f, tipo);
    f.execute("UPDATE Documento SET TipoDestDocumento = ?, CodEntidade = ? WHERE IdDocumento = ?",
              {tipoDestino, QLatin1String(codigo), d});
    return d;
}

const Falta Faltas[] = {
    {"uma linha de um produto que a sede não tem",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "FT");
         primeiraLinha(f, d, "IdProduto", 999);
         return std::vector<int>{d};
     },
     "indica o produto 999, que não existe na sede", [](platform::Connection& cn, platform::Connection&) { criaProduto999(cn); },
     [](platform::Connection& cn) {
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ArmProd WHERE IdProduto = 999").toInt(), 1);
     },
     3,
     QStringLiteral("«Falha ao actualizar:A linha \\d+ indica o produto 999, que não existe na sede»")},
    {"uma linha de um lote que nem a sede nem o ficheiro têm",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "VD");
         primeiraLinha(f, d, "IdLote", -77);
         return std::vector<int>{d};
     },
     "indica o lote -77, que não existe na sede",
     // The post's next file brings the lot, received with what the line takes.
     [](platform::Connection&, platform::Connection& f) {
         f.execute("INSERT INTO ProdutoLote (IdLote, IdProduto, CodLote, QtInLote, QtOutLote, QtDevLote, CloseLote) "
                   "SELECT -77, IdProduto, 'LP01-77', QuantLinhaDoc, 0, 0, 0 FROM LinhaDocumento WHERE IdLote = -77");
     },
     [](platform::Connection& cn) {
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote P INNER JOIN LinhaDocumento L ON L.IdLote = P.IdLote "
                             "WHERE P.CodLote = 'LP01-77'")
                       .toInt(),
                   1);
     }},
    {"um documento numa moeda que a sede não tem",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "FT");
         f.execute("UPDATE Documento SET IdMoedaDocumento = 999 WHERE IdDocumento = ?", {d});
         return std::vector<int>{d};
     },
     "O documento indica a moeda 999, que não existe na sede",
     [](platform::Connection& cn, platform::Connection&) { criaMoeda999(cn); }},
    {"uma linha num armazém que a sede não tem",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "GT");
         primeiraLinha(f, d, "IdArmazemLinhaDoc", 999);
         return std::vector<int>{d};
     },
     "indica o armazém 999, que não existe na sede", [](platform::Connection& cn, platform::Connection&) { criaArmazem999(cn); }},
    // The type says it is a transfer, whatever the header's destination kind.
    {"uma transferência para um armazém que a sede não tem, sem o tipo de destino",
     [](platform::Connection& f) {
         // A closed one without a destination kind waits; an annulled one (when the week has
         // one) of kind 0 moves nothing, and is annulled.
         const int d = documentoDoFicheiro(f, "TR");
         const int e = documentoDoFicheiro(f, "TR", 2);
         f.execute("UPDATE Documento SET IdEntidade = 999, TipoDestDocumento = NULL WHERE IdDocumento = ?", {d});
         if (e != 0) f.execute("UPDATE Documento SET IdEntidade = 999, TipoDestDocumento = 0 WHERE IdDocumento = ?", {e});
         return std::vector<int>{d};
     },
     "O documento indica o armazém de destino 999, que não existe na sede",
     [](platform::Connection& cn, platform::Connection&) { criaArmazem999(cn); },
     [](platform::Connection& cn) {
         EXPECT_GT(cn.scalar("SELECT COUNT(*) FROM ArmProd WHERE IdArmazem = 999 AND QtStockProduto > 0").toInt(), 0);
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Tmp_Documento DT INNER JOIN Documento D ON D.IdDocumentoOld = DT.IdDocumento "
                             "AND D.CodPosto = 'P01' WHERE DT.Facturado = 2 AND DT.IdEntidade = 999 AND D.Facturado <> 2")
                       .toInt(),
                   0);
     }},
    // A credit note without a customer would credit nobody; a cash sale without one posts.
    {"uma nota de crédito sem cliente",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "NC");
         const int vd = documentoDoFicheiro(f, "VD");
         for (int id : {d, vd}) f.execute("UPDATE Documento SET CodEntidade = NULL, IdEntidade = 0 WHERE IdDocumento = ?", {id});
         f.execute("CREATE TABLE VendaSemCliente AS SELECT ? AS Id", {vd});
         return std::vector<int>{d};
     },
     "DOCUMENTO SEM CLIENTE: O TIPO NC LANÇA EM CONTA CORRENTE DE CLIENTES",
     // The post's next file names its customer.
     [](platform::Connection&, platform::Connection& f) {
         f.execute("UPDATE Documento SET CodEntidade = 'C00001' WHERE CodEntidade IS NULL AND CodTipoDoc = 'NC'");
     },
     [](platform::Connection& cn) {
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                             "WHERE T.CodTipoDoc = 'VD' AND COALESCE(D.IdEntidade, 0) = 0 AND D.Facturado = 1")
                       .toInt(),
                   1);
     }},
    // Trailing blanks in a type code are no other type; a type the head office lacks is listed.
    {"um tipo de documento com um branco no fim",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "FT");
         f.execute("UPDATE Documento SET CodTipoDoc = 'FT ' WHERE IdDocumento = ?", {d});
         return std::vector<int>{d};
     },
     {}},
    {"um tipo de documento que a sede não tem",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "FT");
         f.execute("UPDATE Documento SET CodTipoDoc = 'FX' WHERE IdDocumento = ?", {d});
         return std::vector<int>{d};
     },
     "TIPO DE DOCUMENTO FX NÃO EXISTE NA SEDE",
     // The head office makes the type, an invoice as FT is.
     [](platform::Connection& cn, platform::Connection&) {
         LinhaTipoDocumento(8, "FX").grava(cn);
         gravaOpcoesTiposPosto(cn);
     },
     {},
     -1},
    // Annulled, it moves nothing: annulled here too, the log saying what it names.
    {.nome = "um documento anulado de um produto que a sede não tem",
     .estraga =
         [](platform::Connection& f) {
             const int d = documentoDoFicheiro(f, nullptr, 2);
             primeiraLinha(f, d, "IdProduto", 999);
             return std::vector<int>{d};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT string_agg(CAST(D.Facturado AS text) || ':' || CAST(DT.ImportDoc AS text), ',') "
                                 "FROM Documento D INNER JOIN Tmp_Documento DT ON DT.IdDocumento = D.IdDocumentoOld "
                                 "WHERE D.CodPosto = 'P01' AND DT.IdDocumento IN (SELECT IdDocumento FROM Ficheiro_LinhaDocumento "
                                 "WHERE IdProduto = 999)")
                           .toString(),
                       "2:5");
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Movimento WHERE IdProduto = 999").toInt(), 0);
         },
     .registo = QStringLiteral("\n»Documento [^\r\n]+ anulado: A linha \\d+ indica o produto 999, que não existe na sede«\r\n")},
    // Named as the file has it, blank and all.
    {"um cliente com um branco no início",
     [](platform::Connection& f) {
         const int d = documentoDoFicheiro(f, "FT");
         f.execute("UPDATE Documento SET CodEntidade = ' C00002' WHERE IdDocumento = ?", {d});
         return std::vector<int>{d};
     },
     "CLIENTE \" C00002\" NÃO EXISTE NA SEDE NEM NO FICHEIRO",
     [](platform::Connection&, platform::Connection& f) {
         f.execute("INSERT INTO Cliente (CodEntidade, NomeEntidade, ExportEntidade) VALUES (' C00002', 'Outro', 0)");
     }},
    // A lot code with a trailing blank is the lot without it, in the next file too.
    {"um lote com um branco no fim",
     [](platform::Connection& f) {
         f.execute("UPDATE ProdutoLote SET CodLote = CodLote || ' ' WHERE IdLote = -1");
         return std::vector<int>{-1};
     },
     {},
     [](platform::Connection&, platform::Connection& f) { f.execute("UPDATE ProdutoLote SET CodLote = RTRIM(CodLote)"); },
     [](platform::Connection& cn) {
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote WHERE RTRIM(CAST(CodLote AS text)) = 'LP01-1'").toInt(), 1);
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = 'LP01-1'").toInt(), 1);
     }},
    // Held for a product the head office lacks, then annulled at the post: the next import
    // annuls it, and what the first kept aside for its posting goes.
    {.nome = "uma factura retida por um produto que a sede não tem, anulada depois no posto",
     .estraga =
         [](platform::Connection& f) {
             const int d = documentoDoFicheiro(f, "FT");
             primeiraLinha(f, d, "IdProduto", 999);
             return std::vector<int>{d};
         },
     .motivo = "indica o produto 999, que não existe na sede",
     .repara =
         [](platform::Connection& cn, platform::Connection& f) {
             // Its payment was kept aside for its posting.
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM SacoTes").toInt(), 1);
             f.execute("UPDATE Documento SET Facturado = 2 WHERE IdDocumento IN (SELECT IdDocumento FROM LinhaDocumento "
                       "WHERE IdProduto = 999)");
         },
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM SacoTes").toInt(), 0);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Movimento WHERE IdProduto = 999").toInt(), 0);
         },
     .registo = QStringLiteral("\n»Documento [^\r\n]+ anulado: A linha \\d+ indica o produto 999, que não existe na sede«\r\n")},
    // A delivery note and a breakage whose headers say warehouse, and a transfer whose header
    // says customer (naming none by code): each moves its stock by its type's kind.
    {.nome = "uma guia, uma quebra e uma transferência com outro tipo de destino no cabeçalho",
     .estraga =
         [](platform::Connection& f) {
             const int g = documentoDoFicheiro(f, "GT");
             const int q = documentoDoFicheiro(f, "QB");
             const int t = documentoDoFicheiro(f, "TR");
             f.execute("UPDATE Documento SET TipoDestDocumento = 3 WHERE IdDocumento IN (?, ?)", {g, q});
             f.execute("UPDATE Documento SET TipoDestDocumento = 1 WHERE IdDocumento = ?", {t});
             return std::vector<int>{g, q, t};
         },
     .motivo = {},
     .confere = [](platform::Connection& cn) { EXPECT_GT(confereTipoDestino(cn, "'GT', 'QB', 'TR'"), 2); }},
    // A transfer whose header names a customer by code cannot go to a warehouse: it waits, naming
    // both kinds, until a file of the post sets its header right.
    {.nome = "uma transferência cujo cabeçalho indica um cliente",
     .estraga =
         [](platform::Connection& f) {
             const int t = documentoDoFicheiro(f, "TR");
             f.execute("UPDATE Documento SET TipoDestDocumento = 1, CodEntidade = 'C00001' WHERE IdDocumento = ?", {t});
             return std::vector<int>{t};
         },
     .motivo = "DOCUMENTO DE CLIENTE C00001: O TIPO TR É DE ARMAZÉNS",
     .repara =
         [](platform::Connection&, platform::Connection& f) {
             f.execute("UPDATE Documento SET TipoDestDocumento = 3, CodEntidade = NULL WHERE CodEntidade = 'C00001' AND CodTipoDoc = 'TR'");
         },
     .confere = [](platform::Connection& cn) { EXPECT_GT(confereTipoDestino(cn, "'TR'"), 0); }},
    // A product line naming no warehouse, in a company that keeps stock per warehouse: posted,
    // it moves the product's card alone, and the log names it.
    {.nome = "linhas sem armazém",
     .estraga =
         [](platform::Connection& f) {
             const auto [v, lv] = linhaSemLote(f, "VD");
             const auto [g, lg] = linhaSemLote(f, "GT");
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = NULL WHERE IdLinhaDoc = ?", {lv});
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 0 WHERE IdLinhaDoc = ?", {lg});
             return std::vector<int>{v, g};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             // Both posted: each line's ledger row names no warehouse and no warehouse card holds it.
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                 "INNER JOIN Movimento M ON M.IdLinDocQtMov = L.IdLinhaDoc WHERE D.Facturado = 1 "
                                 "AND COALESCE(L.IdArmazemLinhaDoc, 0) = 0 AND COALESCE(M.IdArmazemMov, 0) = 0 "
                                 "AND M.QtInMov + M.QtOutMov <> 0 AND L.IdProduto > 0")
                           .toInt(),
                       2);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ArmProd WHERE COALESCE(IdArmazem, 0) = 0").toInt(), 0);
         },
     .registo = QStringLiteral("»Documento [^\r\n]+: A linha \\d+ não indica o armazém: move só a ficha do produto«")},
    // A line of a product id below 1 is no product line: posted, it moves nothing, and the log
    // names it.
    {.nome = "uma linha de um produto de identificador negativo",
     .estraga =
         [](platform::Connection& f) {
             const auto [d, l] = linhaSemLote(f, "FT");
             f.execute("UPDATE LinhaDocumento SET IdProduto = -5 WHERE IdLinhaDoc = ?", {l});
             return std::vector<int>{d};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento D INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento "
                                 "WHERE L.IdProduto = -5 AND D.Facturado = 1")
                           .toInt(),
                       1);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Movimento WHERE IdProduto = -5").toInt(), 0);
         },
     .registo = QStringLiteral("»Documento [^\r\n]+: A linha \\d+ indica o produto -5, abaixo de 1: não é uma linha de produto«")},
    // A company that keeps no stock per warehouse (and so makes no transfers) needs no line
    // warehouse, nor one it has.
    {.nome = "uma empresa sem stock por armazém, linhas sem armazém ou de um armazém que não tem",
     .estraga =
         [](platform::Connection& f) {
             f.execute("DELETE FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM Documento WHERE CodTipoDoc = 'TR')");
             f.execute("DELETE FROM Documento WHERE CodTipoDoc = 'TR'");
             const auto [v, lv] = linhaSemLote(f, "VD");
             const auto [g, lg] = linhaSemLote(f, "GT");
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = NULL WHERE IdLinhaDoc = ?", {lv});
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 999 WHERE IdLinhaDoc = ?", {lg});
             return std::vector<int>{v, g};
         },
     .motivo = {},
     .confere = [](platform::Connection& cn) { EXPECT_GT(confereTipoDestino(cn, "'VD', 'GT'"), 1); },
     .empresa = [](platform::Connection& cn) { cn.execute("UPDATE ConfigBase SET TemArmazens = 0"); }},
    // Blanks at the start of a type code and its letter case: the type.
    {.nome = "um tipo de documento com um branco no início, em minúsculas",
     .estraga =
         [](platform::Connection& f) {
             const int d = documentoDoFicheiro(f, "FT");
             f.execute("UPDATE Documento SET CodTipoDoc = ' ft' WHERE IdDocumento = ?", {d});
             return std::vector<int>{d};
         },
     .motivo = {}},
    // A code the head office lacks, named as the file has it, blanks and all.
    {.nome = "um tipo de documento que a sede não tem, com brancos nas pontas",
     .estraga =
         [](platform::Connection& f) {
             const int d = documentoDoFicheiro(f, "FT");
             f.execute("UPDATE Documento SET CodTipoDoc = ' FY ' WHERE IdDocumento = ?", {d});
             return std::vector<int>{d};
         },
     .motivo = "TIPO DE DOCUMENTO \" FY\" NÃO EXISTE NA SEDE",
     .codigo = -1},
    // A transfer type of the internal kind: the headers of its documents name the destination
    // warehouse, one by its code too. Both post as transfers into that warehouse.
    {.nome = "transferências de um tipo de entidades internas cujo cabeçalho indica o armazém, com e sem código",
     .estraga =
         [](platform::Connection& f) {
             const int t = documentoDoFicheiro(f, "TR");
             const int u = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'TR' AND D.Facturado = 1 "
                                    "AND D.IdDocumento < ? AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento)",
                                    {t})
                              .toInt();
             f.execute("UPDATE Documento SET CodEntidade = 'A' || CAST(IdEntidade AS text) WHERE IdDocumento = ?", {t});
             return std::vector<int>{t, u};
         },
     .motivo = {},
     .confere = [](platform::Connection& cn) { EXPECT_GT(transferenciasParaOArmazem(cn), 1); },
     .empresa = [](platform::Connection& cn) { cn.execute("UPDATE TipoDocumento SET DestTipoDoc = 0 WHERE CodTipoDoc = 'TR'"); }},
    // Headers of kinds a customer's type keeps: delivery notes to a work and to a production order
    // go to the stock posting as exits to them, and have its answer (here, a company that posts
    // no exit to a work and keeps no production), not the import's hold for their kind.
    {.nome = "guias a uma obra e a uma ordem de produção",
     .estraga =
         [](platform::Connection& f) {
             // Two notes no invoice of the week is made from.
             const QString notas = QStringLiteral(
                 "SELECT D.IdDocumento FROM Documento D WHERE D.CodTipoDoc = 'GT' AND D.Facturado = 1 AND EXISTS (SELECT 1 FROM "
                 "LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) AND NOT EXISTS (SELECT 1 FROM LinhaDocumento L "
                 "WHERE L.IdDocOrigem = D.IdDocumento) ORDER BY D.IdDocumento DESC LIMIT 2");
             const std::vector<platform::Record> duas = f.select(notas);
             const int g = duas.size() == 2 ? duas[0].value(0).toInt() : 0;
             const int h = duas.size() == 2 ? duas[1].value(0).toInt() : 0;
             f.execute("UPDATE Documento SET TipoDestDocumento = 5, CodEntidade = 'OB1', IdEntidade = 7 WHERE IdDocumento = ?", {g});
             f.execute("UPDATE Documento SET TipoDestDocumento = 4, CodEntidade = 'OP1', IdEntidade = 8 WHERE IdDocumento = ?", {h});
             return std::vector<int>{g, h};
         },
     .motivos = {"NÃO DEFENIDA - SAÍDA DE OBRA", "Movimentos de produção não disponíveis."}},
    // A document of a type that moves no stock is not held for its header's kind (a warehouse).
    {.nome = "um documento de um tipo que não move stock com o cabeçalho de armazém",
     .estraga =
         [](platform::Connection& f) {
             const int x = documentoDoFicheiro(f, "NC");
             f.execute("UPDATE Documento SET CodTipoDoc = 'FX', TipoDestDocumento = 3, CodEntidade = 'A1', IdEntidade = 1 "
                       "WHERE IdDocumento = ?",
                       {x});
             return std::vector<int>{x};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                 "WHERE T.CodTipoDoc = 'FX' AND D.Facturado = 1 AND D.TipoDestDocumento = 3 "
                                 "AND NOT EXISTS (SELECT 1 FROM Movimento M WHERE M.IdDocQtMov = D.IdDocumento)")
                           .toInt(),
                       1);
         },
     .empresa = [](platform::Connection& cn) { LinhaTipoDocumento(8, "FX").com("DestTipoDoc", 1).grava(cn); }},
    // A delivery note whose header says internal entity but names a customer by code is the
    // customer's, as its type: a sale to that customer. So is an invoice whose header says so,
    // naming a customer no internal entity shares the code of.
    {.nome = "uma guia e uma factura com o código de um cliente e o tipo de entidade interna no cabeçalho",
     .estraga =
         [](platform::Connection& f) {
             const int g = documentoDoFicheiro(f, "GT");
             f.execute("UPDATE Documento SET TipoDestDocumento = 0, CodEntidade = 'C00003' WHERE IdDocumento = ?", {g});
             return std::vector<int>{g, cabecalho(f, "FT", 0, "C00099")};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(DISTINCT D.IdDocumento) FROM Documento D INNER JOIN Cliente C ON C.IdEntidade = D.IdEntidade "
                                 "INNER JOIN Movimento M ON M.IdDocQtMov = D.IdDocumento AND M.TipoEntMov = 1 "
                                 "AND M.IdEntidade = C.IdEntidade WHERE C.CodEntidade = 'C00003' AND D.TipoDestDocumento = 1 "
                                 "AND D.Facturado = 1 AND D.IdDocumentoOld = (SELECT MAX(F.IdDocumento) FROM Ficheiro_LinhaDocumento L "
                                 "INNER JOIN Tmp_Documento F ON F.IdDocumento = L.IdDocumento WHERE F.CodTipoDoc = 'GT' "
                                 "AND F.CodEntidade = 'C00003' AND F.Facturado = 1)")
                           .toInt(),
                       1);
             EXPECT_EQ(postadosPara(cn, "FT", "C00099", 1), 1);
         },
     .empresa =
         [](platform::Connection& cn) {
             cn.execute("INSERT INTO Cliente (CodEntidade, NomeEntidade, ExportEntidade) VALUES ('C00099', 'Cliente 99', 1)");
         }},
    // One code that names both a customer and an internal entity (they are numbered apart): each
    // header is the document of the row of its own kind. A delivery note to the internal entity
    // goes out to it; a breakage the post put on the customer is the customer's; an invoice to the
    // internal entity cannot be charged to the customer, and waits until the post's next file says
    // it is the customer's.
    {.nome = "documentos de um código que um cliente e uma entidade interna têm",
     .estraga =
         [](platform::Connection& f) {
             cabecalho(f, "GT", 0, "C00099");
             cabecalho(f, "QB", 1, "C00099");
             return std::vector<int>{cabecalho(f, "FT", 0, "C00099")};
         },
     .motivo = "DOCUMENTO DE ENTIDADE INTERNA C00099: O TIPO FT LANÇA EM CONTA CORRENTE DE CLIENTES",
     .repara =
         [](platform::Connection& cn, platform::Connection& f) {
             // Held, nothing of it went to either row.
             EXPECT_EQ(postadosPara(cn, "FT", "C00099", 0) + postadosPara(cn, "FT", "C00099", 1), 0);
             f.execute("UPDATE Documento SET TipoDestDocumento = 1 WHERE CodTipoDoc = 'FT' AND CodEntidade = 'C00099'");
         },
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(postadosPara(cn, "GT", "C00099", 0), 1);
             EXPECT_EQ(postadosPara(cn, "QB", "C00099", 1), 1);
             EXPECT_EQ(postadosPara(cn, "FT", "C00099", 1), 1);
         },
     .registo = QStringLiteral("«Falha ao actualizar:DOCUMENTO DE ENTIDADE INTERNA C00099: O TIPO FT LANÇA EM CONTA CORRENTE DE CLIENTES»"),
     .empresa =
         [](platform::Connection& cn) {
             cn.execute("INSERT INTO Cliente (CodEntidade, NomeEntidade, ExportEntidade) VALUES ('C00099', 'Cliente 99', 1)");
             cn.execute("INSERT INTO Entidade (CodEntidade, NomeEntidade, ExportEntidade) VALUES ('C00099', 'Loja 99', 1)");
         },
     // Held, it left nothing behind: posted later, every central row is as a company that received
     // the corrected file alone has it.
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
    // A sale's line of a lot naming no warehouse: posted, it moves the product's card and the lot,
    // whose ledger row and warehouse row are of warehouse 0, and the log says so.
    {.nome = "uma linha de um lote sem armazém",
     .estraga =
         [](platform::Connection& f) {
             const auto r = f.selectOne("SELECT L.IdDocumento, L.IdLinhaDoc FROM LinhaDocumento L INNER JOIN Documento D "
                                        "ON D.IdDocumento = L.IdDocumento WHERE D.Facturado = 1 AND D.CodTipoDoc IN ('FT', 'VD') "
                                        "AND COALESCE(L.IdLote, 0) <> 0 AND L.IdProduto > 0 AND COALESCE(L.LinProcOrigem, 0) = 0 "
                                        "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento O WHERE O.IdLinOrigem = L.IdLinhaDoc) "
                                        "ORDER BY L.IdLinhaDoc DESC LIMIT 1");
             if (!r) return std::vector<int>{0};
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 0 WHERE IdLinhaDoc = ?", {r->value(1)});
             return std::vector<int>{r->value(0).toInt()};
         },
     .motivo = {},
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoLote M INNER JOIN LinhaDocumento L ON L.IdLinhaDoc = M.IdLinhaDoc "
                                 "INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento WHERE D.Facturado = 1 "
                                 "AND COALESCE(L.IdArmazemLinhaDoc, 0) = 0 AND M.IdArmazem = 0 AND M.IdLote = L.IdLote")
                           .toInt(),
                       1);
             EXPECT_GT(cn.scalar("SELECT COUNT(*) FROM ArmazemLote WHERE IdArmazem = 0").toInt(), 0);
         },
     .registo = QStringLiteral("»Documento [^\r\n]+: A linha \\d+ não indica o armazém: move a ficha do produto e o lote [^\r\n]+ "
                               "no armazém 0«")},
    // One code that names both a supplier and a customer: a header that says supplier is the
    // supplier's document. A delivery note's goods go out to the supplier; an invoice cannot be
    // charged to the customer: it waits until the post's next file says it is the customer's, and
    // then every row is as a company that received that file has it.
    {.nome = "uma guia e uma factura com o código de um fornecedor que um cliente também tem e o tipo de fornecedor no cabeçalho",
     .estraga =
         [](platform::Connection& f) {
             cabecalho(f, "GT", 2, "C00099");
             return std::vector<int>{cabecalho(f, "FT", 2, "C00099")};
         },
     .motivo = "DOCUMENTO DE FORNECEDOR C00099: O TIPO FT LANÇA EM CONTA CORRENTE DE CLIENTES",
     .repara =
         [](platform::Connection& cn, platform::Connection& f) {
             // Held, nothing of it went to the customer.
             EXPECT_EQ(postadosPara(cn, "FT", "C00099", 1), 0);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM CCorrente C INNER JOIN Cliente X ON X.IdEntidade = C.IdEntidade "
                                 "WHERE X.CodEntidade = 'C00099'")
                           .toInt(),
                       0);
             f.execute("UPDATE Documento SET TipoDestDocumento = 1 WHERE CodTipoDoc = 'FT' AND CodEntidade = 'C00099'");
         },
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(postadosPara(cn, "GT", "C00099", 2), 1);
             EXPECT_EQ(postadosPara(cn, "FT", "C00099", 1), 1);
         },
     .registo = QStringLiteral("«Falha ao actualizar:DOCUMENTO DE FORNECEDOR C00099: O TIPO FT LANÇA EM CONTA CORRENTE DE CLIENTES»"),
     .empresa =
         [](platform::Connection& cn) {
             cn.execute("INSERT INTO Cliente (CodEntidade, NomeEntidade, ExportEntidade) VALUES ('C00099', 'Cliente 99', 1)");
             cn.execute("INSERT INTO Fornecedor (CodEntidade, NomeEntidade) VALUES ('C00099', 'Fornecedor 99')");
         },
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
    // A delivery note held for a line whose product the head office lacks, and an invoice the post
    // made from that line and annulled: the post's next file no longer has the line. The note is
    // taken again as that file has it and posted; the annulled invoice's line takes back the post's
    // ids of its source and waits for it, as in a company that received that file alone.
    {.nome = "uma guia retida cuja linha, de que o posto fez uma factura que anulou, o ficheiro seguinte já não traz",
     .estraga =
         [](platform::Connection& f) {
             const auto r = f.selectOne(
                 "SELECT L.IdDocumento, L.IdLinOrigem, L.IdDocOrigem FROM LinhaDocumento L INNER JOIN Documento D "
                 "ON D.IdDocumento = L.IdDocumento INNER JOIN Documento G ON G.IdDocumento = L.IdDocOrigem WHERE D.CodTipoDoc = 'FT' "
                 "AND D.Facturado = 1 AND L.LinProcOrigem = 1 AND G.CodTipoDoc = 'GT' AND G.Facturado = 1 "
                 "AND (SELECT COUNT(*) FROM LinhaDocumento X WHERE X.IdLinOrigem = L.IdLinOrigem) = 1 "
                 "ORDER BY L.IdDocumento DESC LIMIT 1");
             if (!r) return std::vector<int>{0};
             const QVariant ft = r->value(0), linha = r->value(1);
             // A note of one line keeps another, that nothing is made from, once that one is gone.
             f.execute("CREATE TABLE OutraLinha AS SELECT * FROM LinhaDocumento WHERE IdLinhaDoc = ? AND (SELECT COUNT(*) FROM "
                       "LinhaDocumento Y WHERE Y.IdDocumento = ? AND Y.IdProduto > 0) = 1",
                       {linha, r->value(2)});
             f.execute("UPDATE OutraLinha SET IdLinhaDoc = (SELECT MAX(IdLinhaDoc) + 1 FROM LinhaDocumento), NumLinhaDoc = 2");
             f.execute("INSERT INTO LinhaDocumento SELECT * FROM OutraLinha");
             f.execute("DROP TABLE OutraLinha");
             f.execute("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = ?", {ft});
             f.execute("DELETE FROM MovimentoContaB WHERE IdMovCC = ?", {ft});
             f.execute("UPDATE LinhaDocumento SET IdProduto = 998 WHERE IdLinhaDoc = ?", {linha});
             f.execute("CREATE TABLE LinhaRetirada AS SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = ?", {linha});
             return std::vector<int>{r->value(2).toInt()};
         },
     .motivo = "indica o produto 998, que não existe na sede",
     .repara = [](platform::Connection&,
                  platform::Connection& f) { f.execute("DELETE FROM LinhaDocumento WHERE IdLinhaDoc IN (SELECT IdLinhaDoc FROM LinhaRetirada)"); },
     .confere =
         [](platform::Connection& cn) {
             // The annulled invoice's line waits for its source, holding the post's ids; no line
             // pointed at a central source names one that is gone.
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                 "WHERE D.Facturado = 2 AND D.CodPosto = 'P01' AND L.FlagLinhaDoc = 1 AND L.LinProcOrigem = 1 "
                                 "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento O WHERE O.IdLinhaDocOld = L.IdLinOrigem "
                                 "AND O.CodPosto = 'P01')")
                           .toInt(),
                       1);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento L WHERE COALESCE(L.FlagLinhaDoc, 0) = 0 AND L.IdLinOrigem > 0 "
                                 "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento O WHERE O.IdLinhaDoc = L.IdLinOrigem)")
                           .toInt(),
                       0);
         },
     .registo = QStringLiteral("»» 1 Documento\\(s\\) em aberto de importações anteriores: nova tentativa de actualização ««"),
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
    // A cash sale whose payment movement has no date: it waits naming its payment's row and
    // column, its movement never dated by the day of the import; the file that dates it posts it.
    {.nome = "um pagamento sem data",
     .estraga =
         [](platform::Connection& f) {
             const int d = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'VD' AND D.Facturado = 1 "
                                    "AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) "
                                    "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento)")
                              .toInt();
             f.execute("UPDATE MovimentoContaB SET DtMovConta = NULL WHERE IdMovCC = ?", {d});
             return std::vector<int>{d};
         },
     .motivo = QStringLiteral("O pagamento do documento não tem data de lançamento (movimento "),
     .repara =
         [](platform::Connection&, platform::Connection& f) {
             f.execute("UPDATE MovimentoContaB SET DtMovConta = (SELECT D.DataEmiDocumento FROM Documento D WHERE D.IdDocumento = "
                       "MovimentoContaB.IdMovCC) WHERE DtMovConta IS NULL");
         },
     .registo = QStringLiteral("«Falha ao actualizar:O pagamento do documento não tem data de lançamento \\(movimento \\d+ do posto, "
                               "coluna DtMovConta\\)\\.»"),
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
    // An invoice without an emission day: it waits, saying so (a fault of the file, not of the
    // tables), and nothing of it is posted; the file that dates it posts it.
    {.nome = "uma factura sem data de emissão",
     .estraga =
         [](platform::Connection& f) {
             const int d = documentoDoFicheiro(f, "FT");
             f.execute("UPDATE Documento SET DataEmiDocumento = NULL WHERE IdDocumento = ?", {d});
             return std::vector<int>{d};
         },
     .motivo = QStringLiteral("O documento não tem data de emissão (DataEmiDocumento)."),
     .repara =
         [](platform::Connection&, platform::Connection& f) {
             f.execute("UPDATE Documento SET DataEmiDocumento = '2026-03-04 00:00:00' WHERE DataEmiDocumento IS NULL");
         },
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
};

// What the import of a shop's week holds for a lot made at the post, a cash session or a source
// document that a waiting document names.
const Falta FaltasDeLotesSessoesOrigens[] = {
    // The lot is received where its posted sale is, not in the warehouse of the waiting line.
    {"a primeira linha de um lote num armazém que a sede não tem",
     [](platform::Connection& f) { return std::vector<int>{loteNumaQuebraENumaFactura(f, 999)}; },
     "indica o armazém 999, que não existe na sede", [](platform::Connection& cn, platform::Connection&) { criaArmazem999(cn); },
     [](platform::Connection& cn) { EXPECT_GT(aberturasComAsLinhas(cn), 0); }},
    // The first line of the lot is in the head office's other warehouse, in a document that waits
    // for its currency: what the lot received goes where its sale posts.
    {"a primeira linha de um lote noutro armazém, num documento que espera",
     [](platform::Connection& f) {
         const int qb = loteNumaQuebraENumaFactura(f, 0);
         f.execute("UPDATE Documento SET IdMoedaDocumento = 999 WHERE IdDocumento = ?", {qb});
         return std::vector<int>{qb};
     },
     "O documento indica a moeda 999, que não existe na sede",
     [](platform::Connection& cn, platform::Connection&) { criaMoeda999(cn); },
     [](platform::Connection& cn) { EXPECT_GT(aberturasComAsLinhas(cn), 0); }},
    // A lot of a product the head office lacks comes in with its documents, once the product
    // exists.
    {"um lote de um produto que a sede não tem",
     [](platform::Connection& f) {
         const int lote = f.scalar("SELECT MIN(IdLote) FROM LinhaDocumento WHERE IdLote < 0").toInt();
         f.execute("UPDATE ProdutoLote SET IdProduto = 999 WHERE IdLote = ?", {lote});
         f.execute("UPDATE LinhaDocumento SET IdProduto = 999 WHERE IdLote = ?", {lote});
         std::vector<int> docs;
         for (const platform::Record& r : f.select("SELECT DISTINCT L.IdDocumento FROM LinhaDocumento L INNER JOIN Documento D "
                                                   "ON D.IdDocumento = L.IdDocumento WHERE L.IdLote = ? AND D.Facturado = 1 ORDER BY 1",
                                                   {lote}))
             docs.push_back(r.value(0).toInt());
         return docs;
     },
     "indica o produto 999, que não existe na sede", [](platform::Connection& cn, platform::Connection&) { criaProduto999(cn); },
     [](platform::Connection& cn) {
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote WHERE IdProduto = 999").toInt(), 1);
         EXPECT_GT(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento L INNER JOIN ProdutoLote P ON P.IdLote = L.IdLote "
                             "WHERE L.IdProduto = 999 AND P.IdProduto = 999")
                       .toInt(),
                   0);
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdLote < 0").toInt(), 0);
         EXPECT_GT(aberturasComAsLinhas(cn), 0);
     }},
    // An invoice paid in a cash session waits for a product; the post's next file no longer
    // carries that session: posted then, its payment is in the session the invoice has.
    {"uma factura paga numa sessão que o ficheiro seguinte não traz",
     [](platform::Connection& f) {
         const int d = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'FT' AND D.Facturado = 1 "
                                "AND D.IdSessao > 0 AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) "
                                "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento AND M.IdSessao = D.IdSessao)")
                             .toInt();
         primeiraLinha(f, d, "IdProduto", 999);
         return std::vector<int>{d};
     },
     "indica o produto 999, que não existe na sede",
     [](platform::Connection& cn, platform::Connection& f) {
         criaProduto999(cn);
         f.execute("DELETE FROM Sessao WHERE IdSessao = (SELECT IdSessao FROM Documento WHERE IdDocumento = "
                   "(SELECT MIN(IdDocumento) FROM LinhaDocumento WHERE IdProduto = 999))");
     },
     [](platform::Connection& cn) {
         // Every posted document's payment is in the document's session; some are in the session
         // the later file does not carry.
         const QString pagos = QStringLiteral(
             "FROM Documento D INNER JOIN Tmp_MovimentoContaB F ON F.IdMovCC = D.IdDocumentoOld "
             "INNER JOIN MovimentoContaB M ON M.IdMovOld = F.IdMovBanco "
             "WHERE D.CodPosto = 'P01' AND D.Facturado = 1 AND COALESCE(D.IdSessao, 0) > 0");
         EXPECT_GT(cn.scalar("SELECT COUNT(*) " + pagos +
                             " AND M.IdSessao = D.IdSessao AND NOT EXISTS (SELECT 1 FROM Sessao S INNER JOIN Tmp_Sessao T "
                             "ON T.IdCaixaSessao = S.IdCaixaSessao AND T.NSeqSessao = S.NSeqSessao WHERE S.IdSessao = D.IdSessao)")
                       .toInt(),
                   0);
         EXPECT_EQ(cn.scalar("SELECT COUNT(*) " + pagos + " AND M.IdSessao IS DISTINCT FROM D.IdSessao").toInt(), 0);
     }},
    // An invoice made from a delivery note that waits (for its currency) says why it waits too.
    {"uma factura feita de uma guia que espera",
     [](platform::Connection& f) {
         const int ft = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento "
                                 "INNER JOIN Documento G ON G.IdDocumento = L.IdDocOrigem WHERE D.CodTipoDoc = 'FT' "
                                 "AND D.Facturado = 1 AND L.LinProcOrigem = 1 AND G.CodTipoDoc = 'GT' AND G.Facturado = 1")
                              .toInt();
         const int gt = f.scalar("SELECT MIN(IdDocOrigem) FROM LinhaDocumento WHERE IdDocumento = ? AND LinProcOrigem = 1", {ft}).toInt();
         f.execute("UPDATE Documento SET IdMoedaDocumento = 999 WHERE IdDocumento = ?", {gt});
         return std::vector<int>{gt, ft};
     },
     {},
     [](platform::Connection& cn, platform::Connection&) { criaMoeda999(cn); },
     {},
     3,
     {},
     {},
     {"O documento indica a moeda 999, que não existe na sede", "ORIGEM POR LANÇAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO LANÇADO"}},
    // A sale paid in cash in a session, and a receipt paid by a transfer that names no session,
    // both held back; the post's next file no longer carries that session. Posted then, each
    // payment is where a company that never held them has it: the cash in the session the first
    // file brought, the transfer in none.
    {.nome = "uma venda paga em dinheiro numa sessão que o ficheiro seguinte não traz e um recibo pago sem sessão",
     .estraga =
         [](platform::Connection& f) {
             const int ft = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'FT' AND D.Facturado = 1 "
                                     "AND D.IdSessao > 0 AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) "
                                     "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento AND M.IdSessao = D.IdSessao)")
                                  .toInt();
             const int rc = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'RC' AND D.Facturado = 1 "
                                     "AND D.IdSessao > 0 AND D.IdSessao <> (SELECT IdSessao FROM Documento WHERE IdDocumento = ?) "
                                     "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento)",
                                     {ft})
                                  .toInt();
             primeiraLinha(f, ft, "IdProduto", 999);
             f.execute("UPDATE Documento SET IdMoedaDocumento = 999 WHERE IdDocumento = ?", {rc});
             f.execute("UPDATE MovimentoContaB SET IdSessao = 0 WHERE IdMovCC = ?", {rc});
             return std::vector<int>{ft, rc};
         },
     .repara =
         [](platform::Connection& cn, platform::Connection& f) {
             criaProduto999(cn);
             criaMoeda999(cn);
             f.execute("DELETE FROM Sessao WHERE IdSessao = (SELECT IdSessao FROM Documento WHERE IdDocumento = "
                       "(SELECT MIN(IdDocumento) FROM LinhaDocumento WHERE IdProduto = 999))");
         },
     .confere =
         [](platform::Connection& cn) {
             // The work was done: the cash came into the session the later file lacks, the transfer
             // came in without one.
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                 "INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento INNER JOIN TipoDocumento T "
                                 "ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc = 'RC' AND D.IdMoedaDocumento = 999 "
                                 "AND COALESCE(M.IdSessao, 0) = 0")
                           .toInt(),
                       1);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                 "INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento INNER JOIN LinhaDocumento L "
                                 "ON L.IdDocumento = D.IdDocumento INNER JOIN Sessao S ON S.IdSessao = M.IdSessao "
                                 "WHERE L.IdProduto = 999 AND M.IdSessao = D.IdSessao AND NOT EXISTS (SELECT 1 FROM Tmp_Sessao T "
                                 "WHERE T.IdCaixaSessao = S.IdCaixaSessao AND T.NSeqSessao = S.NSeqSessao)")
                           .toInt(),
                       1);
         },
     .motivos = {"indica o produto 999, que não existe na sede", "O documento indica a moeda 999, que não existe na sede"},
     .limpa = Falta::Limpa::OsDoisFicheiros,
     .sedeLimpa =
         [](platform::Connection& cn) {
             criaProduto999(cn);
             criaMoeda999(cn);
         }},
    // A delivery note held for a product the head office lacks (a typo at the post), and an
    // invoice made from it held for its source; the post's next file has the line set right:
    // both are taken as that file has them, posted once, the invoice's line made from the note's
    // new line, as in a company that received that file alone.
    {.nome = "uma guia retida por uma linha que o posto corrige depois, e a factura feita dela",
     .estraga =
         [](platform::Connection& f) {
             const int ft = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento "
                                     "INNER JOIN Documento G ON G.IdDocumento = L.IdDocOrigem WHERE D.CodTipoDoc = 'FT' "
                                     "AND D.Facturado = 1 AND L.LinProcOrigem = 1 AND G.CodTipoDoc = 'GT' AND G.Facturado = 1")
                                  .toInt();
             const int gt = f.scalar("SELECT MIN(IdDocOrigem) FROM LinhaDocumento WHERE IdDocumento = ? AND LinProcOrigem = 1", {ft}).toInt();
             f.execute("CREATE TABLE LinhaCorrigida AS SELECT IdLinhaDoc, IdProduto FROM LinhaDocumento WHERE IdLinhaDoc = "
                       "(SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?)",
                       {gt});
             primeiraLinha(f, gt, "IdProduto", 998);
             return std::vector<int>{gt, ft};
         },
     .repara =
         [](platform::Connection&, platform::Connection& f) {
             f.execute("UPDATE LinhaDocumento SET IdProduto = (SELECT C.IdProduto FROM LinhaCorrigida C WHERE C.IdLinhaDoc = "
                       "LinhaDocumento.IdLinhaDoc) WHERE IdLinhaDoc IN (SELECT IdLinhaDoc FROM LinhaCorrigida)");
         },
     .confere =
         [](platform::Connection& cn) {
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdProduto = 998").toInt(), 0);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Documento WHERE Facturado <> 1 AND IdDocumentoOld IN "
                                 "(SELECT IdDocumento FROM Tmp_Documento WHERE Facturado = 1)")
                           .toInt(),
                       0);
         },
     .motivos = {"indica o produto 998, que não existe na sede", "ORIGEM POR LANÇAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO LANÇADO"},
     .limpa = Falta::Limpa::SoOUltimoFicheiro},
    // A cash sale held for a line in a warehouse the head office lacks, its payment kept aside;
    // the post's next file no longer brings that payment. Posted once the warehouse exists, it
    // takes the payment kept for it: the accounts, sessions and current accounts are those of a
    // company that received the first file with the warehouse.
    {.nome = "uma venda a dinheiro retida cujo pagamento o ficheiro seguinte não traz",
     .estraga =
         [](platform::Connection& f) {
             const int vd = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'VD' AND D.Facturado = 1 "
                                     "AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento "
                                     "AND L.IdProduto > 0 AND COALESCE(L.IdLote, 0) = 0) "
                                     "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento AND M.DebMovConta > 0)")
                                  .toInt();
             f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 999 WHERE IdLinhaDoc = (SELECT MIN(IdLinhaDoc) "
                       "FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0 AND COALESCE(IdLote, 0) = 0)",
                       {vd});
             return std::vector<int>{vd};
         },
     .motivo = "indica o armazém 999, que não existe na sede",
     .repara =
         [](platform::Connection& cn, platform::Connection& f) {
             ASSERT_EQ(cn.scalar("SELECT COUNT(*) FROM SacoTes WHERE TotalMov > 0").toInt(), 1);
             criaArmazem999(cn);
             f.execute("DELETE FROM MovimentoContaB WHERE IdMovCC IN (SELECT IdDocumento FROM LinhaDocumento "
                       "WHERE IdArmazemLinhaDoc = 999)");
         },
     .confere =
         [](platform::Connection& cn) {
             // The file brought no payment of it; the cash of the payment kept aside arrived, in the
             // sale's session, and nothing stays kept.
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Tmp_MovimentoContaB WHERE IdMovCC IN (SELECT IdDocumento FROM "
                                 "Ficheiro_LinhaDocumento WHERE IdArmazemLinhaDoc = 999)")
                           .toInt(),
                       0);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                 "INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento WHERE D.Facturado = 1 "
                                 "AND M.DebMovConta > 0 AND M.IdSessao IS NOT DISTINCT FROM D.IdSessao AND EXISTS (SELECT 1 "
                                 "FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND L.IdArmazemLinhaDoc = 999)")
                           .toInt(),
                       1);
             EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM SacoTes").toInt(), 0);
         },
     .limpa = Falta::Limpa::SoOPrimeiroFicheiro,
     .sedeLimpa = criaArmazem999,
     // The movement made from what was kept has no post id: compared by what it moved.
     .tabelasLimpa = {"Documento", "LinhaDocumento", "CCorrente", "Cliente", "Sessao", "Contabanco", "ArmProd", "Produto",
                      "Movimento"},
     .contasDoFicheiro = false},
};

TEST_P(FicheiroComFalta, ALineOfAProductTheHeadOfficeLacks) { corre(Faltas[0]); }
TEST_P(FicheiroComFalta, ALineOfALotNeitherTheHeadOfficeNorTheFileHas) { corre(Faltas[1]); }
TEST_P(FicheiroComFalta, ADocumentInACurrencyTheHeadOfficeLacks) { corre(Faltas[2]); }
TEST_P(FicheiroComFalta, ALineInAWarehouseTheHeadOfficeLacks) { corre(Faltas[3]); }
TEST_P(FicheiroComFalta, ATransferToAWarehouseTheHeadOfficeLacksWhateverItsHeaderSays) { corre(Faltas[4]); }
TEST_P(FicheiroComFalta, ACreditNoteWithoutACustomerWaitsACashSaleDoesNot) { corre(Faltas[5]); }
TEST_P(FicheiroComFalta, ATypeCodeWithATrailingBlankIsTheType) { corre(Faltas[6]); }
TEST_P(FicheiroComFalta, ADocumentOfATypeTheHeadOfficeLacksIsListedNotAuthorised) { corre(Faltas[7]); }
TEST_P(FicheiroComFalta, AnAnnulledDocumentOfAProductTheHeadOfficeLacks) { corre(Faltas[8]); }
TEST_P(FicheiroComFalta, ACustomerCodeWithALeadingBlankIsNamedAsTheFileHasIt) { corre(Faltas[9]); }
TEST_P(FicheiroComFalta, ALotCodeWithATrailingBlankIsTheLotWithout) { corre(Faltas[10]); }
TEST_P(FicheiroComFalta, AnInvoiceHeldThenAnnulledAtThePostIsAnnulledByTheNextImport) { corre(Faltas[11]); }
TEST_P(FicheiroComFalta, HeadersOfAnotherDestinationKindMoveStockByTheirType) { corre(Faltas[12]); }
TEST_P(FicheiroComFalta, ATransferToACustomerWaitsNamingBothKinds) { corre(Faltas[13]); }
TEST_P(FicheiroComFalta, ProductLinesWithoutAWarehouseMoveTheProductCardAlone) { corre(Faltas[14]); }
TEST_P(FicheiroComFalta, ALineOfANegativeProductIdIsNoProductLine) { corre(Faltas[15]); }
TEST_P(FicheiroComFalta, ACompanyWithoutStockPerWarehouseNeedsNoLineWarehouse) { corre(Faltas[16]); }
TEST_P(FicheiroComFalta, ATypeCodeWithALeadingBlankInLowerCaseIsTheType) { corre(Faltas[17]); }
TEST_P(FicheiroComFalta, ATypeCodeTheHeadOfficeLacksIsQuotedWithItsBlanks) { corre(Faltas[18]); }
TEST_P(FicheiroComFalta, TransfersOfAnInternalTypeWhoseHeadersNameTheWarehousePostAsTransfers) { corre(Faltas[19]); }
TEST_P(FicheiroComFalta, NotesToAWorkOrAnOrderGoToTheStockPostingAsExits) { corre(Faltas[20]); }
TEST_P(FicheiroComFalta, ADocumentOfATypeMovingNoStockIsNotHeldForItsHeadersKind) { corre(Faltas[21]); }
TEST_P(FicheiroComFalta, ANoteAndAnInvoiceNamingOnlyACustomerByCodeAreTheCustomersWhateverTheirHeadersKind) { corre(Faltas[22]); }
TEST_P(FicheiroComFalta, AHeaderWhoseCodeNamesARowOfItsOwnKindIsThatRowsDocument) { corre(Faltas[23]); }
TEST_P(FicheiroComFalta, ALotLineWithoutAWarehouseMovesTheProductCardAndTheLotInWarehouseZero) { corre(Faltas[24]); }
TEST_P(FicheiroComFalta, ANoteAndAnInvoiceWhoseHeadersNameASupplierACustomerSharesTheCodeOfAreTheSuppliers) { corre(Faltas[25]); }
TEST_P(FicheiroComFalta, AHeldNoteIsTakenAgainWhenTheLineAnAnnulledInvoiceOfItsPostWasMadeFromIsGone) { corre(Faltas[26]); }
TEST_P(FicheiroComFalta, ASaleWhosePaymentHasNoDateWaitsNamingItsPaymentNeverDatedToday) { corre(Faltas[27]); }
TEST_P(FicheiroComFalta, AnInvoiceWithoutAnEmissionDayWaitsSayingSo) { corre(Faltas[28]); }

// Two shops record the same supplier's batch as a lot of the same code and product: each one's
// receipt is its own opening, where its lines are; the lot's card holds both and is its ledger and
// its warehouses; either file imported again changes nothing.
TEST_P(FicheiroComFalta, ALotCodeTwoPostsShareHoldsEachPostsReceiptOnce) {
    const QString primeiro = dados.FicheiroPosto;
    const QString segundo = db->folder() + QStringLiteral("/DadosPostoP02.mdb");
    escrevePostoSintetico(segundo, empresa, semana(QStringLiteral("P02"), 6));
    // A lot of P01 used by its closed documents, and one of P02 used by its own, which takes the
    // code and the product of P01's (its lines the product too); P02's documents numbered apart
    // from P01's.
    QString codigo;
    int produto = 0;
    {
        platform::Connection f;
        f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + primeiro);
        platform::Connection g;
        g.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + segundo);
        g.execute("UPDATE Documento SET NumDocumento = NumDocumento + 1000000");
        // Sold, never transferred.
        const QString usado = QStringLiteral("SELECT P.IdLote, P.IdProduto, P.CodLote FROM ProdutoLote P WHERE P.IdLote < 0 AND EXISTS "
                                             "(SELECT 1 FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                             "WHERE L.IdLote = P.IdLote AND D.Facturado = 1) AND NOT EXISTS (SELECT 1 FROM LinhaDocumento L "
                                             "INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento WHERE L.IdLote = P.IdLote "
                                             "AND D.CodTipoDoc = 'TR') ORDER BY P.IdLote DESC");
        const std::vector<platform::Record> a = f.select(usado);
        const std::vector<platform::Record> b = g.select(usado);
        if (!a.empty() && !b.empty()) {
            codigo = a.front().value(2).toString();
            produto = a.front().value(1).toInt();
            g.execute("UPDATE ProdutoLote SET CodLote = ?, IdProduto = ? WHERE IdLote = ?", {codigo, produto, b.front().value(0)});
            g.execute("UPDATE LinhaDocumento SET IdProduto = ? WHERE IdLote = ?", {produto, b.front().value(0)});
        }
    }
    ASSERT_FALSE(codigo.isEmpty()) << "um dos ficheiros não tem lotes usados";
    const auto importaPosto = [&](const QString& ficheiro, const char* posto) {
        dados.FicheiroPosto = ficheiro;
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, QLatin1String(posto)) << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    };
    importaPosto(primeiro, "P01");
    const platform::Money p01 = platform::Money::parse(cn.scalar("SELECT CAST(QtInLote AS text) FROM Tmp_ProdutoLote "
                                                                 "WHERE CodLote = ? AND IdProduto = ?", {codigo, produto}).toString());
    importaPosto(segundo, "P02");
    const platform::Money p02 = platform::Money::parse(cn.scalar("SELECT CAST(QtInLote AS text) FROM Tmp_ProdutoLote "
                                                                 "WHERE CodLote = ? AND IdProduto = ?", {codigo, produto}).toString());
    // Both posts' documents posted, and what each received is its own opening, wholly (their
    // lines only took out of the lot).
    ASSERT_GT(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P02' AND Facturado = 1"), 20);
    ASSERT_GT(p01, platform::Money());
    ASSERT_GT(p02, platform::Money());
    const int lote = cn.scalar("SELECT IdLote FROM ProdutoLote WHERE CodLote = ? AND IdProduto = ?", {codigo, produto}).toInt();
    QStringList aberturas;
    for (const platform::Record& r : cn.select("SELECT CodPosto, CAST(QtMovLT AS text) FROM MovimentoLote WHERE IdLote = ? "
                                               "AND IdLinhaDoc = 0 ORDER BY CodPosto", {lote}))
        aberturas << r.value(0).toString() + QLatin1Char(' ') + platform::Money::parse(r.value(1).toString()).toText(4);
    EXPECT_EQ(aberturas, QStringList({"P01 " + p01.toText(4), "P02 " + p02.toText(4)}));
    EXPECT_EQ(platform::Money::parse(cn.scalar("SELECT CAST(QtInLote AS text) FROM ProdutoLote WHERE IdLote = ?", {lote}).toString()),
              p01 + p02);
    EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoLote WHERE IdLote = ? AND IdLinhaDoc > 0", {lote}), 1);
    EXPECT_EQ(lotesIncoerentes(cn), QString());
    EXPECT_EQ(lotesForaDoLugar(cn), QString());
    // Either file again changes nothing.
    const auto antes = retratoImportacao(cn);
    importaPosto(primeiro, "P01");
    EXPECT_EQ(diferencasRetrato(antes, retratoImportacao(cn)), QString());
    importaPosto(segundo, "P02");
    EXPECT_EQ(diferencasRetrato(antes, retratoImportacao(cn)), QString());
}

TEST_P(FicheiroComFalta, ALotIsReceivedWhereItsPostedSalesAreNotInAWarehouseTheHeadOfficeLacks) {
    corre(FaltasDeLotesSessoesOrigens[0]);
}
TEST_P(FicheiroComFalta, ALotIsReceivedWhereItsPostedSalesAreWhenItsFirstLineWaits) { corre(FaltasDeLotesSessoesOrigens[1]); }
TEST_P(FicheiroComFalta, ALotOfAProductTheHeadOfficeLacksComesWithItsDocuments) { corre(FaltasDeLotesSessoesOrigens[2]); }
TEST_P(FicheiroComFalta, AWaitingSalePostedFromALaterFileKeepsItsPaymentInItsSession) { corre(FaltasDeLotesSessoesOrigens[3]); }
TEST_P(FicheiroComFalta, AnInvoiceMadeFromAWaitingDeliveryNoteSaysSo) { corre(FaltasDeLotesSessoesOrigens[4]); }
TEST_P(FicheiroComFalta, RetriedPaymentsKeepTheSessionTheirOwnRowsNameAsACleanImport) { corre(FaltasDeLotesSessoesOrigens[5]); }
TEST_P(FicheiroComFalta, AHeldDocumentIsTakenAgainAsTheCorrectedFileHasIt) { corre(FaltasDeLotesSessoesOrigens[6]); }
TEST_P(FicheiroComFalta, AHeldSaleWhosePaymentTheNextFileLacksPostsWithThePaymentKeptForIt) {
    corre(FaltasDeLotesSessoesOrigens[7]);
}

// An invoice held for a product the head office lacks; the head office creates the product and
// posts the invoice itself while the post's next file imports: the posting holds the header's
// lock (its last step, the state change) when the import takes the documents it retries. The
// import waits for it and then leaves the posted invoice as it is, header, lines and what was
// kept for its payment; the file's copy of it counts as imported.
TEST_P(FicheiroComFalta, AHeldDocumentPostedMeanwhileAtTheHeadOfficeIsNotTakenAgain) {
    int ft = 0;
    {
        platform::Connection f;
        ficheiro(f);
        ft = documentoDoFicheiro(f, "FT");
        primeiraLinha(f, ft, "IdProduto", 999);
    }
    ASSERT_NE(ft, 0);
    importa();
    ASSERT_FALSE(HasFatalFailure());
    const int central = cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado = 0",
                                  {ft})
                            .toInt();
    ASSERT_NE(central, 0) << qPrintable(dados.TextoLog);
    const long long linhas = conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central});
    ASSERT_GT(linhas, 0);
    ASSERT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {central}), 1);
    criaProduto999(cn);

    presenter.entries.clear();
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(dados.CodigoPosto, "P01") << qPrintable(dados.TextoLog);
    // The head office's posting, at its state change, holds the header until the import waits
    // for it; then it commits.
    bool esperou = false;
    {
        Prazo prazo(120, QStringLiteral("a importação enquanto a sede lança o documento"));
        esperou = comEscritorConcorrente(
            db->connectString(), "UPDATE Documento SET Facturado = 1, ExportDoc = 0, PrintDoc = 0 WHERE IdDocumento = ? AND Facturado = 0",
            {central}, [&] { EXPECT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog); });
    }
    ASSERT_TRUE(esperou) << "a importação não esperou pelo lançamento da sede";
    // The import went on: the rest of the week is there.
    EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1 AND CodPosto = 'P01'"), 20);
    EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central}), linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {central}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento D INNER JOIN Documento C ON C.IdTipoDoc = D.IdTipoDoc "
                    "AND C.NumDocumento = D.NumDocumento WHERE D.IdDocumento = ?",
                    {central}),
              1);
    EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {ft}), 1);
    EXPECT_FALSE(dados.TextoLog.contains("nova tentativa de actualização")) << qPrintable(dados.TextoLog);
}

// An invoice held for a product the head office lacks, whose type and number a document the head
// office wrote since also has: the next file's copy of it would be found already imported and not
// copied, so the held copy stays, with its lines, and the head office's document as it was.
TEST_P(FicheiroComFalta, AHeldDocumentWhoseNumberAnotherCentralDocumentHasStays) {
    int ft = 0;
    {
        platform::Connection f;
        ficheiro(f);
        ft = documentoDoFicheiro(f, "FT");
        primeiraLinha(f, ft, "IdProduto", 999);
    }
    importa();
    ASSERT_FALSE(HasFatalFailure());
    const auto retida = cn.selectOne("SELECT IdDocumento, IdTipoDoc, NumDocumento FROM Documento WHERE IdDocumentoOld = ? "
                                     "AND CodPosto = 'P01' AND Facturado = 0",
                                     {ft});
    ASSERT_TRUE(retida.has_value()) << qPrintable(dados.TextoLog);
    const int central = retida->value(0).toInt();
    const long long linhas = conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central});
    ASSERT_GT(linhas, 0);
    DocumentoTeste d;
    d.IdTipoDoc = retida->value(1).toInt();
    d.NumDocumento = retida->value(2).toInt();
    d.IdEntidade = cn.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
    const int sede = gravaDocumento(cn, d);
    criaProduto999(cn);
    importa();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central}), linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?", {d.IdTipoDoc, d.NumDocumento}), 2);
    EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {sede}), 0);
    EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {ft}), 3);
    // The log and the list name the document that holds its number.
    const QString daSede = cn.scalar("SELECT TRIM(TxtNumDocumento) FROM Documento WHERE IdDocumento = ?", {sede}).toString();
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("»Documento %1 em aberto: não é retomado, o documento %2 da sede tem o mesmo "
                                                       "tipo e número«")
                                            .arg(cn.scalar("SELECT TRIM(TxtNumDocumento) FROM Documento WHERE IdDocumento = ?", {central})
                                                     .toString(),
                                                 daSede)))
        << qPrintable(dados.TextoLog);
    EXPECT_EQ(cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {ft}).toString(),
              QStringLiteral("POR LANÇAR: DOCUMENTO EM ABERTO, O DOCUMENTO %1 DA SEDE TEM O MESMO TIPO E NÚMERO").arg(daSede.toUpper()));
}

// An invoice left unfinished by a run that stopped as the invoices' posting began; the head
// office then writes a document of the same type and number. The same file again: the invoice's
// copy is not deleted, since the file's copy of it would be found already imported and not
// copied: it stays, open, with its lines, and the log and the list name the document that holds
// its number. The rest of the file posts.
TEST_P(FicheiroComFalta, AnUnfinishedDocumentWhoseNumberTheHeadOfficeTookStaysNamingIt) {
    int ft = 0;
    {
        platform::Connection f;
        ficheiro(f);
        ft = documentoDoFicheiro(f, "FT");
    }
    ASSERT_NE(ft, 0);
    importaCortada(QStringLiteral(">Inicio da actualização: FT"));
    ASSERT_FALSE(HasFatalFailure());
    const auto copia = cn.selectOne("SELECT IdDocumento, IdTipoDoc, NumDocumento, TRIM(TxtNumDocumento) FROM Documento "
                                    "WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado = -2",
                                    {ft});
    ASSERT_TRUE(copia.has_value()) << qPrintable(dados.TextoLog);
    const int central = copia->value(0).toInt();
    const long long linhas = conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central});
    ASSERT_GT(linhas, 0);
    DocumentoTeste d;
    d.IdTipoDoc = copia->value(1).toInt();
    d.NumDocumento = copia->value(2).toInt();
    d.IdEntidade = cn.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
    const int sede = gravaDocumento(cn, d);
    const QString daSede = cn.scalar("SELECT TRIM(TxtNumDocumento) FROM Documento WHERE IdDocumento = ?", {sede}).toString();

    importa();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {central}), linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?", {d.IdTipoDoc, d.NumDocumento}), 2);
    EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {sede}), 0);
    EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {ft}), 3);
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("»Documento %1 por acabar de uma importação anterior: fica em aberto, o "
                                                       "documento %2 da sede tem o mesmo tipo e número«")
                                            .arg(copia->value(3).toString(), daSede)))
        << qPrintable(dados.TextoLog);
    EXPECT_EQ(cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {ft}).toString(),
              QStringLiteral("POR LANÇAR: DOCUMENTO EM ABERTO, O DOCUMENTO %1 DA SEDE TEM O MESMO TIPO E NÚMERO").arg(daSede.toUpper()));
    // The rest of the week went in, nothing left unfinished.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado < 0"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento AS DT WHERE DT.Facturado IN (1, 2) AND DT.IdDocumento <> ? "
                    "AND NOT EXISTS (SELECT 1 FROM Documento AS D WHERE D.IdDocumentoOld = DT.IdDocumento AND D.CodPosto = 'P01' "
                    "AND D.Facturado = DT.Facturado)",
                    {ft}),
              0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1 AND CodPosto = 'P01'"), 20);
}

// A cash sale held for a line in a warehouse the head office lacks, its payment kept aside; the
// warehouse made, the post's next file brings the sale without that payment. The run that takes
// the sale again stops as the sales' posting begins, its connection lost: the sale's new copy is
// in, unfinished, with the payment kept for it. A plain rerun, or "Limpar Documentos c/ Erros"
// (which leaves that copy open, held as it was) and then a rerun, posts it with the payment kept
// for it, as a company that received the first file with the warehouse has it.
class PagamentoGuardado : public FicheiroComFalta {
protected:
    void corre(bool limpar) {
        int vd = 0;
        {
            platform::Connection f;
            ficheiro(f);
            vd = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'VD' AND D.Facturado = 1 "
                          "AND EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento "
                          "AND L.IdProduto > 0 AND COALESCE(L.IdLote, 0) = 0) "
                          "AND EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento AND M.DebMovConta > 0)")
                     .toInt();
            f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 999 WHERE IdLinhaDoc = (SELECT MIN(IdLinhaDoc) "
                      "FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0 AND COALESCE(IdLote, 0) = 0)",
                      {vd});
        }
        ASSERT_NE(vd, 0);
        const QString primeiro = db->folder() + QStringLiteral("/Primeiro.mdb");
        ASSERT_TRUE(QFile::copy(dados.FicheiroPosto, primeiro));
        importa();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE TotalMov > 0"), 1);
        criaArmazem999(cn);
        {
            platform::Connection f;
            ficheiro(f);
            f.execute("DELETE FROM MovimentoContaB WHERE IdMovCC = ?", {vd});
        }

        importaCortada(QStringLiteral(">Inicio da actualização: VD"));
        ASSERT_FALSE(HasFatalFailure());
        const int copia = cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {vd}).toInt();
        ASSERT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {copia}), -2);
        ASSERT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {copia}), 1);
        if (limpar) {
            presenter.entries.clear();
            dados.LimparDocumentosErros();
            EXPECT_EQ(presenter.count("erro"), 0);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado < 0"), 0);
            EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {copia}), 0);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {copia}), 1);
            EXPECT_TRUE(presenter.texts("info").last().contains(QStringLiteral("\r1 documento(s) ficam em aberto, por lançar")))
                << qPrintable(presenter.texts("info").join('\n'));
        }

        importa();
        ASSERT_FALSE(HasFatalFailure());
        // Posted with the cash of the payment kept aside, in its session; nothing stays kept.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado = 1", {vd}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                        "INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento WHERE D.IdDocumentoOld = ? AND D.CodPosto = 'P01' "
                        "AND D.Facturado = 1 AND M.DebMovConta > 0 AND M.IdSessao IS NOT DISTINCT FROM D.IdSessao",
                        {vd}),
                  1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 0);
        EXPECT_EQ(presenter.texts("msgbox").last(), QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS")) << qPrintable(dados.TextoLog);
        confereFicheiro({}, false);
        confereComoLimpa({.nome = "uma venda retida",
                          .estraga = {},
                          .motivo = {},
                          .limpa = Falta::Limpa::SoOPrimeiroFicheiro,
                          .sedeLimpa = criaArmazem999,
                          .tabelasLimpa = {"Documento", "LinhaDocumento", "CCorrente", "Cliente", "Sessao", "Contabanco", "ArmProd",
                                           "Produto", "Movimento"}},
                         primeiro);
    }
};
VELMORA_PG_TEST(PagamentoGuardado);

TEST_P(PagamentoGuardado, ARerunPostsTheSaleWithThePaymentKeptForIt) { corre(false); }
TEST_P(PagamentoGuardado, CleaningUpLeavesTheSaleHeldAndARerunPostsItWithThePaymentKeptForIt) { corre(true); }

// A delivery note held for a product the head office lacks, and an invoice the head office made
// from its first line. The post's next file sets that line right: the note is taken again and the
// invoice's line names the new copy's line; when the head office had posted the invoice, the new
// line holds what it consumed, and undoing the invoice gives it back there. Or the next file no
// longer has that line: the note is not taken again, the invoice's line names it as before, and
// the log says which line holds it.
class OrigemNaSede : public FicheiroComFalta {
protected:
    void corre(bool linhaNoFicheiro, bool lancada = false) {
        int gt = 0, linha = 0;
        {
            platform::Connection f;
            ficheiro(f);
            // A note no document of the week is made from.
            gt = f.scalar("SELECT MAX(D.IdDocumento) FROM Documento D WHERE D.CodTipoDoc = 'GT' AND D.Facturado = 1 AND "
                          "(SELECT COUNT(*) FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND L.IdProduto > 0) > 1 "
                          "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocOrigem = D.IdDocumento)")
                     .toInt();
            linha = f.scalar("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0", {gt}).toInt();
            f.execute("CREATE TABLE LinhaCorrigida AS SELECT IdLinhaDoc, IdProduto FROM LinhaDocumento WHERE IdLinhaDoc = ?", {linha});
            f.execute("UPDATE LinhaDocumento SET IdProduto = 998 WHERE IdLinhaDoc = ?", {linha});
        }
        ASSERT_NE(linha, 0);
        importa();
        ASSERT_FALSE(HasFatalFailure());
        const int retida = cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado = 0",
                                     {gt})
                               .toInt();
        ASSERT_NE(retida, 0) << qPrintable(dados.TextoLog);
        const int origem = cn.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND IdLinhaDocOld = ?", {retida, linha})
                               .toInt();
        ASSERT_NE(origem, 0);
        const long long linhas = conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {retida});

        // The head office's invoice, open, made from that line. One it posts is of a type that
        // closes the lines it is made from without completing their stock (a line made from a
        // line of a document that moved no stock yet has no ledger row to value).
        DocumentoTeste d;
        if (lancada)
            LinhaTipoDocumento(20, "FS").com("DestTipoDoc", 1).com("MovStockDoc", 1).com("TipoMovDoc", 1).com("TipoStockDoc", 1).grava(cn);
        d.IdTipoDoc = cn.scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ?", {lancada ? "FS" : "FT"}).toInt();
        d.NumDocumento = 9000001;
        d.TxtNumDocumento = QStringLiteral("FT 9000001");
        d.IdEntidade = cn.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
        LinhaTeste l;
        l.IdProduto = cn.scalar("SELECT MIN(IdProduto) FROM Produto").toInt();
        l.Quantidade = Money::fromInt(1);
        l.IdArmazem = cn.scalar("SELECT MIN(IdArmazem) FROM Armazem").toInt();
        l.IdDocOrigem = retida;
        l.IdLinOrigem = origem;
        l.LinProcOrigem = 1;
        l.QtProcOrigem = Money::fromInt(1);
        d.linhas = {l};
        // Written after the note, as the head office writes it.
        d.Data = cn.scalar("SELECT DataEmiDocumento FROM Documento WHERE IdDocumento = ?", {retida}).toDate().addDays(1);
        const int sede = gravaDocumento(cn, d);
        const int daSede = linhasDoDocumento(cn, sede).front();
        clsDocumento documento;
        documento.AdoDoc = &cn;
        if (lancada) {
            platform::Transaction t(cn);
            std::unique_ptr<clsDadTesouraria> tesouraria;
            ASSERT_TRUE(documento.ActualizarDoc(sede, tesouraria, false, false)) << qPrintable(documento.DescErro);
            ASSERT_TRUE(documento.MudarEstado(sede, 0, 1, false)) << qPrintable(documento.DescErro);
            t.commit();
            // Its posting consumed the note's line.
            ASSERT_EQ(conta("SELECT CAST(QuantGastaLinhaDoc AS INTEGER) FROM LinhaDocumento WHERE IdLinhaDoc = ?", {origem}), 1);
            ASSERT_EQ(conta("SELECT COUNT(*) FROM Processa WHERE IdLinDestino = ? AND IdLinOrigem = ?", {daSede, origem}), 1);
        }
        // A line's consumed quantity, its processing state and its document's.
        const auto consumo = [&](int documento, int linhaCentral) {
            return cn.scalar("SELECT CAST(QuantGastaLinhaDoc AS text) || '/' || CAST(ProcLinhaDoc AS text) || '/' || "
                             "CAST((SELECT JaProcDoc FROM Documento WHERE IdDocumento = ?) AS text) FROM LinhaDocumento "
                             "WHERE IdLinhaDoc = ?",
                             {documento, linhaCentral})
                .toString();
        };
        const QString consumido = consumo(retida, origem);

        {
            platform::Connection f;
            ficheiro(f);
            if (linhaNoFicheiro)
                f.execute("UPDATE LinhaDocumento SET IdProduto = (SELECT IdProduto FROM LinhaCorrigida) WHERE IdLinhaDoc = ?", {linha});
            else
                f.execute("DELETE FROM LinhaDocumento WHERE IdLinhaDoc = ?", {linha});
        }
        importa();
        ASSERT_FALSE(HasFatalFailure());
        const auto origemDaSede = [&] {
            const auto r = cn.selectOne("SELECT IdDocOrigem, IdLinOrigem FROM LinhaDocumento WHERE IdLinhaDoc = ?", {daSede});
            return std::pair<int, int>{r->value(0).toInt(), r->value(1).toInt()};
        };
        if (linhaNoFicheiro) {
            const int nova = cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01' AND Facturado = 1",
                                       {gt})
                                 .toInt();
            ASSERT_NE(nova, 0) << qPrintable(dados.TextoLog);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE IdDocumento = ?", {retida}), 0);
            const int novaLinha =
                cn.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND IdLinhaDocOld = ?", {nova, linha}).toInt();
            EXPECT_EQ(origemDaSede(), std::make_pair(nova, novaLinha));
            // What the posted invoice consumed of the old line is the new line's, as its posting
            // left the old one, and its record names the new line; undone, the invoice gives it
            // back there.
            EXPECT_EQ(consumo(nova, novaLinha), consumido);
            if (lancada) {
                EXPECT_EQ(conta("SELECT COUNT(*) FROM Processa WHERE IdLinDestino = ? AND IdLinOrigem = ? AND IdDocOrigem = ?",
                                {daSede, novaLinha, nova}),
                          1);
                platform::Transaction t(cn);
                ASSERT_TRUE(documento.Anular(sede, false, true, false)) << qPrintable(documento.DescErro);
                ASSERT_TRUE(documento.MudarEstado(sede, 1, 2, false)) << qPrintable(documento.DescErro);
                t.commit();
                EXPECT_EQ(consumo(nova, novaLinha), QStringLiteral("0.0000/0/0"));
            }
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Processa P WHERE NOT EXISTS (SELECT 1 FROM LinhaDocumento O "
                            "WHERE O.IdLinhaDoc = P.IdLinOrigem)"),
                      0);
        } else {
            EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {retida}), 0);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {retida}), linhas);
            EXPECT_EQ(origemDaSede(), std::make_pair(retida, origem));
            // Each line named as the operator finds it: the head office's by its number in its
            // document, the post's by its id in the post's file.
            EXPECT_TRUE(dados.TextoLog.contains(
                QStringLiteral("em aberto: não é retomado, a linha 1 do documento FT 9000001 da sede é feita da sua linha %1, "
                               "que o ficheiro já não traz«")
                    .arg(linha)))
                << qPrintable(dados.TextoLog);
            EXPECT_TRUE(cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {gt}).toString().contains("DOCUMENTO EM ABERTO"));
        }
        // No line names a line or a document that is not there.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento L WHERE COALESCE(L.FlagLinhaDoc, 0) = 0 AND ((L.IdLinOrigem > 0 AND NOT EXISTS "
                        "(SELECT 1 FROM LinhaDocumento O WHERE O.IdLinhaDoc = L.IdLinOrigem)) OR (L.IdDocOrigem > 0 AND NOT EXISTS "
                        "(SELECT 1 FROM Documento O WHERE O.IdDocumento = L.IdDocOrigem)))"),
                  0);
    }
};
VELMORA_PG_TEST(OrigemNaSede);

TEST_P(OrigemNaSede, TheLineMadeFromAHeldNotesLineNamesItsNewCopysLine) { corre(true); }
TEST_P(OrigemNaSede, AHeldNoteWhoseLineTheFileNoLongerHasStaysWhileALineIsMadeFromIt) { corre(false); }
TEST_P(OrigemNaSede, TheNewLineOfAHeldNoteHoldsWhatAPostedInvoiceMadeFromItsLineConsumed) { corre(true, true); }

// The company's connection under a role of the operators' own, given every right on the tables
// but not their ownership, while it lives; the role goes with it.
struct PapelImportador {
    PapelImportador(platform::Connection& cn, exchange::DadosImp& dados)
        : cn(cn), dados(dados), papel(QStringLiteral("importador_") + cn.scalar("SELECT current_database()").toString().toLower()) {
        cn.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(papel));
        for (const char* g : {"GRANT USAGE, CREATE ON SCHEMA public TO %1", "GRANT ALL ON ALL TABLES IN SCHEMA public TO %1",
                              "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1"})
            cn.execute(QString::fromLatin1(g).arg(papel));
        platform::ConnectString outra(Globais::LigacaoEmpresa);
        outra.set(QStringLiteral("UID"), papel);
        Globais::LigacaoEmpresa = outra.toString();
        if (dados.AdoImp.isOpen()) dados.AdoImp.close();
    }
    ~PapelImportador() {
        Globais::LigacaoEmpresa = ligacao;
        if (dados.AdoImp.isOpen()) dados.AdoImp.close();
        try {
            cn.execute(QStringLiteral("DROP OWNED BY %1").arg(papel));
            cn.execute(QStringLiteral("DROP ROLE %1").arg(papel));
        } catch (const std::exception&) {
            // The test server goes with the run; a role left behind names this database only.
            platform::registaFalha(QStringLiteral("Teste: largar o papel do importador"));
        }
    }
    PapelImportador(const PapelImportador&) = delete;
    PapelImportador& operator=(const PapelImportador&) = delete;
    platform::Connection& cn;
    exchange::DadosImp& dados;
    QString papel;
    QString ligacao = Globais::LigacaoEmpresa;
};

// A company whose operators import under a role of their own, given every right on the tables
// but not their ownership: the server gathers no statistics for it and would answer each request
// with a warning. The import asks for none, so the error log holds none, and the import is the
// same.
TEST_P(FicheiroComFalta, AnImportUnderARoleThatDoesNotOwnTheTablesLogsNoWarningOfStatistics) {
    const PapelImportador papel(cn, dados);
    dados.AbrirLigacao();
    ASSERT_EQ(dados.AdoImp.scalar("SELECT current_user").toString(), papel.papel);

    const QString logErros = platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros);
    QFile::remove(logErros);
    // The error log as the program installs it, the server's notices in it.
    LogErrosInstalado log;
    importa();
    ASSERT_FALSE(HasFatalFailure());
    confereFicheiro({});
    // The work was done, the file's lots among it.
    EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoLote WHERE IdLinhaDoc > 0"), 0);
    QFile f(logErros);
    const QString erros = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    EXPECT_FALSE(erros.contains(QStringLiteral("analyze"), Qt::CaseInsensitive)) << qPrintable(erros);
}

// The work tables made by an import under the company's owner, then a load under a role with
// every right on them but their ownership: the load is refused naming the table, its owner, the
// role and the right it lacks (never the file), and touches nothing; once the role is given the
// owner's, it loads and imports the file.
TEST_P(FicheiroComFalta, ALoadUnderARoleThatMayNotReplaceTheWorkTablesSaysWhichRightItLacks) {
    importa();
    ASSERT_FALSE(HasFatalFailure());
    const QString dono = cn.scalar("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = 'tmp_carga'").toString();
    ASSERT_FALSE(dono.isEmpty());
    const long long estagiados = conta("SELECT COUNT(*) FROM Tmp_Documento");
    const PapelImportador papel(cn, dados);
    presenter.entries.clear();
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(presenter.count("info"), 1) << qPrintable(dados.TextoLog);
    const QString dialogo = presenter.texts("info").first();
    EXPECT_TRUE(dialogo.startsWith(QStringLiteral("AS TABELAS DE TRABALHO DA IMPORTAÇÃO NÃO PODEM SER SUBSTITUÍDAS\r"))) << qPrintable(dialogo);
    for (const QString& t : {QStringLiteral("foi feita pelo utilizador %1").arg(dono), QStringLiteral("desta ligação, %1,").arg(papel.papel),
                             QStringLiteral("GRANT %1 TO %2").arg(dono, papel.papel)})
        EXPECT_TRUE(dialogo.contains(t)) << qPrintable(dialogo) << " / " << qPrintable(t);
    EXPECT_FALSE(dialogo.contains(QStringLiteral("FICHEIRO"))) << qPrintable(dialogo);
    EXPECT_EQ(presenter.count("erro"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento"), estagiados);
    EXPECT_TRUE(cn.tableExists("Tmp_Carga"));
    // Given the owner's role, the same role loads and imports the file.
    cn.execute(QStringLiteral("GRANT %1 TO %2").arg(dono, papel.papel));
    importa();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dados.AdoImp.scalar("SELECT current_user").toString(), papel.papel);
}

// Held documents the post's next file no longer brings are named at the end of the run and
// counted in its closing box; one the file brings again is not among them.
TEST_P(FicheiroComFalta, HeldDocumentsTheFileNoLongerBringsAreNamedAtTheEnd) {
    int ft = 0, vd = 0;
    QString numero;
    {
        platform::Connection f;
        ficheiro(f);
        ft = documentoDoFicheiro(f, "FT");
        vd = documentoDoFicheiro(f, "VD");
        primeiraLinha(f, ft, "IdProduto", 999);
        primeiraLinha(f, vd, "IdProduto", 999);
        numero = f.scalar("SELECT CodTipoDoc || ' ' || CAST(NumDocumento AS text) FROM Documento WHERE IdDocumento = ?", {ft}).toString();
    }
    importa();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 0 AND IdDocumentoOld IN (?, ?)", {ft, vd}), 2);
    EXPECT_FALSE(dados.TextoLog.contains("retido(s) por importações anteriores")) << qPrintable(dados.TextoLog);
    {
        // The next file without the invoice; the sale still names the product.
        platform::Connection f;
        ficheiro(f);
        f.execute("DELETE FROM MovimentoContaB WHERE IdMovCC = ?", {ft});
        f.execute("DELETE FROM LinhaDocumento WHERE IdDocumento = ?", {ft});
        f.execute("DELETE FROM Documento WHERE IdDocumento = ?", {ft});
    }
    importa();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(dados.TextoLog.contains(
        QStringLiteral("«Atenção: 1 Documento(s) retido(s) por importações anteriores que este ficheiro não traz, por lançar: %1»")
            .arg(numero)))
        << qPrintable(dados.TextoLog);
    EXPECT_EQ(presenter.texts("msgbox").last(),
              QStringLiteral("IMPORTAÇÃO TERMINADA COM 1 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista de Erros: uma nova importação do "
                             "mesmo ficheiro tenta lançá-los de novo.\r1 documento(s) retido(s) por importações anteriores "
                             "continua(m) por lançar: este ficheiro não os traz (ver registo)."));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 0 AND IdDocumentoOld IN (?, ?)", {ft, vd}), 2);
}

}  // namespace


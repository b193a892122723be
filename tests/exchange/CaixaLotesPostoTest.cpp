// A post's cash registers and lots through the whole import: every session keeps its documents
// and movements, with totals that are the sum of its movements, also after more files and a
// re-import; every payment the post received reaches its cash account once, a cash sale to no
// customer included; a lot made at the post is counted once and its sales post.
#include "common/ContasTeste.h"
#include "common/FichasStock.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/SomasImportacao.h"
#include "platform/TextFiles.h"
#include "shell/Schema.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <QFile>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

Money dinheiro(const QVariant& v) { return KV2004RotinasBase::TextoParaValor(v.isNull() ? QString() : v.toString()); }

// How the post's file writes the start of its sessions: as a date-time, or as text.
enum class DataSessao { DataHora, Texto };

class CaixaLotesPosto : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=VD\r\nDOC=FT\r\n");
        // A shop's cash sale (settled on the spot, money into the cash register) and a credit
        // invoice; both sell stock. Stock is controlled and may not go below zero.
        LinhaTipoDocumento(1, "VD")
            .com("DestTipoDoc", 1)
            .com("TipoCCDoc", 3)
            .com("FazMovTesDoc", 1)
            .com("MovStockDoc", 1)
            .com("TipoMovDoc", 1)
            .com("TipoStockDoc", 0)
            .com("ActQuantDoc", 1)
            .com("ActValorDoc", 1)
            .grava(cn);
        LinhaTipoDocumento(2, "FT")
            .com("DestTipoDoc", 1)
            .com("TipoCCDoc", 1)
            .com("MovStockDoc", 1)
            .com("TipoMovDoc", 1)
            .com("TipoStockDoc", 0)
            .com("ActQuantDoc", 1)
            .com("ActValorDoc", 1)
            .grava(cn);
        // The cash register's account: its balance may not go below zero.
        criaConta(cn, {.id = 1, .ctrSaldo = 1});
        cliente = criaEntidadeCodigo(cn, "Cliente", "C1");
        armazem = cn.scalar("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A1', 'Loja') RETURNING IdArmazem").toInt();
        // The head office sent the shop 100 of each product.
        for (const char* ref : {"P1", "P2"}) {
            ProdutoTeste p;
            p.RefProduto = QString::fromLatin1(ref);
            p.QtStockProduto = Money::parse("100");
            const int id = gravaProduto(cn, p);
            gravaArmProd(cn, {.IdArmazem = armazem, .IdProduto = id, .QtStockProduto = Money::parse("100")});
            produtos[QString::fromLatin1(ref)] = id;
        }
    }

    // ---- The post's file.
    struct Sessao {
        int id, caixa, nSeq;
        QDateTime inicio;
        int status, fecho;
    };
    struct Linha {
        QString produto;
        int quant;
        int lote = 0;
        int armazem = 0;  // 0: the shop's
    };
    void ficheiro(const std::function<void(FicheiroPosto&)>& linhas, DataSessao forma = DataSessao::DataHora,
                  const char* posto = "P01") {
        FicheiroPosto::Opcoes o;
        if (forma == DataSessao::Texto) {
            o.semColunas["Sessao"] = QStringList{"DtIniSessao"};
            o.colunasExtra["Sessao"] = QStringList{"DtIniSessao"};
        }
        FicheiroPosto f(dados.FicheiroPosto, o);
        forma_ = forma;
        linhas(f);
        f.carimbo("Exportação da loja", "PT500100200", posto);
        f.fecha();
    }
    // A session of the file, with the post's own totals (which the head office does not take).
    void sessao(FicheiroPosto& f, const Sessao& s) const {
        const QVariant inicio = forma_ == DataSessao::Texto ? QVariant(s.inicio.toString("yyyy-MM-dd HH:mm:ss")) : QVariant(s.inicio);
        f.insere("Sessao", {{"IdSessao", s.id}, {"IdCaixaSessao", s.caixa}, {"NSeqSessao", s.nSeq},
                            {"DtIniSessao", inicio}, {"StatusSessao", s.status},
                            {"IdFechoSessao", s.fecho}, {"DebitoSessao", "999"}, {"CreditoSessao", "1"}});
    }
    // A closed document of the shop's warehouse, to customer C1 or (empty code) to no customer,
    // with one line per entry and the total of its lines at 10 a unit.
    void documento(FicheiroPosto& f, int id, const char* tipo, int numero, const QString& codCliente, int idSessao,
                   const std::vector<Linha>& linhas) {
        int total = 0;
        int n = 0;
        for (const Linha& l : linhas) {
            ++n;
            total += l.quant * 10;
            f.insere("LinhaDocumento", {{"IdLinhaDoc", id * 10 + n}, {"IdDocumento", id}, {"NumLinhaDoc", n},
                                        {"IdProduto", produtos.at(l.produto)}, {"RefProduto", l.produto},
                                        {"QuantLinhaDoc", l.quant}, {"QtRealLinhaDoc", l.quant}, {"FactorLinhaDoc", 1},
                                        {"PvpLinhaDoc", "10"}, {"IliquidoLinhaDoc", l.quant * 10},
                                        {"LiquidoLinhaDoc", l.quant * 10}, {"IdArmazemLinhaDoc", l.armazem ? l.armazem : armazem},
                                        {"IdLote", l.lote}});
        }
        QVariantMap extra{{"CodEntidade", codCliente.isEmpty() ? QVariant() : QVariant(codCliente)},
                          {"IdEntidade", codCliente.isEmpty() ? 0 : 7},
                          {"IdArmazemRef", armazem},
                          {"TotIli", total},
                          {"TotDoc", total},
                          {"TotDocMd", total},
                          {"MoedaDocumento", 2},
                          {"CambioDocumento", 1}};
        if (idSessao) extra["IdSessao"] = idSessao;
        f.documento(id, tipo, numero, 1, extra);
    }
    // A movement of the cash register: the payment of a document (its post id), or one of no
    // document (0), into (debit) or out of (credit) the register.
    static void movimento(FicheiroPosto& f, int id, int documento, int idSessao, const char* debito, const char* credito) {
        f.insere("MovimentoContaB", {{"IdMovBanco", id}, {"IdMovCC", documento}, {"IdMovConta", 1}, {"IdTipoMovInterno", 1},
                                     {"DebMovConta", debito}, {"CreMovConta", credito}, {"TotalMov", debito},
                                     {"IdSessao", idSessao ? QVariant(idSessao) : QVariant()},
                                     {"DtMovConta", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}});
    }

    void importa(const char* posto = "P01") {
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, posto) << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    }

    // ---- What the central database holds.
    int central(int idPosto) {
        return cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {idPosto}).toInt();
    }
    int movimentoCentral(int idPosto) {
        return cn.scalar("SELECT MIN(IdMovBanco) FROM MovimentoContaB WHERE IdMovOld = ?", {idPosto}).toInt();
    }
    int sessaoCentral(int caixa, int nSeq) {
        return cn.scalar("SELECT MIN(IdSessao) FROM Sessao WHERE IdCaixaSessao = ? AND NSeqSessao = ?", {caixa, nSeq}).toInt();
    }
    // The documents whose posting failed, with their reasons.
    QString falhas() {
        QStringList l;
        for (const platform::Record& r : cn.select("SELECT Id, DescErro FROM Tmp_Erros WHERE DescErro NOT IN ('Importado Com Sucesso', ?)",
                                                   {exchange::DadosImp::TextoEmAbertoNoPosto}))
            l << r.value(0).toString() + ": " + r.value(1).toString();
        return l.join('\n');
    }
    // Per central session: its totals and closing value against the sums of its movements.
    void esperaTotaisDasSessoes() {
        const auto sessoes = cn.select("SELECT S.IdSessao, S.DebitoSessao, S.CreditoSessao, S.FechoSessao, S.StatusSessao, "
                                       "COALESCE(SUM(M.DebMovConta), 0), COALESCE(SUM(M.CreMovConta), 0) "
                                       "FROM Sessao AS S LEFT JOIN MovimentoContaB AS M ON M.IdSessao = S.IdSessao "
                                       "GROUP BY S.IdSessao, S.DebitoSessao, S.CreditoSessao, S.FechoSessao, S.StatusSessao");
        ASSERT_FALSE(sessoes.empty());
        for (const platform::Record& s : sessoes) {
            SCOPED_TRACE(s.value(0).toInt());
            EXPECT_EQ(dinheiro(s.value(1)), dinheiro(s.value(5)));
            EXPECT_EQ(dinheiro(s.value(2)), dinheiro(s.value(6)));
            if (s.value(4).toInt() == 1) EXPECT_EQ(dinheiro(s.value(3)), dinheiro(s.value(5)) - dinheiro(s.value(6)));
        }
    }
    // The cash account's effective totals against all its movements.
    void esperaTotaisDaConta(const char* debito, const char* credito) {
        const TotaisConta t = leConta(cn, 1);
        EXPECT_EQ(t.acumDeb, Money::parse(debito));
        EXPECT_EQ(t.acumCre, Money::parse(credito));
        EXPECT_EQ(t.acumDeb, dinheiro(cn.scalar("SELECT SUM(DebMovConta) FROM MovimentoContaB WHERE IdMovConta = 1")));
        EXPECT_EQ(t.acumCre, dinheiro(cn.scalar("SELECT SUM(CreMovConta) FROM MovimentoContaB WHERE IdMovConta = 1")));
    }

    // Lot codLote of P1, counted once: what it received and what left it, its card equal to its
    // warehouse rows and to its ledger, every line of the lot naming the central lot.
    void esperaLote(const char* codLote, const char* entradas, const char* saidas) {
        ASSERT_EQ(conta("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = ?", {codLote}), 1);
        const int idLote = cn.scalar("SELECT IdLote FROM ProdutoLote WHERE CodLote = ?", {codLote}).toInt();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento L INNER JOIN ProdutoLote P ON P.IdLote = L.IdLote "
                        "WHERE L.IdProduto = ? AND L.IdLote <> ? AND P.CodLote = ?",
                        {produtos.at("P1"), idLote, codLote}),
                  0);
        const auto l = cn.selectOne("SELECT QtInLote, QtOutLote, QtDevLote FROM ProdutoLote WHERE IdLote = ?", {idLote});
        EXPECT_EQ(dinheiro(l->value(0)), Money::parse(entradas));
        EXPECT_EQ(dinheiro(l->value(1)), Money::parse(saidas));
        EXPECT_EQ(dinheiro(l->value(2)), Money::parse("0"));
        const auto a = cn.selectOne("SELECT SUM(QtInLote), SUM(QtOutLote), SUM(QtDevLote) FROM ArmazemLote WHERE IdLote = ?",
                                    {idLote});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dinheiro(a->value(i)), dinheiro(l->value(i))) << i;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM ArmazemLote WHERE IdLote = ? AND IdArmazem = ?", {idLote, armazem}), 1);
        const auto livro = cn.selectOne(
            "SELECT COALESCE(SUM(CASE WHEN OpMovLT IN (4, 7) THEN QtMovLT ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN OpMovLT IN (1, 6) THEN QtMovLT WHEN OpMovLT = 2 THEN -QtMovLT ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN OpMovLT IN (5, 8) THEN QtMovLT ELSE 0 END), 0) FROM MovimentoLote WHERE IdLote = ?",
            {idLote});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dinheiro(livro->value(i)), dinheiro(l->value(i))) << i;
    }

    void umDiaDeCaixa(DataSessao forma);
    void sessaoEmDoisFicheiros(bool fechoPrimeiro);

    DataSessao forma_ = DataSessao::DataHora;
    int cliente = 0;
    int armazem = 0;
    std::map<QString, int> produtos;
};
VELMORA_PG_TEST(CaixaLotesPosto);

// ---- Cash sessions

// A day of a shop with two cash registers: register 1 opened at 08:00 and closed by movement 70,
// register 2 opened at 14:30:15 and still open. Register 1 takes two cash sales (paid by 51 and
// 52) and a cash entry (60); register 2 a credit invoice (no payment) and a cash sale (53).
void CaixaLotesPosto::umDiaDeCaixa(DataSessao forma) {
    ficheiro(
        [&](FicheiroPosto& f) {
            sessao(f, {1, 1, 1, QDateTime(QDate(2026, 3, 2), QTime(8, 0)), 1, 70});
            sessao(f, {2, 2, 1, QDateTime(QDate(2026, 3, 2), QTime(14, 30, 15)), 0, 0});
            documento(f, 1, "VD", 1, "C1", 1, {{"P2", 1}});
            documento(f, 2, "VD", 2, "C1", 1, {{"P2", 2}});
            documento(f, 3, "FT", 1, "C1", 2, {{"P2", 3}});
            documento(f, 4, "VD", 3, "C1", 2, {{"P2", 4}});
            movimento(f, 51, 1, 1, "10", "0");
            movimento(f, 52, 2, 1, "20", "0");
            movimento(f, 53, 4, 2, "40", "0");
            movimento(f, 60, 0, 1, "5", "0");
            movimento(f, 70, 0, 1, "0", "35");
        },
        forma);
    importa();
    ASSERT_EQ(falhas(), QString());
    // The work happened: every document posted, the money in the register.
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 4);
    esperaTotaisDaConta("75", "35");

    const auto verifica = [&] {
        ASSERT_EQ(conta("SELECT COUNT(*) FROM Sessao"), 2);
        const int s1 = sessaoCentral(1, 1), s2 = sessaoCentral(2, 1);
        EXPECT_EQ(cn.scalar("SELECT DtIniSessao FROM Sessao WHERE IdSessao = ?", {s2}).toDateTime(),
                  QDateTime(QDate(2026, 3, 2), QTime(14, 30, 15)));
        // Documents and movements keep their session.
        for (const auto& [doc, s] : std::vector<std::pair<int, int>>{{1, s1}, {2, s1}, {3, s2}, {4, s2}})
            EXPECT_EQ(cn.scalar("SELECT IdSessao FROM Documento WHERE IdDocumento = ?", {central(doc)}).toInt(), s) << doc;
        for (const auto& [mov, s] : std::vector<std::pair<int, int>>{{51, s1}, {52, s1}, {53, s2}, {60, s1}, {70, s1}})
            EXPECT_EQ(cn.scalar("SELECT IdSessao FROM MovimentoContaB WHERE IdMovBanco = ?", {movimentoCentral(mov)}).toInt(), s)
                << mov;
        // The closed one names its central closing movement; the open one none.
        EXPECT_EQ(cn.scalar("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = ?", {s1}).toInt(), movimentoCentral(70));
        EXPECT_EQ(cn.scalar("SELECT COALESCE(IdFechoSessao, 0) FROM Sessao WHERE IdSessao = ?", {s2}).toInt(), 0);
        // Totals: the sums of their movements, each counted once (not the post's own totals).
        EXPECT_EQ(leSessao(cn, s1), (TotaisSessao{Money::parse("35"), Money::parse("35"), Money::parse("0")}));
        EXPECT_EQ(leSessao(cn, s2).debito, Money::parse("40"));
        EXPECT_EQ(leSessao(cn, s2).credito, Money::parse("0"));
        esperaTotaisDasSessoes();
    };
    verifica();

    // The same file again: nothing new, no session twice, no total counted again.
    importa();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'"), 4);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB"), 5);
    verifica();
    esperaTotaisDaConta("75", "35");
}

TEST_P(CaixaLotesPosto, SessoesGuardamDocumentosEMovimentosETotaisDosMovimentos) { umDiaDeCaixa(DataSessao::DataHora); }

TEST_P(CaixaLotesPosto, SessoesComDatasEmTextoLidasDaMesmaForma) { umDiaDeCaixa(DataSessao::Texto); }

// An older company database keeps the day a session started, without its time: the schema's
// upgrade (run by the login) gives the column the time of day, and the day works as above.
TEST_P(CaixaLotesPosto, BaseAntigaGanhaAHoraDoInicioDasSessoes) {
    cn.execute("ALTER TABLE Sessao ALTER COLUMN DtIniSessao TYPE DATE");
    cn.execute("UPDATE VersaoEsquema SET Versao = 3");
    ASSERT_EQ(cn.scalar("SELECT data_type FROM information_schema.columns WHERE table_name = 'sessao' "
                        "AND column_name = 'dtinisessao'")
                  .toString(),
              "date");
    ASSERT_EQ(schema::upgradeCompanyDatabase(cn), schema::programVersion() - 3);
    umDiaDeCaixa(DataSessao::DataHora);
    EXPECT_EQ(cn.scalar("SELECT data_type FROM information_schema.columns WHERE table_name = 'sessao' "
                        "AND column_name = 'dtinisessao'")
                  .toString(),
              "timestamp without time zone");
}

// One session of register 1 over two files of the shop: the first while it is open (a cash
// sale paid by 51, a cash entry 60), the second after its closing (a cash sale paid by 52, the
// closing movement 70). Whichever file comes first, the session is one, closed by the central 70,
// with the totals of all four movements.
void CaixaLotesPosto::sessaoEmDoisFicheiros(bool fechoPrimeiro) {
    const QDateTime inicio(QDate(2026, 3, 2), QTime(8, 0));
    const auto aberta = [&](FicheiroPosto& f) {
        sessao(f, {1, 1, 1, inicio, 0, 0});
        documento(f, 1, "VD", 1, "C1", 1, {{"P2", 1}});
        movimento(f, 51, 1, 1, "10", "0");
        movimento(f, 60, 0, 1, "5", "0");
    };
    const auto fechada = [&](FicheiroPosto& f) {
        sessao(f, {1, 1, 1, inicio, 1, 70});
        documento(f, 2, "VD", 2, "C1", 1, {{"P2", 2}});
        movimento(f, 52, 2, 1, "20", "0");
        movimento(f, 70, 0, 1, "0", "35");
    };
    for (const auto& escreve : fechoPrimeiro ? std::vector<std::function<void(FicheiroPosto&)>>{fechada, aberta}
                                             : std::vector<std::function<void(FicheiroPosto&)>>{aberta, fechada}) {
        ficheiro(escreve);
        importa();
        ASSERT_EQ(falhas(), QString());
        esperaTotaisDasSessoes();
    }
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 2);
    esperaTotaisDaConta("35", "35");
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Sessao"), 1);
    const int s = sessaoCentral(1, 1);
    EXPECT_EQ(cn.scalar("SELECT StatusSessao FROM Sessao WHERE IdSessao = ?", {s}).toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = ?", {s}).toInt(), movimentoCentral(70));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdSessao = ?", {s}), 4);
    EXPECT_EQ(leSessao(cn, s), (TotaisSessao{Money::parse("35"), Money::parse("35"), Money::parse("0")}));
}

TEST_P(CaixaLotesPosto, SessaoAbertaNumFicheiroFechadaNoSeguinte) { sessaoEmDoisFicheiros(false); }

TEST_P(CaixaLotesPosto, SessaoFechadaChegaAntesDoFicheiroEmQueEstavaAberta) { sessaoEmDoisFicheiros(true); }

// ---- Cash sales to no customer

// A cash sale to no customer posts no current-account entry; the money it received reaches the
// register all the same, once, beside a cash sale to a customer and a cash entry.
TEST_P(CaixaLotesPosto, VendaADinheiroSemClienteLevaOPagamentoAoCaixa) {
    const auto escreve = [&](FicheiroPosto& f) {
        documento(f, 1, "VD", 1, "", 0, {{"P2", 2}});
        documento(f, 2, "VD", 2, "C1", 0, {{"P2", 1}});
        movimento(f, 51, 2, 0, "10", "0");
        movimento(f, 52, 1, 0, "20", "0");
        movimento(f, 60, 0, 0, "5", "0");
    };
    {
        FicheiroPosto::Opcoes o;
        o.semTabelas << "Sessao";
        FicheiroPosto f(dados.FicheiroPosto, o);
        escreve(f);
        f.carimbo("Exportação da loja", "PT500100200", "P01");
        f.fecha();
    }
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        importa();
        ASSERT_EQ(falhas(), QString());
        ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 2);
        // The sale to no customer: its stock moved, no entry, and its payment once.
        EXPECT_EQ(dinheiro(cn.scalar("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?", {produtos.at("P2")})),
                  Money::parse("97"));
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(1)}), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(2)}), 1);
        ASSERT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 52"), 1);
        const auto pagamento = cn.selectOne("SELECT DebMovConta, CreMovConta, IdMovCC, IdMovConta FROM MovimentoContaB "
                                            "WHERE IdMovOld = 52");
        EXPECT_EQ(dinheiro(pagamento->value(0)), Money::parse("20"));
        EXPECT_EQ(dinheiro(pagamento->value(1)), Money::parse("0"));
        EXPECT_EQ(pagamento->value(2).toInt(), 0);
        EXPECT_EQ(pagamento->value(3).toInt(), 1);
        // The register holds every payment and the cash entry, each once.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB"), 3);
        esperaTotaisDaConta("35", "0");
    }
}

// ---- Lots made at the post

// Lot L1 of P1 was made at the shop with 50 received; the shop sold 3 and 5 of it (out 8 in its
// row). Stock may not go below zero, in the lot's warehouse row as anywhere. A later file brings
// one more sale of 2 of the lot, now central.
TEST_P(CaixaLotesPosto, LoteFeitoNoPostoContaUmaVezEAsVendasPostam) {
    const auto lote = [&](FicheiroPosto& f, const char* saidas) {
        f.insere("ProdutoLote", {{"IdLote", -1}, {"IdProduto", produtos.at("P1")}, {"CodLote", "L1"}, {"QtInLote", "50"},
                                 {"QtOutLote", saidas}, {"QtDevLote", "0"}, {"CloseLote", 0}});
    };
    ficheiro([&](FicheiroPosto& f) {
        lote(f, "8");
        documento(f, 1, "VD", 1, "C1", 0, {{"P1", 3, -1}, {"P2", 1}});
        documento(f, 2, "FT", 1, "C1", 0, {{"P1", 5, -1}});
        movimento(f, 51, 1, 0, "40", "0");
    });
    importa();
    ASSERT_EQ(falhas(), QString());
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 2);

    const auto verifica = [&](const char* saidas) { esperaLote("L1", "50", saidas); };
    verifica("8");

    // The same file again changes nothing.
    importa();
    verifica("8");

    // A later file: the lot's row as the shop has it now, and one more sale of it.
    ficheiro([&](FicheiroPosto& f) {
        lote(f, "10");
        documento(f, 3, "FT", 2, "C1", 0, {{"P1", 2, -1}});
    });
    importa();
    ASSERT_EQ(falhas(), QString());
    EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(3)}).toInt(), 1);
    verifica("10");
}

// Lot L2 of P1 was made at the shop by an internal entry of 30 in the same file, and 4 of it sold
// (the sale listed, and posted, before the entry). The lot's row at the shop counts the entry in
// what it received: the entry's posting brings it, so it is not counted again.
TEST_P(CaixaLotesPosto, LoteFeitoNoPostoPorUmaEntradaDoFicheiroContaAEntradaUmaVez) {
    sede("DOC=VD\r\nDOC=FT\r\nDOC=EI\r\n");
    LinhaTipoDocumento(3, "EI")
        .com("DestTipoDoc", 0)
        .com("MovStockDoc", 1)
        .com("TipoMovDoc", 0)
        .com("TipoStockDoc", 0)
        .com("ActQuantDoc", 1)
        .com("ActValorDoc", 1)
        .grava(cn);
    ficheiro([&](FicheiroPosto& f) {
        f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", produtos.at("P1")}, {"CodLote", "L2"}, {"QtInLote", "30"},
                                 {"QtOutLote", "4"}, {"QtDevLote", "0"}, {"CloseLote", 0}});
        documento(f, 1, "EI", 1, "", 0, {{"P1", 30, -2}});
        // An internal document: no customer or supplier at either end.
        f.cn.execute("UPDATE Documento SET TipoDestDocumento = 0 WHERE IdDocumento = 1");
        documento(f, 2, "VD", 1, "C1", 0, {{"P1", 4, -2}});
        movimento(f, 51, 2, 0, "40", "0");
    });
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        importa();
        ASSERT_EQ(falhas(), QString());
        ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 2);
        // The entry moved the product's stock: 100 sent by the head office, 30 in, 4 sold.
        EXPECT_EQ(dinheiro(cn.scalar("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?", {produtos.at("P1")})),
                  Money::parse("126"));
        esperaLote("L2", "30", "4");
    }
}

// Two shops record the same supplier's batch of P1 as lot L9, each in its own warehouse: P01
// received 62 and sold 3, P02 received 74 and sold 10. Each receipt is its shop's own, in the
// warehouse of its sales, whichever file comes first or comes again; the lot's card is its
// ledger and its warehouses.
TEST_P(CaixaLotesPosto, UmLoteComOMesmoCodigoEmDoisPostosGuardaAEntradaDeCadaUm) {
    const int armazem2 = cn.scalar("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A2', 'Outra loja') RETURNING IdArmazem").toInt();
    gravaArmProd(cn, {.IdArmazem = armazem2, .IdProduto = produtos.at("P1"), .QtStockProduto = Money::parse("100")});
    cn.execute("UPDATE Produto SET QtStockProduto = 200 WHERE IdProduto = ?", {produtos.at("P1")});
    const auto loja = [&](const char* posto, const char* recebido, int numero, int vendido, int onde) {
        ficheiro(
            [&](FicheiroPosto& f) {
                f.insere("ProdutoLote", {{"IdLote", -1}, {"IdProduto", produtos.at("P1")}, {"CodLote", "L9"}, {"QtInLote", recebido},
                                         {"QtOutLote", vendido}, {"QtDevLote", "0"}, {"CloseLote", 0}});
                documento(f, 1, "FT", numero, "C1", 0, {{"P1", vendido, -1, onde}});
            },
            DataSessao::DataHora, posto);
        importa(posto);
    };
    // What the lot holds: per warehouse, received and out; per post, its opening where it is.
    const auto retrato = [&] {
        QStringList r;
        for (const platform::Record& l : cn.select("SELECT 'lote', P.QtInLote, P.QtOutLote FROM ProdutoLote P WHERE P.CodLote = 'L9' "
                                                   "UNION ALL SELECT CAST(A.IdArmazem AS text), A.QtInLote, A.QtOutLote FROM ArmazemLote A "
                                                   "INNER JOIN ProdutoLote P ON P.IdLote = A.IdLote WHERE P.CodLote = 'L9' "
                                                   "UNION ALL SELECT M.CodPosto || '@' || CAST(M.IdArmazem AS text), M.QtMovLT, 0 "
                                                   "FROM MovimentoLote M INNER JOIN ProdutoLote P ON P.IdLote = M.IdLote "
                                                   "WHERE P.CodLote = 'L9' AND M.IdLinhaDoc = 0"))
            r << QStringLiteral("%1 %2 %3").arg(l.value(0).toString(), dinheiro(l.value(1)).toText(0), dinheiro(l.value(2)).toText(0));
        r.sort();
        return r;
    };
    const QString a1 = QString::number(armazem), a2 = QString::number(armazem2);
    QStringList esperado{a1 + " 62 3", a2 + " 74 10", "lote 136 13", "P01@" + a1 + " 62 0", "P02@" + a2 + " 74 0"};
    esperado.sort();

    loja("P01", "62", 1, 3, armazem);
    ASSERT_EQ(falhas(), QString());
    loja("P02", "74", 101, 10, armazem2);
    ASSERT_EQ(falhas(), QString());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 2);
    EXPECT_EQ(retrato(), esperado);
    EXPECT_EQ(lotesIncoerentes(cn), QString());
    EXPECT_EQ(lotesForaDoLugar(cn), QString());
    // Either file again changes nothing.
    loja("P01", "62", 1, 3, armazem);
    EXPECT_EQ(retrato(), esperado);
    loja("P02", "74", 101, 10, armazem2);
    EXPECT_EQ(retrato(), esperado);
    EXPECT_EQ(lotesIncoerentes(cn), QString());
}

// The shop keeps some of P1 in its back store (A2), where its lots L3 and L4 were made; L4 twice,
// under two of the shop's lot ids, of which only the second moved. L5 was made but never moved.
// A lot made at the post is received where the file's first line of that lot (by its code and
// product) moves it, else where the file's first line does: here the sale of P2 from the shop.
TEST_P(CaixaLotesPosto, LoteFeitoNoPostoEntraNoArmazemDaSuaPrimeiraLinha) {
    const int armazem2 = cn.scalar("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A2', 'Reserva') RETURNING IdArmazem").toInt();
    cn.execute("UPDATE ArmProd SET QtStockProduto = 60 WHERE IdProduto = ? AND IdArmazem = ?", {produtos.at("P1"), armazem});
    gravaArmProd(cn, {.IdArmazem = armazem2, .IdProduto = produtos.at("P1"), .QtStockProduto = Money::parse("40")});
    ficheiro([&](FicheiroPosto& f) {
        const auto lote = [&](int id, const char* codigo, const char* recebido, const char* saidas) {
            f.insere("ProdutoLote", {{"IdLote", id}, {"IdProduto", produtos.at("P1")}, {"CodLote", codigo}, {"QtInLote", recebido},
                                     {"QtOutLote", saidas}, {"QtDevLote", "0"}, {"CloseLote", 0}});
        };
        lote(-3, "L3", "20", "2");
        lote(-4, "L4", "10", "0");
        lote(-5, "L4", "10", "1");
        lote(-6, "L5", "5", "0");
        documento(f, 1, "FT", 1, "C1", 0, {{"P2", 1}});
        documento(f, 2, "FT", 2, "C1", 0, {{"P1", 2, -3, armazem2}, {"P1", 1, -5, armazem2}});
    });
    importa();
    ASSERT_EQ(falhas(), QString());
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado = 1"), 2);

    std::vector<std::tuple<QString, int, Money, Money>> linhas;
    for (const platform::Record& r : cn.select("SELECT P.CodLote, A.IdArmazem, A.QtInLote, A.QtOutLote FROM ArmazemLote AS A "
                                               "INNER JOIN ProdutoLote AS P ON P.IdLote = A.IdLote ORDER BY P.CodLote, A.IdArmazem"))
        linhas.emplace_back(r.value(0).toString(), r.value(1).toInt(), dinheiro(r.value(2)), dinheiro(r.value(3)));
    const std::vector<std::tuple<QString, int, Money, Money>> esperadas{
        {"L3", armazem2, Money::parse("20"), Money::parse("2")},
        {"L4", armazem2, Money::parse("10"), Money::parse("1")},
        {"L5", armazem, Money::parse("5"), Money::parse("0")},
    };
    EXPECT_EQ(linhas, esperadas);
    // Each lot's opening entry in its ledger names the same warehouse.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoLote AS M INNER JOIN ArmazemLote AS A ON A.IdLote = M.IdLote "
                    "AND A.IdArmazem = M.IdArmazem WHERE M.IdLinhaDoc = 0 AND M.OpMovLT = 7"),
              3);
}

}  // namespace

// ---- Amounts with every digit of the money type

// A post's file whose amounts are held as their exact text (a file column of REAL holds the
// nearest binary fraction, about fifteen digits): a cash sale of one unit at such an amount and its
// payment reach the product's card, the ledger, the customer's entry, the
// register's movement and its totals with every digit, and agree with each other.
TEST_P(CaixaLotesPosto, UmaVendaDeValorMuitoGrandeChegaComTodosOsDigitos) {
    for (const char* texto : {"98765432109876.54", "900719925474.0993"}) {
        SCOPED_TRACE(texto);
        const Money v = Money::parse(QString::fromLatin1(texto));
        FicheiroPosto::Opcoes o;
        o.semTabelas << "Sessao";
        for (const auto& [tabela, colunas] :
             std::map<QString, QStringList>{{"LinhaDocumento", {"PvpLinhaDoc", "IliquidoLinhaDoc", "LiquidoLinhaDoc"}},
                                            {"Documento", {"TotIli", "TotDoc", "TotDocMd"}},
                                            {"MovimentoContaB", {"DebMovConta", "TotalMov"}}}) {
            o.semColunas[tabela] = colunas;
            o.colunasExtra[tabela] = colunas;
        }
        const int idPosto = texto[0] == '9' && texto[1] == '8' ? 1 : 2;
        const Money vendidoAntes = valorCartao(cn, "ValAcVendProduto", produtos.at("P1"));
        const TotaisConta caixaAntes = leConta(cn, 1);
        {
            FicheiroPosto f(dados.FicheiroPosto, o);
            f.insere("LinhaDocumento", {{"IdLinhaDoc", idPosto * 10 + 1}, {"IdDocumento", idPosto}, {"NumLinhaDoc", 1},
                                        {"IdProduto", produtos.at("P1")}, {"RefProduto", "P1"}, {"QuantLinhaDoc", 1},
                                        {"QtRealLinhaDoc", 1}, {"FactorLinhaDoc", 1}, {"PvpLinhaDoc", texto},
                                        {"IliquidoLinhaDoc", texto}, {"LiquidoLinhaDoc", texto},
                                        {"IdArmazemLinhaDoc", armazem}, {"IdLote", 0}});
            f.documento(idPosto, "VD", idPosto, 1,
                        {{"CodEntidade", "C1"}, {"IdEntidade", 7}, {"IdArmazemRef", armazem}, {"TotIli", texto},
                         {"TotDoc", texto}, {"TotDocMd", texto}, {"MoedaDocumento", 2}, {"CambioDocumento", 1}});
            f.insere("MovimentoContaB", {{"IdMovBanco", 50 + idPosto}, {"IdMovCC", idPosto}, {"IdMovConta", 1},
                                         {"IdTipoMovInterno", 1}, {"DebMovConta", texto}, {"CreMovConta", "0"},
                                         {"TotalMov", texto}, {"DtMovConta", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}});
            f.carimbo("Exportação da loja", "PT500100200", "P01");
            f.fecha();
        }
        importa();
        ASSERT_EQ(falhas(), QString());
        const int doc = central(idPosto);
        ASSERT_GT(doc, 0);
        // The stock moved: one unit out, at the amount.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ?", {doc}), 1);
        EXPECT_EQ(valorCartao(cn, "ValAcVendProduto", produtos.at("P1")) - vendidoAntes, v);
        EXPECT_EQ(dinheiro(cn.scalar("SELECT SUM(ValOutMov) FROM Movimento WHERE IdDocQtMov = ?", {doc})), v);
        EXPECT_EQ(dinheiro(cn.scalar("SELECT SUM(PvpMov) FROM Movimento WHERE IdDocQtMov = ?", {doc})), v);
        // The customer's entry and the register's movement and totals.
        EXPECT_EQ(dinheiro(cn.scalar("SELECT SUM(ValorDebCC) FROM CCorrente WHERE IdDocumento = ?", {doc})), v);
        const auto pagamento = cn.selectOne("SELECT DebMovConta, CreMovConta FROM MovimentoContaB WHERE IdMovOld = ?",
                                            {50 + idPosto});
        ASSERT_TRUE(pagamento);
        EXPECT_EQ(dinheiro(pagamento->value(0)), v);
        EXPECT_EQ(dinheiro(pagamento->value(1)), Money());
        const TotaisConta caixa = leConta(cn, 1);
        EXPECT_EQ(caixa.acumDeb - caixaAntes.acumDeb, v);
        EXPECT_EQ(caixa.acumCre, caixaAntes.acumCre);
    }
}

// ---- Amounts past the largest their columns hold

// A sale that would take the customer's balance, the register's totals or the product's card past
// the largest amount their columns hold is refused in the program's words, naming what would pass
// it; the server's own text goes to the error log only. The sale stays open, and the next import
// of the same file posts it once there is room.
TEST_P(CaixaLotesPosto, UmLancamentoQuePassariaOMaiorValorPossivelDizOQuePassaria) {
    const struct {
        const char* nome;
        const char* tipo;    // FT: on credit; VD: paid at the register
        const char* tabela;  // the row near the largest amount
        const char* coluna;
        const char* chave;
        std::function<int()> id;
        const char* resultado;  // what the outcome says
    } casos[] = {
        {"o saldo do cliente", "FT", "Cliente", "CreditoActualEntidade", "IdEntidade", [&] { return cliente; },
         "[CC-100] O saldo do cliente ultrapassaria o maior valor possível."},
        {"os totais da conta da caixa", "VD", "Contabanco", "AcumDebContaB", "IdContaB", [] { return 1; },
         "(INS-AC) Os totais da conta ultrapassariam o maior valor possível."},
        {"a ficha do produto", "FT", "Produto", "ValAcVendProduto", "IdProduto", [&] { return produtos.at("P2"); },
         "Os valores da ficha do produto [P2] ultrapassariam o maior valor possível"},
    };
    const QString logErros = platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros);
    const auto lerLogErros = [&] {
        QFile f(logErros);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    int idPosto = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++idPosto;
        const QString onde = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(QLatin1String(c.tabela), QLatin1String(c.chave));
        const QVariant antes = cn.scalar(QStringLiteral("SELECT %1").arg(QLatin1String(c.coluna)) + onde, {c.id()});
        // Five short of the largest amount a NUMERIC(19,4) column holds; the sale is of 10.
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = 999999999999995 WHERE %3 = ?")
                       .arg(QLatin1String(c.tabela), QLatin1String(c.coluna), QLatin1String(c.chave)),
                   {c.id()});
        ficheiro([&](FicheiroPosto& f) {
            documento(f, idPosto, c.tipo, idPosto, "C1", 0, {{"P2", 1}});
            if (QLatin1String(c.tipo) == QLatin1String("VD")) movimento(f, idPosto + 100, idPosto, 0, "10", "0");
        });
        QFile::remove(logErros);
        importa();

        const QString resultado = cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE Id = ?", {idPosto}).toString();
        EXPECT_TRUE(resultado.contains(QString::fromUtf8(c.resultado))) << qPrintable(resultado);
        EXPECT_TRUE(dados.TextoLog.contains(QString::fromUtf8(c.resultado))) << qPrintable(dados.TextoLog);
        for (const char* servidor : {"ERROR", "overflow", "precision"}) {
            EXPECT_FALSE(resultado.contains(QLatin1String(servidor), Qt::CaseInsensitive)) << qPrintable(resultado);
            EXPECT_FALSE(dados.TextoLog.contains(QLatin1String(servidor), Qt::CaseInsensitive)) << qPrintable(dados.TextoLog);
        }
        const QString erros = lerLogErros();
        EXPECT_TRUE(erros.contains(QStringLiteral("numeric field overflow"))) << qPrintable(erros);
        // Left open, nothing of it posted, its failure counted.
        EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(idPosto)}).toInt(), 0);
        EXPECT_EQ(cn.scalar("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {idPosto}).toInt(), 3);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(idPosto)}), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ?", {central(idPosto)}), 0);
        EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("IMPORTAÇÃO TERMINADA COM 1 DOCUMENTO(S) POR LANÇAR")));

        // With room again, the same file posts it.
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(QLatin1String(c.tabela), QLatin1String(c.coluna),
                                                                        QLatin1String(c.chave)),
                   {antes, c.id()});
        importa();
        EXPECT_EQ(falhas(), QString());
        EXPECT_EQ(cn.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(idPosto)}).toInt(), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(idPosto)}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ?", {central(idPosto)}), 1);
    }
}

// The postings to the product and warehouse cards on PostgreSQL: the columns each posting writes
// by the document type's flags, the guards that refuse a posting inside the card's UPDATE, the
// order of the writes, external stock, and the failures.
#include "common/ControlosStock.h"
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/Lotes.h"
#include "common/RegistosStock.h"
#include "common/ReservasTeste.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

using namespace testsupport;
using platform::Money;

namespace {

// The record with the card postings opened to the tests. The linear-unit step, which the ledger
// insert calls right after writing the row, stands in as a probe of what is written by then.
class Cartoes : public clsMoveStock {
public:
    using clsMoveStock::LancaCompra;
    using clsMoveStock::LancaDevolucaoCliente;
    using clsMoveStock::LancaDevolucaoFornecedor;
    using clsMoveStock::LancaEntradaExterna;
    using clsMoveStock::LancaEntradaInterna;
    using clsMoveStock::LancaSaidaExterna;
    using clsMoveStock::LancaSaidaInterna;
    using clsMoveStock::LancaVenda;
    using clsMoveStock::RecalcularPMC;

    // The posting of the preset's kind.
    bool Lanca(MovimentoTeste m) {
        switch (m) {
        case MovimentoTeste::Venda: return LancaVenda();
        case MovimentoTeste::DevolucaoCliente: return LancaDevolucaoCliente();
        case MovimentoTeste::Compra: return LancaCompra();
        case MovimentoTeste::DevolucaoFornecedor: return LancaDevolucaoFornecedor();
        // Initial existence has no posting of its own: it goes through the internal entry, and
        // taking it back goes through the internal exit. The preset on the record tells them
        // apart.
        case MovimentoTeste::EntradaInterna:
        case MovimentoTeste::ExistenciaInicial: return LancaEntradaInterna();
        case MovimentoTeste::SaidaInterna:
        case MovimentoTeste::ExistenciaInicialRetirada: return LancaSaidaInterna();
        case MovimentoTeste::SaidaExterna: return LancaSaidaExterna();
        case MovimentoTeste::EntradaExterna: return LancaEntradaExterna();
        // A kind without a posting returns false, so a test that expects success fails visibly
        // instead of checking cards nobody wrote.
        default: return false;
        }
    }

    // Returning true lets the posting carry on after the probe, so the steps that follow the
    // ledger row still run.
    bool InsereMovUnidadeLinear() override {
        // Most tests leave the probe empty, and calling an empty std::function would throw.
        if (sonda) sonda();
        return true;
    }
    // Set by the test on the order of writes, which also raises UniLinear on its record.
    std::function<void()> sonda;
};

// Feeds the traces and nothing else; no check depends on these texts.
const char* Nome(MovimentoTeste m) {
    switch (m) {
    case MovimentoTeste::Venda: return "sale";
    case MovimentoTeste::DevolucaoCliente: return "customer return";
    case MovimentoTeste::Compra: return "purchase";
    case MovimentoTeste::DevolucaoFornecedor: return "supplier return";
    case MovimentoTeste::ExistenciaInicial: return "initial existence";
    case MovimentoTeste::EntradaInterna: return "internal entry";
    case MovimentoTeste::ExistenciaInicialRetirada: return "initial existence taken back";
    case MovimentoTeste::SaidaInterna: return "internal exit";
    case MovimentoTeste::SaidaExterna: return "external out";
    case MovimentoTeste::EntradaExterna: return "external back in";
    default: return "?";
    }
}

// Given both to the product card and to the line, and it is the piece that mensagem puts between
// the two halves of an expected text.
constexpr const char* Ref = "CARD-1";
constexpr int Armazem = 1;

// Settings live in global objects, so the fixture saves them in SetUp and puts them back in
// TearDown. Tests may therefore change Config() freely, as the average cost test does in its loop.
class FichasStock : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The old values have to be read before the assignments below, or TearDown would write the
        // test's own values back.
        utilizador = UserFact().CODIGO;
        UserFact().CODIGO = QStringLiteral("ANA");
        reservaData = Config().ReservaData;
        pmcCV = Config().PmcCV;
        // Both settings start off, so a test that does not mention them does not depend on what
        // ran before it.
        Config().ReservaData = false;
        Config().PmcCV = false;
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(Ref);
        produto = gravaProduto(cn, p);
        gravaArmProd(cn, Armazem, produto);
    }
    void TearDown() override {
        // Restored before the base class tears down, and needed even after a failed test: the next
        // fixture in the same process reads the same globals.
        UserFact().CODIGO = utilizador;
        Config().ReservaData = reservaData;
        Config().PmcCV = pmcCV;
        PgTest::TearDown();
    }

    // The record of a line of the product in the warehouse, `qt` units valued `valor` at `preco`.
    void prepara(Cartoes& r, MovimentoTeste m, double qt = 5, double valor = 50, double preco = 10) {
        // The defaults agree with each other: 5 units at 10 are worth 50. Tests that must tell
        // price from value pass figures that do not multiply out.
        LinhaStockTeste l;
        l.Produto = produto;
        l.RefProduto = QString::fromLatin1(Ref);
        l.ArmazemID = Armazem;
        l.qt = qt;
        l.ValorLiq = platform::Money::fromDouble(valor);
        l.Preco = platform::Money::fromDouble(preco);
        // Fills the record for the kind m, flags included, so a test sets ActQt, ActValor or
        // ProcStock after this call and not before it.
        preparaRegisto(r, cn, m, l);
    }

    // Both cards hold these values.
    void cartoes(const std::vector<std::pair<QString, Money>>& v) {
        // Warehouse 0 addresses the product card and a real warehouse id its own card, so the same
        // values land on both.
        gravaValoresCartao(cn, produto, 0, v);
        gravaValoresCartao(cn, produto, Armazem, v);
    }

    platform::Record linhaProduto() {
        // Dereferenced without a test: SetUp has inserted both cards and no test deletes them.
        return *cn.selectOne(QStringLiteral("SELECT * FROM Produto WHERE IdProduto = %1").arg(produto));
    }
    platform::Record linhaArmazem() {
        return *cn.selectOne(
            QStringLiteral("SELECT * FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(produto).arg(Armazem));
    }
    // Reads the row again on each call, so the value is the one at that moment. The probe depends
    // on this in the middle of a posting.
    Money produtoValor(const char* coluna) {
        return doctypes::LeitorRegisto(linhaProduto()).Valor(QString::fromLatin1(coluna));
    }
    Money armazemValor(const char* coluna) {
        return doctypes::LeitorRegisto(linhaArmazem()).Valor(QString::fromLatin1(coluna));
    }
    int contagem(const char* tabela) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt();
    }
    // The texts around the reference contain accents and need UTF-8; the reference itself is plain
    // ASCII.
    QString mensagem(const char* antes, const char* depois) {
        return QString::fromUtf8(antes) + QString::fromLatin1(Ref) + QString::fromUtf8(depois);
    }

    QString utilizador;
    bool reservaData = false;
    bool pmcCV = false;
    int produto = 0;
};
VELMORA_PG_TEST(FichasStock);

// ---- The matrix of the card columns ---------------------------------------------------------

// A cell of the matrix: when (A always, Q quantity part, V value part, Qn quantity part without
// value part, Vs value part on a line processing stock already moved, Vc value part on a line
// that moves or processes quantities), then the operation (+ - =) and its operand (q quantity,
// v value, p unit price, d date, c quantity times the average cost). Several cells of a column
// are separated by spaces. soProduto: the warehouse card leaves the column alone.
struct Celula {
    const char* coluna;
    // For instance "Qn+q Vs-q" adds the quantity when the line moves it without value, and takes
    // it off again when a later line brings the value for stock already moved.
    const char* regras;
    bool soProduto = false;
};

// A column without a cell has a meaning too: the test expects it to keep its value, so a posting
// that starts to write a new column needs a cell here.
struct Lancamento {
    MovimentoTeste tipo;
    std::vector<Celula> celulas;
};

// The eight kinds that reach the ledger. The two external kinds are missing because they touch
// just QtExtProduto and have a test of their own. In the sale, a delivery note of 3 raises
// QtPorFactProduto by 3 and its invoice lowers it by 3.
const std::vector<Lancamento> Matriz{
    {MovimentoTeste::Venda,
     {{"DtUltVendProduto", "A=d"},
      {"QtStockProduto", "Q-q"},
      {"AcQtVendProduto", "Q+q"},
      {"ValAcVendProduto", "V+v"},
      {"PUVProduto", "V=p"},
      {"QtPorFactProduto", "Qn+q Vs-q"},
      {"ValAcCVProduto", "V+c", true}}},
    {MovimentoTeste::DevolucaoCliente,
     {{"DtUltDevCliProduto", "A=d"},
      {"QtStockProduto", "Q+q"},
      {"AcQtVendProduto", "Q-q"},
      {"ValAcVendProduto", "V-v"},
      {"AcQtDevCliProduto", "Q+q"},
      {"ValAcCVProduto", "V-c", true}}},
    {MovimentoTeste::Compra,
     {{"DtUltCompProduto", "A=d"},
      {"QtStockProduto", "Q+q"},
      {"AcQtCompProduto", "Q+q"},
      {"ValAcCompProduto", "V+v"},
      {"PUCProduto", "Vc=p"},
      {"QtPorValProduto", "Qn+q Vs-q"},
      {"QtAcCompPMC", "Q+q", true},
      {"ValAcCompPMC", "V+v", true}}},
    {MovimentoTeste::DevolucaoFornecedor,
     {{"DtUltDevForProduto", "A=d"},
      {"QtStockProduto", "Q-q"},
      {"AcQtCompProduto", "Q-q"},
      {"ValAcCompProduto", "V-v"},
      {"QtPorValProduto", "Qn-q Vs+q"},
      {"AcQtDevForProduto", "Q+q"},
      {"QtAcCompPMC", "Q-q", true},
      {"ValAcCompPMC", "V-v", true}}},
    {MovimentoTeste::ExistenciaInicial,
     {{"DtUltExiProduto", "A=d"},
      {"QtStockProduto", "Q+q"},
      {"AcQtExiProduto", "Q+q"},
      {"ValAcExiProduto", "V+v"},
      {"PUExiProduto", "V=p"},
      {"QtAcCompPMC", "Q+q", true},
      {"ValAcCompPMC", "V+v", true}}},
    {MovimentoTeste::EntradaInterna,
     {{"DtUltInProduto", "A=d"},
      {"QtStockProduto", "Q+q"},
      {"AcQtInProduto", "Q+q"},
      {"ValAcInProduto", "V+v"},
      {"PUInProduto", "V=p"},
      {"QtAcCompPMC", "Q+q", true},
      {"ValAcCompPMC", "V+v", true}}},
    {MovimentoTeste::ExistenciaInicialRetirada,
     {{"DtUltExiProduto", "A=d"},
      {"QtStockProduto", "Q-q"},
      {"AcQtExiProduto", "Q-q"},
      {"ValAcExiProduto", "V-v"},
      {"PUExiProduto", "V=p", true},
      {"QtAcCompPMC", "Q-q", true},
      {"ValAcCompPMC", "V-v", true}}},
    {MovimentoTeste::SaidaInterna,
     {{"DtUltOutProduto", "A=d"},
      {"QtStockProduto", "Q-q"},
      {"AcQtOutProduto", "Q+q"},
      {"ValAcOutProduto", "V+v"},
      {"PUOutProduto", "V=p"},
      {"ValAcCVProduto", "V+c", true}}},
};

// The numeric columns both cards carry, those of the product card alone, and the dates.
const std::vector<const char*> ColunasComuns{
    "QtStockProduto",   "QtExtProduto",      "QtResProduto",     "QtPorValProduto",  "QtPorFactProduto",
    "AcQtCompProduto",  "ValAcCompProduto",  "AcQtDevForProduto", "AcQtVendProduto", "ValAcVendProduto",
    "AcQtDevCliProduto", "AcQtExiProduto",   "ValAcExiProduto",  "AcQtInProduto",    "ValAcInProduto",
    "AcQtOutProduto",   "ValAcOutProduto",   "PUCProduto",       "PUVProduto",       "PUExiProduto",
    "PUInProduto",      "PUOutProduto",      "AcQtEncForproduto", "AcQtEncCliproduto", "AcQtEncIntProduto"};
// PMCProduto and ExportProduto are not listed: the matrix test checks ExportProduto by itself, and
// the average cost has its own test.
const std::vector<const char*> ColunasProduto{"ValAcCVProduto", "QtAcCompPMC", "ValAcCompPMC", "QtAcIniPMC",
                                              "ValAcIniPMC"};
// These start unset, so a date that appears was written by the posting. The two order dates have
// no cell in the matrix and must stay empty throughout.
const std::vector<const char*> ColunasData{"DtUltCompProduto",   "DtUltVendProduto", "DtUltDevForProduto",
                                           "DtUltDevCliProduto", "DtUltExiProduto",  "DtUltInProduto",
                                           "DtUltOutProduto",    "DtUltEncForProduto", "DtUltEncCliProduto"};

// The three switches of a line that decide which parts of the matrix apply; the test runs their
// eight combinations.
struct Bandeiras {
    bool actQt, actValor, procStock;
};

// The value a cell's rules give a column that held `antes` (dates: "" before, the date after).
QString Esperado(const Celula* c, const QString& antes, Bandeiras b, bool armazem) {
    // No cell, or the warehouse side of a product-only cell, means that the column must read as
    // before.
    if (!c || (armazem && c->soProduto)) return antes;
    // Every posting moves the quantity only for a line that does not process stock an earlier
    // line already moved: the ledger row is that line's.
    const bool qt = b.actQt && !b.procStock;
    const bool valor = b.actValor;
    // These have to match the line the matrix test prepares (3 units, value 48, price 9.75) and
    // the average cost of 2.5 it stores, which makes the cost 7.5. The price is not 48 / 3 = 16,
    // so a posting that divided instead of copying would be caught.
    const Money q = M("3"), v = M("48"), p = M("9.75"), custo = M("3") * M("2.5");
    QString resultado = antes;
    // The cells apply one after the other to the running result. Qn and Vs exclude each other, one
    // requiring no value and the other a value, so at most one of that pair takes effect.
    for (const QString& regra : QString::fromLatin1(c->regras).split(QLatin1Char(' '))) {
        // The operator splits the rule. In "Vs-q" it stands at 2, giving the condition "Vs", the
        // operation "-" and the operand "q". A single letter works the same way with the operator
        // at 1.
        const int op = regra.indexOf(QRegularExpression(QStringLiteral("[-+=]")));
        const QString quando = regra.left(op);
        const QChar operacao = regra.at(op), operando = regra.at(op + 1);
        // A condition that is not recognised leaves this false and the rule without effect. With
        // value alone, neither ActQt nor ProcStock, Vc does not hold and the purchase price stays.
        bool aplica = false;
        if (quando == QLatin1String("A")) aplica = true;
        else if (quando == QLatin1String("Q")) aplica = qt;
        else if (quando == QLatin1String("V")) aplica = valor;
        else if (quando == QLatin1String("Qn")) aplica = qt && !valor;
        else if (quando == QLatin1String("Vs")) aplica = valor && b.procStock;
        else if (quando == QLatin1String("Vc")) aplica = valor && (b.actQt || b.procStock);
        if (!aplica) continue;
        if (operando == QLatin1Char('d')) {
            // The date of the prepared line. It replaces the text whole and must skip the parse
            // below, which is meant for amounts.
            resultado = QStringLiteral("2024-03-15");
            continue;
        }
        const Money x = operando == QLatin1Char('q')   ? q
                         : operando == QLatin1Char('v') ? v
                         : operando == QLatin1Char('p') ? p
                                                        : custo;
        const Money a = Money::parse(resultado);
        const Money r = operacao == QLatin1Char('=') ? x : operacao == QLatin1Char('+') ? a + x : a - x;
        // Four decimals, the same format that Lido produces, since the comparison is made between
        // texts.
        resultado = r.toText(4);
    }
    return resultado;
}

// Brings dates and amounts to one text type, so a single EXPECT_EQ serves both sorts of column.
QString Lido(const platform::Record& r, const char* coluna, bool data) {
    const doctypes::LeitorRegisto l(r);
    return data ? l.Texto(QString::fromLatin1(coluna)) : l.Valor(QString::fromLatin1(coluna)).toText(4);
}

}  // namespace

TEST_P(FichasStock, EachPostingWritesItsColumnsOfTheMatrixOnBothCardsAndLeavesTheRestAlone) {
    // Every column starts at a value of its own, high enough for every guard.
    std::vector<std::pair<QString, Money>> inicio;
    // Keeps counting across both column lists, so the product-only columns continue at 26 and do
    // not repeat a starting value.
    int i = 0;
    for (const char* c : ColunasComuns) {
        const QString coluna = QString::fromLatin1(c);
        ++i;
        // Starting values differ from column to column: 1010 for the stock, 1030 for the third
        // one, and so on. A posting that writes or reads the wrong column then gives a number that
        // does not fit. The quantity sent out stays at 1, because it counts against a supplier
        // return.
        inicio.emplace_back(coluna, coluna == QLatin1String("QtExtProduto") ? M("1") : Money::fromInt(1000 + 10 * i));
    }
    cartoes(inicio);
    std::vector<std::pair<QString, Money>> soProduto;
    // The first is 5000 + 10 x 26 = 5260, well above the 3 units and the value of 48 a posting may
    // take away.
    for (const char* c : ColunasProduto) soProduto.emplace_back(QString::fromLatin1(c), Money::fromInt(5000 + 10 * ++i));
    // Gives the cost of 3 x 2.5 = 7.5 that the "c" operand expects. It is written to the product
    // card only.
    soProduto.emplace_back(QStringLiteral("PMCProduto"), M("2.5"));
    // Starts at 1 so that the 0 checked after each posting shows that it was cleared.
    soProduto.emplace_back(QStringLiteral("ExportProduto"), M("1"));
    gravaValoresCartao(cn, produto, 0, soProduto);
    // Read once for all cases; this stays valid because each case is rolled back.
    const platform::Record produtoAntes = linhaProduto(), armazemAntes = linhaArmazem();

    for (const Lancamento& l : Matriz) {
        // Three bits for the three switches. For example 5 means ActQt and ProcStock without
        // ActValor: no quantity moves, since the stock was already moved, and no value either,
        // leaving just the date.
        for (int bits = 0; bits < 8; ++bits) {
            const Bandeiras pedidas{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
            SCOPED_TRACE(QStringLiteral("%1, ActQt %2, ActValor %3, ProcStock %4")
                             .arg(QString::fromLatin1(Nome(l.tipo)))
                             .arg(pedidas.actQt)
                             .arg(pedidas.actValor)
                             .arg(pedidas.procStock)
                             .toStdString());
            platform::Transaction tr(cn);  // rolled back after each case
            Cartoes r;
            prepara(r, l.tipo, 3, 48, 9.75);
            // Assigned after prepara, so that the case's switches replace those of the preset.
            r.ActQt = pedidas.actQt;
            r.ActValor = pedidas.actValor;
            r.ProcStock = pedidas.procStock;
            ASSERT_TRUE(r.Lanca(l.tipo)) << r.MsgErro().toStdString();

            // Initial existence on a type that moves nothing moves both, for the rest of the line.
            Bandeiras b = pedidas;
            const bool existencia =
                l.tipo == MovimentoTeste::ExistenciaInicial || l.tipo == MovimentoTeste::ExistenciaInicialRetirada;
            // With neither switch set, initial existence turns both on. If ProcStock is set as
            // well, the quantity part still stays out and only the value is posted.
            if (existencia && !b.actQt && !b.actValor) {
                b.actQt = b.actValor = true;
                // Checked on the record itself, since later steps of the line read the switches
                // from there.
                EXPECT_TRUE(r.ActQt && r.ActValor);
            }

            const platform::Record produtoDepois = linhaProduto(), armazemDepois = linhaArmazem();
            // One check for both cards: it finds the column's cell, if there is one, and applies
            // it to the value read before the posting.
            auto confere = [&](const char* coluna, bool data, bool armazem) {
                const Celula* celula = nullptr;
                // Compared as QString, by content; comparing the two char pointers would depend on
                // where the literals are stored.
                for (const Celula& c : l.celulas)
                    if (QString::fromLatin1(c.coluna) == QString::fromLatin1(coluna)) celula = &c;
                const platform::Record& antes = armazem ? armazemAntes : produtoAntes;
                const platform::Record& depois = armazem ? armazemDepois : produtoDepois;
                EXPECT_EQ(Lido(depois, coluna, data), Esperado(celula, Lido(antes, coluna, data), b, armazem))
                    << coluna << (armazem ? " on the warehouse card" : " on the product card");
            };
            for (const char* c : ColunasComuns) {
                confere(c, false, false);
                confere(c, false, true);
            }
            for (const char* c : ColunasData) {
                confere(c, true, false);
                confere(c, true, true);
            }
            // No pass for the warehouse card here, as it does not carry these columns.
            for (const char* c : ColunasProduto) confere(c, false, false);
            // Holds for the eight combinations, even the one without quantity and value: the
            // posting still writes the date and clears the mark.
            EXPECT_EQ(doctypes::LeitorRegisto(produtoDepois).Inteiro(QStringLiteral("ExportProduto")), 0);
        }
    }
}

TEST_P(FichasStock, APostingWithValueLeavesTheAverageCostItsCardGivesByEitherFormula) {
    // The posting recomputes the average cost in the statement that writes the card: the cost it
    // leaves is the one the formula gives on the card as the posting left it, with each amount
    // as the card stores it (a cost of sale of 2.5 x 2.3333 is kept with four decimals).
    for (const bool pmcCV : {false, true}) {
        Config().PmcCV = pmcCV;
        // Counts the costs that changed, per formula. Without it the equality below could hold
        // merely because nobody touched the cost.
        int mudou = 0;
        for (const Lancamento& l : Matriz) {
            for (const bool procStock : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, PmcCV %2, ProcStock %3").arg(QString::fromLatin1(Nome(l.tipo))).arg(pmcCV).arg(procStock).toStdString());
                platform::Transaction tr(cn);
                std::vector<std::pair<QString, Money>> inicio;
                int i = 0;
                for (const char* c : ColunasComuns)
                    inicio.emplace_back(QString::fromLatin1(c), QLatin1String(c) == QLatin1String("QtExtProduto") ? M("1") : Money::fromInt(1000 + 10 * ++i));
                // Few quantities awaiting their value, so that both formulas have a divisor.
                for (auto& [coluna, valor] : inicio)
                    if (coluna == QLatin1String("QtPorValProduto")) valor = M("10");
                // Every case starts from these values again, as they are written inside its own
                // transaction.
                cartoes(inicio);
                std::vector<std::pair<QString, Money>> soProduto;
                // The cost of sales below the values in, so that both formulas give a cost.
                for (const char* c : ColunasProduto)
                    soProduto.emplace_back(QString::fromLatin1(c), QLatin1String(c) == QLatin1String("ValAcCVProduto")
                                                                       ? M("100")
                                                                       : Money::fromInt(5000 + 10 * ++i));
                // 2.5 x 2.3333 = 5.83325 has a fifth decimal. A formula working on the unrounded
                // amount could differ from one that reads the stored card, and this figure brings
                // that out.
                soProduto.emplace_back(QStringLiteral("PMCProduto"), M("2.3333"));
                gravaValoresCartao(cn, produto, 0, soProduto);

                Cartoes r;
                // 2.5 units at 4 are worth 10, far from the starting cost, so the cost is pulled
                // away from 2.3333.
                prepara(r, l.tipo, 2.5, 10, 4);
                r.ActQt = r.ActValor = true;
                r.ProcStock = procStock;
                ASSERT_TRUE(r.Lanca(l.tipo)) << r.MsgErro().toStdString();
                // What the posting left, kept before RecalcularPMC overwrites the column.
                const Money deixado = produtoValor("PMCProduto");
                if (deixado != M("2.3333")) ++mudou;
                // Computes the cost afresh from the stored card. If the result equals what the
                // posting left, both used the same formula on the same rounded amounts.
                ASSERT_TRUE(r.RecalcularPMC());
                EXPECT_EQ(produtoValor("PMCProduto"), deixado);
                tr.rollback();
            }
        }
        // The costs really moved.
        EXPECT_GT(mudou, 0) << "PmcCV " << pmcCV;
    }
}

// ---- Guards ----------------------------------------------------------------------------------

TEST_P(FichasStock, ASaleIsHeldToTheStockOnlyForAProductThatKeepsStockAndMayNotGoNegative) {
    struct Caso {
        bool gereStock, negativa, passa;
    };
    for (const Caso c : {Caso{true, false, false}, Caso{true, true, true}, Caso{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "keeps stock " << c.gereStock << ", negative allowed " << c.negativa);
        platform::Transaction tr(cn);
        // Both cards hold 2 against a sale of 5, so a sale that is let through ends at -3.
        cartoes({{QStringLiteral("QtStockProduto"), M("2")}});
        Cartoes r;
        prepara(r, MovimentoTeste::Venda);
        // Set on the record, not on the card: the guard goes by the line's own flags.
        r.GereStock = c.gereStock;
        r.setExistenciaNegativa(c.negativa);
        EXPECT_EQ(r.LancaVenda(), c.passa) << r.MsgErro().toStdString();
        if (c.passa) {
            EXPECT_EQ(produtoValor("QtStockProduto"), M("-3"));
            EXPECT_EQ(armazemValor("QtStockProduto"), M("-3"));
        } else {
            EXPECT_EQ(r.MsgErro(), mensagem("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto [", "] não é suficiente."));
            // The warehouse card refuses after the product card has been written, so only the
            // warehouse card is compared; the transaction drops the rest.
            EXPECT_EQ(armazemValor("QtStockProduto"), M("2"));
        }
    }
}

TEST_P(FichasStock, TheStockGuardGoesToTheCardThatIsWrittenAndALineWithoutWarehouseIsStillTested) {
    // The product card holds 100, the warehouse card 2, or the other way round.
    struct Caso {
        MovimentoTeste tipo;
        bool temArmazens;
        int armazem;
        const char* mensagem;
        // Also chooses which card gets the small stock, so the refusal must come from that card
        // while the other one could have covered the line.
        bool ficaProduto;  // the refused warehouse card leaves the product card and the ledger row
    };
    const char* vendaArmazem = "[PRODUTO/ARMAZEM] - Existência no armazem deste Produto [";
    const char* saidaArmazem = "[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [";
    const char* produtoTexto = "Quantidade em armazem do produto [";
    for (const Caso c : {Caso{MovimentoTeste::Venda, true, Armazem, vendaArmazem, true},
                         Caso{MovimentoTeste::Venda, false, Armazem, produtoTexto, false},
                         Caso{MovimentoTeste::Venda, true, 0, produtoTexto, false},
                         Caso{MovimentoTeste::SaidaInterna, true, Armazem, saidaArmazem, true},
                         Caso{MovimentoTeste::SaidaInterna, false, Armazem, produtoTexto, false},
                         Caso{MovimentoTeste::SaidaInterna, true, 0, produtoTexto, false}}) {
        SCOPED_TRACE(testing::Message() << Nome(c.tipo) << ", warehouses " << c.temArmazens << ", line warehouse "
                                        << c.armazem);
        platform::Transaction tr(cn);
        // The card that has to refuse holds 2 and the other 100. A guard testing the wrong card
        // would let the 5 units pass.
        const bool pobreArmazem = c.ficaProduto;
        gravaValoresCartao(cn, produto, 0, {{QStringLiteral("QtStockProduto"), pobreArmazem ? M("100") : M("2")}});
        gravaValoresCartao(cn, produto, Armazem, {{QStringLiteral("QtStockProduto"), pobreArmazem ? M("2") : M("100")}});
        Cartoes r;
        prepara(r, c.tipo);
        r.TemArmazens = c.temArmazens;
        r.ArmazemID = c.armazem;
        // Kept in line with the two fields above: warehouse movements need warehouses and a
        // warehouse on the line.
        r.FazMovArmazem = c.temArmazens && c.armazem > 0;
        EXPECT_FALSE(r.Lanca(c.tipo));
        EXPECT_EQ(r.MsgErro(), mensagem(c.mensagem, "] não é suficiente."));
        // The product card comes first, so a refusal by the warehouse card leaves 100 - 5 = 95 and
        // one ledger row behind. Undoing them is up to the caller's transaction. A refusal by the
        // product card itself leaves nothing.
        EXPECT_EQ(produtoValor("QtStockProduto"), pobreArmazem ? M("95") : M("2"));
        EXPECT_EQ(contagem("Movimento"), pobreArmazem ? 1 : 0);
        // Reads the fixture's warehouse even where the line carries 0, to show that its card did
        // not change.
        EXPECT_EQ(armazemValor("QtStockProduto"), pobreArmazem ? M("2") : M("100"));
    }
}

TEST_P(FichasStock, ASaleThatProcessesADeliveryNotePostsValuesOnlyWithoutGuardOrBatch) {
    // Five units delivered and not yet invoiced, on both cards. The stock stays at zero, so the
    // sale would be refused if the stock guard looked at it.
    cartoes({{QStringLiteral("QtPorFactProduto"), M("5")}});
    gravaValoresCartao(cn, produto, 0, {{QStringLiteral("PMCProduto"), M("4")}});
    const int lote = gravaLote(cn, produto);
    // The batch holds enough for the line, so the absence of a batch movement at the end cannot
    // come from a lack of stock.
    gravaArmazemLote(cn, lote, produto, Armazem, M("10"));
    Cartoes r;
    prepara(r, MovimentoTeste::Venda);
    r.ProcStock = true;
    r.LoteID = lote;
    ASSERT_TRUE(r.LancaVenda()) << r.MsgErro().toStdString();
    // Both cards must show the same: quantities at rest, 5 - 5 = 0 awaiting invoice, and the
    // value, price and date of the sale.
    for (const auto& linha : {linhaProduto(), linhaArmazem()}) {
        const doctypes::LeitorRegisto l(linha);
        EXPECT_EQ(l.Valor(QStringLiteral("QtStockProduto")), Money());
        EXPECT_EQ(l.Valor(QStringLiteral("AcQtVendProduto")), Money());
        EXPECT_EQ(l.Valor(QStringLiteral("QtPorFactProduto")), Money());
        EXPECT_EQ(l.Valor(QStringLiteral("ValAcVendProduto")), M("50"));
        EXPECT_EQ(l.Valor(QStringLiteral("PUVProduto")), M("10"));
        EXPECT_EQ(l.Texto(QStringLiteral("DtUltVendProduto")), QStringLiteral("2024-03-15"));
    }
    // 5 units at the average cost of 4. This accumulator exists on the product card only, hence
    // outside the loop.
    EXPECT_EQ(produtoValor("ValAcCVProduto"), M("20"));
    EXPECT_EQ(contagem("MovimentoLote"), 0);
}

TEST_P(FichasStock, AnInternalExitOfValuesOnlyStillNeedsTheStock) {
    cartoes({{QStringLiteral("QtStockProduto"), M("4")}});
    Cartoes r;
    prepara(r, MovimentoTeste::SaidaInterna);
    // The line moves no quantity, yet its 5 units are still compared with the stock of 4.
    r.ActQt = false;
    EXPECT_FALSE(r.LancaSaidaInterna());
    EXPECT_EQ(r.MsgErro(), mensagem("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [", "] não é suficiente."));
    // The same record is posted again with 4, which equals the stock and passes. ValorLiq is
    // unchanged, so the value is still 50; finding it once on the warehouse card shows that the
    // refused attempt did not reach that card.
    r.qt = 4;
    EXPECT_TRUE(r.LancaSaidaInterna()) << r.MsgErro().toStdString();
    EXPECT_EQ(armazemValor("ValAcOutProduto"), M("50"));
    EXPECT_EQ(armazemValor("QtStockProduto"), M("4"));
}

TEST_P(FichasStock, APurchaseNoteWithoutValueAwaitsItsInvoiceAndAValueCorrectionKeepsThePurchasePrice) {
    // The note: quantity without value, left out of the average cost.
    Cartoes nota;
    prepara(nota, MovimentoTeste::Compra);
    // The three postings of this test run one after the other on the same cards, without a
    // rollback between them.
    nota.ActValor = false;
    ASSERT_TRUE(nota.LancaCompra()) << nota.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtStockProduto"), M("5"));
    EXPECT_EQ(produtoValor("AcQtCompProduto"), M("5"));
    EXPECT_EQ(produtoValor("QtAcCompPMC"), M("5"));
    // Marks the 5 units as received without value; the invoice below brings this back to zero.
    EXPECT_EQ(produtoValor("QtPorValProduto"), M("5"));
    EXPECT_EQ(armazemValor("QtPorValProduto"), M("5"));
    EXPECT_EQ(produtoValor("PUCProduto"), Money());
    EXPECT_EQ(produtoValor("PMCProduto"), Money());

    // Its invoice: the value, the purchase price and the average cost.
    Cartoes factura;
    prepara(factura, MovimentoTeste::Compra, 5, 60, 12);
    // An invoice for stock already moved: no quantity of its own, but ProcStock says which units
    // its value belongs to.
    factura.ActQt = false;
    factura.ProcStock = true;
    ASSERT_TRUE(factura.LancaCompra()) << factura.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtStockProduto"), M("5"));
    EXPECT_EQ(produtoValor("QtPorValProduto"), Money());
    EXPECT_EQ(armazemValor("QtPorValProduto"), Money());
    EXPECT_EQ(produtoValor("PUCProduto"), M("12"));
    EXPECT_EQ(armazemValor("PUCProduto"), M("12"));
    // 60 over the 5 units received by the note gives 12; the invoice did not count them a second
    // time.
    EXPECT_EQ(produtoValor("PMCProduto"), M("12"));

    // A value-only correction adds its value and keeps the purchase price.
    Cartoes correcao;
    prepara(correcao, MovimentoTeste::Compra, 5, 5, 1);
    // ProcStock stays off, so the line neither moves nor processes units. Its price of 1 must
    // therefore not replace the 12 already on the cards.
    correcao.ActQt = false;
    ASSERT_TRUE(correcao.LancaCompra()) << correcao.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("ValAcCompProduto"), M("65"));
    EXPECT_EQ(produtoValor("PUCProduto"), M("12"));
    EXPECT_EQ(armazemValor("PUCProduto"), M("12"));
    // The value accumulates, 60 + 5 = 65, and over the same 5 units the cost becomes 13.
    EXPECT_EQ(produtoValor("PMCProduto"), M("13"));
}

TEST_P(FichasStock, ALineThatDeliversItsReservationIsNotHeldBackByReservations) {
    // With 4 of the 5 units reserved, 1 is free, so a sale of 3 is refused although the stock
    // itself would cover it.
    cartoes({{QStringLiteral("QtStockProduto"), M("5")}});
    ReservaTeste res;
    res.IdprodutoRes = produto;
    res.IdEntidadeRes = ClienteTeste;
    res.IdArmazemRes = Armazem;
    res.QuantidadeRes = M("4");
    gravaReserva(cn, res);
    Cartoes r;
    prepara(r, MovimentoTeste::Venda, 3, 30, 10);
    EXPECT_FALSE(r.LancaVenda());
    EXPECT_EQ(armazemValor("QtStockProduto"), M("5"));
    // The sale now uses up a reservation, so the reserved units no longer count against it and 5 -
    // 3 = 2 remain.
    r.ProcReserva = true;
    EXPECT_TRUE(r.LancaVenda()) << r.MsgErro().toStdString();
    EXPECT_EQ(armazemValor("QtStockProduto"), M("2"));
}

TEST_P(FichasStock, ReturnsBeyondTheirAccumulatorsAreRefused) {
    struct Caso {
        const char* nome;
        MovimentoTeste tipo;
        // Values written to each card before the posting; columns not named stay at zero.
        std::vector<std::pair<QString, Money>> produto, armazem;
        bool gereStock;
        // Doubles as the expected result: null means that the posting must pass.
        const char* antes;  // the message's text before the reference; none when it passes
    };
    const char* devCliArmazem = "[PRODUTO/ARMAZEM] - Acumulados de Vendas inferiores aos da devolução de [";
    const char* devForProduto = "[P]:ACUMULADOS DE QUANTIDADE OU VALOR SÃO INFERIORES À DEVOLUÇÃO EM [";
    const char* devForArmazem = "[P/A]:NÃO EXISTE NO ARMAZEM A QT. A DEVOLVER [";
    // Shortens the table below: a column name and an amount as text make one entry.
    const auto q = [](const char* c, const char* v) { return std::pair<QString, Money>{QString::fromLatin1(c), M(v)}; };
    // Ample sales on the product card, so that the customer return is refused by the warehouse
    // card's accumulators.
    const std::vector<std::pair<QString, Money>> vendido{q("AcQtVendProduto", "100"), q("ValAcVendProduto", "1000")};
    const std::vector<std::pair<QString, Money>> comprado{q("QtStockProduto", "100"), q("QtAcCompPMC", "100"),
                                                          q("ValAcCompPMC", "1000")};
    // The line returns 5 units worth 50, and each refusal misses by one: 4 sold, 49 of value, 2 +
    // 2 = 4 in the average cost, 30 + 19 = 49 of its value, 7 - 3 = 4 in the warehouse. The last
    // case has 8 - 3 = 5 there and passes exactly at the limit.
    const std::vector<Caso> casos{
        {"customer returns more than was sold", MovimentoTeste::DevolucaoCliente, vendido,
         {q("AcQtVendProduto", "4"), q("ValAcVendProduto", "1000")}, true, devCliArmazem},
        {"customer returns more value than was sold", MovimentoTeste::DevolucaoCliente, vendido,
         {q("AcQtVendProduto", "100"), q("ValAcVendProduto", "49")}, true, devCliArmazem},
        {"a product without stock takes any customer return", MovimentoTeste::DevolucaoCliente, {}, {}, false, nullptr},
        {"supplier return beyond the average cost's quantity", MovimentoTeste::DevolucaoFornecedor,
         {q("QtStockProduto", "100"), q("QtAcCompPMC", "2"), q("QtAcIniPMC", "2"), q("ValAcCompPMC", "1000")},
         {q("QtStockProduto", "100")}, true, devForProduto},
        {"supplier return beyond the average cost's value", MovimentoTeste::DevolucaoFornecedor,
         {q("QtStockProduto", "100"), q("QtAcCompPMC", "100"), q("ValAcCompPMC", "30"), q("ValAcIniPMC", "19")},
         {q("QtStockProduto", "100")}, true, devForProduto},
        {"supplier return of stock sent out", MovimentoTeste::DevolucaoFornecedor, comprado,
         {q("QtStockProduto", "7"), q("QtExtProduto", "3")}, true, devForArmazem},
        {"supplier return within everything", MovimentoTeste::DevolucaoFornecedor, comprado,
         {q("QtStockProduto", "8"), q("QtExtProduto", "3")}, true, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        gravaValoresCartao(cn, produto, 0, c.produto);
        gravaValoresCartao(cn, produto, Armazem, c.armazem);
        Cartoes r;
        prepara(r, c.tipo);
        // Without stock keeping the accumulators are not tested, so a customer return passes with
        // them at zero.
        r.GereStock = c.gereStock;
        EXPECT_EQ(r.Lanca(c.tipo), c.antes == nullptr) << r.MsgErro().toStdString();
        if (c.antes) EXPECT_EQ(r.MsgErro(), mensagem(c.antes, "]"));
    }
}

TEST_P(FichasStock, ExternalStockGoesOutAndComesBackWithinWhatIsOut) {
    cartoes({{QStringLiteral("QtStockProduto"), M("10")}});
    Cartoes sai;
    prepara(sai, MovimentoTeste::SaidaExterna, 4);
    ASSERT_TRUE(sai.LancaSaidaExterna()) << sai.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtExtProduto"), M("4"));
    EXPECT_EQ(armazemValor("QtExtProduto"), M("4"));
    // Stock sent out still belongs to the house: QtStockProduto stays at 10, QtExtProduto records
    // the 4, and the ledger gets no row.
    EXPECT_EQ(produtoValor("QtStockProduto"), M("10"));
    EXPECT_EQ(contagem("Movimento"), 0);

    Cartoes volta;
    // One more than the 4 that are out, so the product card refuses.
    prepara(volta, MovimentoTeste::EntradaExterna, 5);
    EXPECT_FALSE(volta.LancaEntradaExterna());
    EXPECT_EQ(volta.MsgErro(), mensagem("Não foi encontrado o produto ou Quantidade Inválida do produto [", "]"));
    // The warehouse card holds less out than the product card.
    gravaValoresCartao(cn, produto, Armazem, {{QStringLiteral("QtExtProduto"), M("3")}});
    // Four fits the product card but not the 3 on the warehouse card, so the second card refuses
    // and the message starts with its own prefix.
    volta.qt = 4;
    EXPECT_FALSE(volta.LancaEntradaExterna());
    EXPECT_EQ(volta.MsgErro(),
              mensagem("PRODUTO/ARMAZEM - Não foi encontrado o produto ou Quantidade Inválida do produto [", "]"));
    // Both cards are set back to 4, because the refused posting above ran without a transaction
    // and had passed the product card first.
    gravaValoresCartao(cn, produto, Armazem, {{QStringLiteral("QtExtProduto"), M("4")}});
    gravaValoresCartao(cn, produto, 0, {{QStringLiteral("QtExtProduto"), M("4")}});

    // The undo runs each the other way: taking back more than is out is refused.
    volta.Anular = true;
    ASSERT_TRUE(volta.LancaEntradaExterna()) << volta.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtExtProduto"), M("8"));
    // Undoing an exit lowers the quantity outside and is therefore held to it: 9 of 8 is refused,
    // and 8 of 8 brings both cards to zero.
    sai.Anular = true;
    sai.qt = 9;
    EXPECT_FALSE(sai.LancaSaidaExterna());
    sai.qt = 8;
    ASSERT_TRUE(sai.LancaSaidaExterna()) << sai.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtExtProduto"), Money());
    EXPECT_EQ(armazemValor("QtExtProduto"), Money());
}

TEST_P(FichasStock, AFractionalQuantityEqualToTheStockLeftPasses) {
    cartoes({{QStringLiteral("QtStockProduto"), M("1")}});
    // In binary floating point 1 - 0.7 - 0.2 - 0.1 does not come out as exactly zero. With
    // four-decimal amounts the last 0.1 equals the stock left, passes the guard and empties the
    // card.
    for (const double q : {0.7, 0.2, 0.1}) {
        Cartoes r;
        prepara(r, MovimentoTeste::Venda, q, 1, 1);
        ASSERT_TRUE(r.LancaVenda()) << q << ": " << r.MsgErro().toStdString();
    }
    EXPECT_EQ(armazemValor("QtStockProduto"), Money());
    Cartoes mais;
    // The smallest quantity four decimals can hold, refused because nothing at all is left.
    prepara(mais, MovimentoTeste::Venda, 0.0001, 1, 1);
    EXPECT_FALSE(mais.LancaVenda());
}

// ---- Order of the writes ---------------------------------------------------------------------

TEST_P(FichasStock, TheLedgerRowSitsBetweenTheCardsAndTheBatchMovesLastOnlyWhenDue) {
    cartoes({{QStringLiteral("QtStockProduto"), M("20")}});
    LoteTeste lt;
    lt.QtInLote = M("20");
    const int lote = gravaLote(cn, produto, lt);
    gravaArmazemLote(cn, lote, produto, Armazem, M("20"));
    Cartoes r;
    prepara(r, MovimentoTeste::Venda);
    r.LoteID = lote;
    // Makes the posting call the linear-unit step, the point where the probe looks at the tables.
    r.UniLinear = true;
    Money produtoNaSonda, armazemNaSonda;
    // Starts at -1, so a probe that was not called cannot pass for one that counted zero batch
    // movements.
    int lotesNaSonda = -1;
    // Runs inside LancaVenda, right after the ledger row. It captures by reference, which is sound
    // because these locals outlive the posting.
    r.sonda = [&] {
        produtoNaSonda = produtoValor("QtStockProduto");
        armazemNaSonda = armazemValor("QtStockProduto");
        lotesNaSonda = contagem("MovimentoLote");
    };
    ASSERT_TRUE(r.LancaVenda()) << r.MsgErro().toStdString();
    // At that moment the product card has gone from 20 to 15, the warehouse card still holds 20
    // and no batch has moved. This order decides what a later failure leaves behind.
    EXPECT_EQ(produtoNaSonda, M("15"));
    EXPECT_EQ(armazemNaSonda, M("20"));
    EXPECT_EQ(lotesNaSonda, 0);
    EXPECT_EQ(armazemValor("QtStockProduto"), M("15"));
    EXPECT_EQ(contagem("MovimentoLote"), 1);

    // A type that moves values only moves no batch.
    Cartoes valor;
    prepara(valor, MovimentoTeste::Venda);
    valor.LoteID = lote;
    // The batch follows the quantity, so without it the count stays at the one movement of the
    // first sale.
    valor.ActQt = false;
    ASSERT_TRUE(valor.LancaVenda()) << valor.MsgErro().toStdString();
    EXPECT_EQ(contagem("MovimentoLote"), 1);
}

// ---- Checks before the cards and failures ---------------------------------------------------

TEST_P(FichasStock, ASaleBelowTheMinimumPriceIsRefusedBeforeAnyCardIsWritten) {
    cartoes({{QStringLiteral("QtStockProduto"), M("20")}});
    PrecosControloTeste p;
    // The prepared line sells at 10, one below this minimum.
    p.PVPMinimoProduto = M("11");
    gravaPrecosControlo(cn, produto, p);
    Cartoes r;
    prepara(r, MovimentoTeste::Venda);
    // The stored minimum has no effect until the line asks for the check.
    r.ControloPVP = 1;
    EXPECT_FALSE(r.LancaVenda());
    EXPECT_EQ(r.MsgErro(), mensagem("Violação do PVP Minimo ou Margem mínima do Produto [", "] "));
    // Unlike the warehouse refusal, which leaves the product card written, this check comes before
    // the first write and needs no rollback.
    EXPECT_EQ(produtoValor("QtStockProduto"), M("20"));
    EXPECT_EQ(contagem("Movimento"), 0);
}

TEST_P(FichasStock, AFailingLedgerOrWarehouseStepIsReportedByItsOwnStepAfterTheStepsBeforeIt) {
    // A trigger function that raises an exception makes a chosen statement fail in the database
    // without changing the tables. Its text must turn up in the recorded message.
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$");
    struct Caso {
        const char* tabela;
        const char* evento;
        short numero;
        // The stock left on the product card. It is 15 in both cases, since that card is written
        // before the step that fails.
        const char* produto;
        int movimentos;
    };
    // The ledger insert has its own number; the warehouse card's failure is the sale's.
    for (const Caso c : {Caso{"Movimento", "INSERT", 1020, "15", 0}, Caso{"ArmProd", "UPDATE", 1010, "15", 1}}) {
        SCOPED_TRACE(c.tabela);
        // There is no transaction around these cases, so the stock and the ledger are reset by
        // hand before the trigger is put in place.
        cartoes({{QStringLiteral("QtStockProduto"), M("20")}});
        cn.execute("DELETE FROM Movimento");
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.evento), QLatin1String(c.tabela)));
        Cartoes r;
        prepara(r, MovimentoTeste::Venda);
        EXPECT_FALSE(r.LancaVenda());
        // The ledger insert records its failure itself, under 1020. The warehouse card is written
        // by the sale's own code, so that failure carries the sale's 1010.
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().startsWith(QStringLiteral("Falha ao processar Stock."))) << r.MsgErro().toStdString();
        EXPECT_TRUE(r.MsgErro().contains(QStringLiteral("recusado"))) << r.MsgErro().toStdString();
        // Without a transaction of the caller's, what ran before the failing step stays.
        EXPECT_EQ(produtoValor("QtStockProduto"), M(c.produto));
        EXPECT_EQ(armazemValor("QtStockProduto"), M("20"));
        EXPECT_EQ(contagem("Movimento"), c.movimentos);
        // Has to go before the next round: with the ArmProd trigger in place, resetting the
        // warehouse card would itself be refused.
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));
    }

    // Refused by nothing, the same sale writes both cards and its ledger row.
    cartoes({{QStringLiteral("QtStockProduto"), M("20")}});
    // Clears the row left by the warehouse case, so the count of 1 belongs to this sale.
    cn.execute("DELETE FROM Movimento");
    Cartoes r;
    prepara(r, MovimentoTeste::Venda);
    ASSERT_TRUE(r.LancaVenda()) << r.MsgErro().toStdString();
    EXPECT_EQ(produtoValor("QtStockProduto"), M("15"));
    EXPECT_EQ(armazemValor("QtStockProduto"), M("15"));
    EXPECT_EQ(contagem("Movimento"), 1);
}

TEST_P(FichasStock, AnUnexpectedFailureIsRecordedWithThePostingsNumber) {
    struct Caso {
        MovimentoTeste tipo;
        // The number each posting records for itself; two kinds that share a posting would share
        // it, which is why initial existence is not repeated here.
        short numero;
    };
    for (const Caso c : {Caso{MovimentoTeste::Venda, 1010}, Caso{MovimentoTeste::DevolucaoCliente, 1008},
                         Caso{MovimentoTeste::Compra, 1009}, Caso{MovimentoTeste::DevolucaoFornecedor, 1007},
                         Caso{MovimentoTeste::EntradaInterna, 1011}, Caso{MovimentoTeste::SaidaInterna, 1013},
                         Caso{MovimentoTeste::SaidaExterna, 1003}, Caso{MovimentoTeste::EntradaExterna, 1002}}) {
        SCOPED_TRACE(Nome(c.tipo));
        // After a failed statement PostgreSQL refuses further work in the transaction until it is
        // rolled back, so each case needs one of its own.
        platform::Transaction tr(cn);
        Cartoes r;
        prepara(r, c.tipo);
        // The cards hold zero, and a guard that refused the line first would leave Erro at 0
        // instead of the number under test.
        r.GereStock = false;
        r.ActValor = false;
        // A date the card's date column cannot take; the external postings write no date, and
        // fail on a record without its connection.
        r.DATA = QStringLiteral("2024-02-30");
        // Done after prepara, which gives the record its connection.
        if (c.tipo == MovimentoTeste::SaidaExterna || c.tipo == MovimentoTeste::EntradaExterna) r.setAdoST(nullptr);
        EXPECT_FALSE(r.Lanca(c.tipo));
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().startsWith(QStringLiteral("Falha ao processar Stock.")));
        // The number is repeated at the end of the text, so the message alone is enough to
        // identify the posting that failed.
        EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("Processo de Actualização Stock Nº %1").arg(c.numero)))
            << r.MsgErro().toStdString();
    }
}

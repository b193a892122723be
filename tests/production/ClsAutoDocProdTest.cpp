// The writers of a generated production document on PostgreSQL: a bakery's consumption document
// for a kneading phase, every column of its header and lines as written, the lines skipped and
// cut, the totals of the lines and of their products, the euro total in both base currencies,
// two documents in turn on one object, an empty document and the writers' failures.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/OrdensProducao.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Transaction.h"
#include "production/ClsAutoDocProd.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

// The bakery's production order: a batch of sandwich loaves, in its kneading phase.
constexpr int Ordem = 31;
// The phase number goes into the entity's mIdVendedor as well as mIdFase, which is why the header
// is expected to hold 7 in IdVendedor.
constexpr int Fase = 7;
constexpr int ArmazemProducao = 2;
// The phase's consumption document type: an issue to production (entity kind 4).
constexpr int TipoConsumo = 40;
// The document date and the working day differ by one on purpose of the checks: the emission, due,
// loading and unloading dates must read 20 May, while the header's ControloData and Registo must
// read 21 May. With equal dates a mix-up between them would pass.
const QDate Data(2024, 5, 20);
const QDate DiaDeTrabalho(2024, 5, 21);

// The record as the generation fills it, with the writers reachable.
class DocProdTeste : public ClsAutoDocProd {
public:
    using ClsAutoDocProd::GravaCabecalho;
    using ClsAutoDocProd::GravaLinhas;
    using ClsAutoDocProd::GravaTotais;
    using ClsAutoDocProd::mNumeracao;

    // The header members the generation sets for the order's phase, at 9:05.
    void cabecalhoDaFase() {
        mFichaEntidade.mIdEntidade = Ordem;
        mFichaEntidade.mCodEntidade = QStringLiteral("OP-2024/031");
        mFichaEntidade.mNomeEntidade = QStringLiteral("Pão de forma 500 g - lote 31");
        mFichaEntidade.mIdVendedor = Fase;
        EntidadeID = QString::number(Ordem);
        mIdFase = Fase;
        // Hour and minute are separate numbers without padding; the header is expected to join
        // them as "09:05", so both parts must come out with two digits.
        mHoraCarga = mHoraDescarga = 9;
        mMinutoCarga = mMinutoDescarga = 5;
        mLocalCarga = mLocalDescarga = QStringLiteral("AUTOMÁTICO");
        mMeioExpedicao = UserFact().CODIGO;
        mDescPagamento = QStringLiteral("-X-");
        ArmazemID = ArmazemProducao;
    }
    // The list and its counter have to grow together, because a line pushed without raising
    // mNumLinhas would leave the two out of step. The order of the calls also gives the lines
    // their positions, starting at 1.
    void acrescenta(const LinhaDocProd& l) {
        mLinhas.push_back(l);
        ++mNumLinhas;
    }
    clsFichaEntidade& ficha() { return mFichaEntidade; }
};

// Builds a line with no discount, so its gross and net values are equal. The value is passed in
// and not worked out from quantity and price: 25.5 at 0.62 is given as 15.81, and a test may pass
// a value that does not match the product of the two.
LinhaDocProd linha(int produto, const char* ref, const char* descricao, double qt, const char* preco, const char* valor) {
    LinhaDocProd l;
    l.IdProduto = produto;
    l.RefProduto = QString::fromUtf8(ref);
    l.DesProduto = QString::fromUtf8(descricao);
    l.Unidade = QStringLiteral("KG");
    l.Quantidade = qt;
    l.IdArmazem = ArmazemProducao;
    l.Preco = M(preco);
    l.Iliquido = l.Liquido = M(valor);
    return l;
}

// A column and the value expected in it: a number (compared as an amount) or a text.
struct Esperado {
    const char* coluna;
    QString valor;
    // Amounts are the default, so a text or date column must say false explicitly; otherwise its
    // expected value would be parsed as money.
    bool numero = true;
};

class ClsAutoDocProdGravar : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The last number used in the series is 11, so the first document of a test is number 12
        // and the next 13. The tests' expected numbers depend on this value.
        LinhaTipoDocumento(TipoConsumo, QStringLiteral("CPR"))
            .com(QStringLiteral("DestTipoDoc"), 4)
            .com(QStringLiteral("MovStockDoc"), 1)
            .com(QStringLiteral("TipoMovDoc"), 1)
            .com(QStringLiteral("TipoStockDoc"), 0)
            .com(QStringLiteral("ActQuantDoc"), 1)
            .com(QStringLiteral("NumUltDoc"), 11)
            .grava(cn);
        // The numbering object needs its connection before it can load the type, and the type row
        // must already be written by then.
        tipo.adoNum = &cn;
        ASSERT_TRUE(tipo.CarregaDocumento(TipoConsumo));
        // Each material has its own unit weight, area and volume, so the header sums show which
        // product they came from. Sugar has area 0: in a document with both, only the flour adds
        // to AreaTotDoc.
        farinha = materiaPrima("FAR-T65", "1", "0.5", "0.02");
        acucar = materiaPrima("ACU-BR", "1", "0", "0.01");
    }

    int materiaPrima(const char* ref, const char* peso, const char* area, const char* volume) {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        const int id = gravaProduto(cn, p);
        gravaValoresCartao(cn, id, 0,
                           {{QStringLiteral("PesoUnidProduto"), M(peso)},
                            {QStringLiteral("DimYProduto"), M(area)},
                            {QStringLiteral("DimZProduto"), M(volume)}});
        return id;
    }

    // A record on the test's connection, dated, of the consumption type, with the number taken
    // from the type's series.
    void prepara(DocProdTeste& d) {
        // Leaves the record ready for GravaCabecalho, but without lines. The connection, date,
        // type and header members are set here, and each call takes one more number from the
        // series, so two records prepared in one test get different numbers.
        d.setAdoCn(&cn);
        d.DocData = Data;
        // The record points at the fixture's numbering object and does not own it here, so a test
        // can ask the same object for the number of a further document.
        d.mNumeracao = &tipo;
        d.cabecalhoDaFase();
        ASSERT_TRUE(tipo.CarregaNovoNumero()) << tipo.DescErro().toStdString();
        d.DocNumero = tipo.NumeroGerado();
    }

    // A missing header is recorded as a failure and an empty record is returned, so the test goes
    // on and the column checks that follow run against that record.
    platform::Record cabecalho(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
        EXPECT_TRUE(r.has_value()) << id;
        return r.value_or(platform::Record());
    }
    // The order by NumLinhaDoc lets the tests match rows by index with the order in which the
    // lines were added.
    std::vector<platform::Record> linhas(int id) {
        return cn.select(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {id});
    }

    // Uses EXPECT and not ASSERT, so one run reports every column that differs. Amounts are
    // compared as Money, so "3.8" matches a line given as "3.80"; texts must match character by
    // character.
    static void compara(const platform::Record& r, const std::vector<Esperado>& esperados) {
        for (const Esperado& e : esperados) {
            const QString lido = r.text(QString::fromLatin1(e.coluna));
            if (e.numero)
                EXPECT_EQ(dinheiro(r, e.coluna), Money::parse(e.valor)) << e.coluna << " = " << lido.toStdString();
            else
                EXPECT_EQ(lido, e.valor) << e.coluna;
        }
    }

    Cls2004Numeracao tipo;
    int farinha = 0, acucar = 0;
    // These members are built before SetUp runs, so the session and the settings are in place when
    // the document type is loaded. Base currency 2 is the case in which the euro total equals the
    // document total; the tests that need currency 1 override it locally.
    SessaoProducao sessao_{DiaDeTrabalho};
    Repor<QString> vendas_{Config().VendasFormato, QStringLiteral("#,##0.00")};
    Repor<bool> ivaFinal_{Config().CalculoIvaFinal, true};
    Repor<short> moeda_{Config().MoedaBaseEmpresa, short(2)};
};
VELMORA_PG_TEST(ClsAutoDocProdGravar);

}  // namespace

// Follows the order the writers need: the header first, because the lines are stored under the
// DocID it obtains, then the lines. The header is read back only after GravaLinhas, since its
// totals are expected to be final at that point.
TEST_P(ClsAutoDocProdGravar, WritesEveryColumnOfTheHeaderAndTheLines) {
    DocProdTeste d;
    prepara(d);
    d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 25.5, "0.62", "15.81"));
    LinhaDocProd valorizada = linha(acucar, "ACU-BR", "Açúcar branco", 4, "0.95", "3.80");
    // Only this line gets origin data. The other one keeps the defaults, and its origin columns
    // are expected to be zero or empty, so values leaking from one line to the other would show.
    valorizada.LinProcOrigem = 1;
    valorizada.IdDocOrigem = 55;
    valorizada.IdLinOrigem = 301;
    valorizada.QtProcOrigem = 4;
    valorizada.DescDocOrigem = QStringLiteral("CPR Nº 00000003");
    d.acrescenta(valorizada);

    ASSERT_TRUE(d.GravaCabecalho()) << d.MsgErro.toStdString();
    // The text joins the type's code and the number padded to eight digits: 12 becomes 00000012.
    EXPECT_EQ(d.DocTexto, QStringLiteral("CPR Nº 00000012"));
    ASSERT_GT(d.DocID, 0);
    ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();

    // The document was written: one header, two lines.
    const std::vector<platform::Record> l = linhas(d.DocID);
    // Stops the test here if a row is missing, because l[0] and l[1] are read below.
    ASSERT_EQ(l.size(), 2u);
    // The lines are stamped with the current date, unlike the header, which carries the session's
    // working day. Both are checked, so the two sources must not be swapped.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // TotIli is the sum of the line values, 15.81 + 3.80 = 19.61. With no discount or VAT, TotDoc
    // is the same, and so is TotDocEuros, as the base currency is 2 here.
    compara(cabecalho(d.DocID),
            {{"TipoDestDocumento", "4"}, {"NumDocumento", "12"}, {"TxtNumDocumento", "CPR Nº 00000012", false},
             {"IdTipoDoc", "40"}, {"IdEntidade", "31"}, {"NomeCliente", "Pão de forma 500 g - lote 31", false},
             {"MoradaCliente", "", false}, {"LocalidadeCliente", "", false}, {"CPostalCliente", "", false},
             {"NContribuinteCliente", "", false}, {"DataEmiDocumento", "2024-05-20", false},
             {"DataVencDocumento", "2024-05-20", false}, {"LocalCarga", "AUTOMÁTICO", false},
             {"DataCarga", "2024-05-20", false}, {"HoraCarga", "09:05", false}, {"LocalDescarga", "AUTOMÁTICO", false},
             {"DataDescarga", "2024-05-20", false}, {"HoraDescarga", "09:05", false}, {"DescPagDocumento", "-X-", false},
             {"NDiasPagDocumento", "0"}, {"Facturado", "0"}, {"TotIli", "19.61"}, {"TotDesc", "0"}, {"TotIva", "0"},
             {"TotDoc", "19.61"}, {"TotDocEuros", "19.61"}, {"Iva1", "0"}, {"Iva2", "0"}, {"Iva3", "0"}, {"Iva4", "0"},
             {"IncIva1", "0"}, {"IncIva2", "0"}, {"IncIva3", "0"}, {"IncIva4", "0"}, {"ValIva1", "0"}, {"ValIva2", "0"},
             {"ValIva3", "0"}, {"ValIva4", "0"}, {"TipoPvpDocumento", "-1"}, {"TipoDescDocumento", "0"},
             {"MeioExpDocumento", "ANA", false}, {"IsentoIva", "1"}, {"MercCEEDoc", "0"}, {"ValDesc1", "0"},
             {"ValDesc2", "0"}, {"MoedaDocumento", "1"}, {"RefExtDocumento", "", false}, {"RefIntDocumento", "", false},
             {"ControloUser", "ANA", false}, {"ControloData", "2024-05-21", false}, {"Registo", "2024-05-21", false},
             // 25.5 kg and 4 kg at 1 kg a unit; area 25.5 x 0.5; volume 25.5 x 0.02 + 4 x 0.01.
             {"PesoTotDoc", "29.5"}, {"AreaTotDoc", "12.75"}, {"VolTotDoc", "0.55"}, {"NVolumeDoc", "0"},
             {"ObsDoc", "", false}, {"IdArmazemRef", "2"}, {"IdVendedor", "7"}, {"ImportDoc", "0"}, {"ExportDoc", "0"},
             {"CalculoIvaDoc", "1"}, {"IntegradoDoc", "0"}, {"PrintDoc", "0"}, {"CambioDocumento", "1"},
             {"IdMoedaDocumento", "0"}, {"TotIliMd", "0"}, {"TotDescMd", "0"}, {"TotIvaMd", "0"}, {"TotDocMd", "0"},
             {"IncIva1Md", "0"}, {"IncIva2Md", "0"}, {"IncIva3Md", "0"}, {"IncIva4Md", "0"}, {"ValIva1Md", "0"},
             {"ValIva2Md", "0"}, {"ValIva3Md", "0"}, {"ValIva4Md", "0"}, {"NumSeqEntidadeDoc", "0"},
             {"TotOutrosDesc", "0"}, {"TotOutrosDescMd", "0"}, {"ST1Doc", "0"}, {"TotalComiDoc", "0"},
             {"PagasComiDoc", "0"}, {"EstadoComissaoDoc", "0"}});

    // The columns whose values do not depend on the product or its quantity, checked on both
    // lines. DtLimiteEncLinhaDoc takes the document date, not the working day.
    const std::vector<Esperado> comuns = {
        {"IdDocumento", QString::number(d.DocID)}, {"TipoCalUniLinhadoc", "0"}, {"QuantGastaLinhaDoc", "0"},
        {"UnidLinhaDoc", "KG", false}, {"Desc1LinhaDoc", "0"}, {"Desc2LinhaDoc", "0"}, {"ValDesc1LinhaDoc", "0"},
        {"ValDesc2LinhaDoc", "0"}, {"IvaLinhaDoc", "0"}, {"IvaIncLinhaDoc", "0"}, {"TotIvaLinhaDoc", "0"},
        {"TotDescLinhaDoc", "0"}, {"PVPRefLinhaDoc", "-1"}, {"NumElemLinhaDoc", "0"}, {"DescElemLinhaDoc", "", false},
        {"DimXLinhaDoc", "0"}, {"DimYLinhaDoc", "0"}, {"DimZLinhaDoc", "0"}, {"FoiResLinhaDoc", "0"},
        {"DtLimiteEncLinhaDoc", "2024-05-20", false}, {"ProcLinhaDoc", "0"}, {"IdArmazemLinhaDoc", "2"},
        {"VolumeLinhaDoc", "0"}, {"ObsLinhaDoc", "", false}, {"ControloUser", "ANA", false},
        {"ControloData", hoje, false}, {"Registo", hoje, false}, {"PvpLinhaDocMd", "0"}, {"IliquidoLinhaDocMd", "0"},
        {"LiquidoLinhaDocMd", "0"}, {"TotIvaLinhaDocMd", "0"}, {"TotDescLinhaDocMd", "0"}, {"ComiLinhaDoc", "0"},
        {"ValComiLinhaDoc", "0"}, {"ValDesc1LinhaDocMd", "0"}, {"ValDesc2LinhaDocMd", "0"}, {"FactorLinhaDoc", "1"},
        {"AEspLinhaDoc", "0"}};
    compara(l[0], comuns);
    compara(l[1], comuns);
    compara(l[0], {{"IdProduto", QString::number(farinha)}, {"RefProduto", "FAR-T65", false},
                   {"DesProduto", "Farinha tipo 65", false}, {"QuantLinhaDoc", "25.5"}, {"QtRealLinhaDoc", "25.5"},
                   {"PvpLinhaDoc", "0.62"}, {"IliquidoLinhaDoc", "15.81"}, {"LiquidoLinhaDoc", "15.81"},
                   {"NumLinhaDoc", "1"}, {"IdDocOrigem", "0"}, {"IdLinOrigem", "0"}, {"QtProcOrigem", "0"},
                   {"LinProcOrigem", "0"}, {"DescDocOrigem", "", false}});
    compara(l[1], {{"IdProduto", QString::number(acucar)}, {"RefProduto", "ACU-BR", false},
                   {"DesProduto", "Açúcar branco", false}, {"QuantLinhaDoc", "4"}, {"QtRealLinhaDoc", "4"},
                   {"PvpLinhaDoc", "0.95"}, {"IliquidoLinhaDoc", "3.8"}, {"LiquidoLinhaDoc", "3.8"},
                   {"NumLinhaDoc", "2"}, {"IdDocOrigem", "55"}, {"IdLinOrigem", "301"}, {"QtProcOrigem", "4"},
                   {"LinProcOrigem", "1"}, {"DescDocOrigem", "CPR Nº 00000003", false}});
}

// Each text is longer than the length expected in its column, so a writer that did not cut would
// either fail on the column or store a different value.
TEST_P(ClsAutoDocProdGravar, CutsLongTextsAndReplacesApostrophes) {
    DocProdTeste d;
    prepara(d);
    // The prefix has 10 characters, so the name has 60 and keeps 40 of the N's after the cut at
    // 50. An apostrophe is replaced by one other character, so the replacement does not move the
    // cut.
    d.ficha().mNomeEntidade = QStringLiteral("Pão d'avó ") + QString(50, QLatin1Char('N'));
    d.ficha().mMoraEntidade = QString(55, QLatin1Char('M'));
    d.ficha().mLocaEntidade = QString(51, QLatin1Char('L'));
    d.ficha().mCPostalEntidade = QString(52, QLatin1Char('C'));
    // Fifteen characters, of which the first eleven are kept: the PT prefix and nine digits.
    d.ficha().mNCtrEntidade = QStringLiteral("PT5012345678901");
    d.RefInterna = QString(60, QLatin1Char('I'));
    d.RefExterna = QString(60, QLatin1Char('E'));
    d.Observacoes = QString(300, QLatin1Char('o'));
    LinhaDocProd l = linha(farinha, "FAR'T65", "", 1, "1", "1");
    // Thirteen characters and 47 x's make 60; the cut at 50 leaves 37 x's. The description is set
    // here and not through linha so that its length can be built up.
    l.DesProduto = QStringLiteral("Massa d'ovos ") + QString(47, QLatin1Char('x'));
    // Twelve characters cut to ten, which drops the final KG and leaves "SACO DE 25".
    l.Unidade = QStringLiteral("SACO DE 25KG");
    l.DescElem = QString(25, QLatin1Char('e'));
    l.DescDocOrigem = QString(40, QLatin1Char('9'));
    d.acrescenta(l);

    ASSERT_TRUE(d.GravaCabecalho()) << d.MsgErro.toStdString();
    ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();
    const std::vector<platform::Record> linhasGravadas = linhas(d.DocID);
    ASSERT_EQ(linhasGravadas.size(), 1u);

    compara(cabecalho(d.DocID),
            {{"NomeCliente", (QStringLiteral("Pão d´avó ") + QString(50, QLatin1Char('N'))).left(50), false},
             {"MoradaCliente", QString(50, QLatin1Char('M')), false},
             {"LocalidadeCliente", QString(50, QLatin1Char('L')), false},
             {"CPostalCliente", QString(50, QLatin1Char('C')), false},
             {"NContribuinteCliente", "PT501234567", false},
             {"RefIntDocumento", QString(50, QLatin1Char('I')), false},
             {"RefExtDocumento", QString(50, QLatin1Char('E')), false},
             {"ObsDoc", QString(250, QLatin1Char('o')), false}});
    compara(linhasGravadas[0],
            {{"RefProduto", "FAR´T65", false},
             {"DesProduto", (QStringLiteral("Massa d´ovos ") + QString(47, QLatin1Char('x'))).left(50), false},
             {"UnidLinhaDoc", "SACO DE 25", false},
             {"DescElemLinhaDoc", QString(20, QLatin1Char('e')), false},
             {"DescDocOrigem", QString(30, QLatin1Char('9')), false}});
}

TEST_P(ClsAutoDocProdGravar, SkipsEmptyLinesKeepingPositionsAndSumsOnlyProductLines) {
    DocProdTeste d;
    prepara(d);
    // The commission is a percentage of the line's value: 7% of 12.34 is 0.8638, stored as 0.86.
    LinhaDocProd comissionada = linha(farinha, "FAR-T65", "Farinha tipo 65", 2, "6.17", "12.34");
    comissionada.Comissao = M("7");
    d.acrescenta(comissionada);
    // A line is left out when it has neither a product nor a description, and spaces alone count
    // as no description. Its value of 5 must not reach the totals either: they stay at 12.34 + 6 =
    // 18.34.
    d.acrescenta(linha(0, "", "   ", 5, "1", "5"));
    // No product, but a description, so this line is written. Its own commission is 10% of 6 =
    // 0.60, yet the header's TotalComiDoc stays at 0.86, the product line's alone.
    LinhaDocProd maoDeObra = linha(0, "", "Amassadura manual", 3, "2", "6");
    maoDeObra.Comissao = M("10");
    d.acrescenta(maoDeObra);

    ASSERT_TRUE(d.GravaCabecalho()) << d.MsgErro.toStdString();
    ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();

    const std::vector<platform::Record> l = linhas(d.DocID);
    ASSERT_EQ(l.size(), 2u);
    // The blank line is not written and the next one keeps its own position.
    compara(l[0], {{"NumLinhaDoc", "1"}, {"ValComiLinhaDoc", "0.86"}});
    // NumLinhaDoc is the position in the list, not a count of the rows written, so the row after
    // the skipped one is 3 and not 2.
    compara(l[1], {{"NumLinhaDoc", "3"}, {"IdProduto", "0"}, {"DesProduto", "Amassadura manual", false},
                   {"ValComiLinhaDoc", "0.6"}});
    // The line without a product counts in the totals of values but in no product sum.
    compara(cabecalho(d.DocID), {{"TotIli", "18.34"}, {"TotDoc", "18.34"}, {"TotalComiDoc", "0.86"},
                                 {"PesoTotDoc", "2"}, {"AreaTotDoc", "1"}, {"VolTotDoc", "0.04"}});
}

// A phase with many inputs: the lines go in several multi-row inserts of about 10,000 characters,
// and every line arrives once, in its place, with the totals over all of them.
TEST_P(ClsAutoDocProdGravar, ManyLinesGoInSeveralInsertsEachLineOnce) {
    // Counts the inserts into the lines, one per statement.
    cn.execute(QStringLiteral("CREATE TABLE InsercoesLinhas (n INTEGER)"));
    // The function has to exist before the trigger that names it. Returning NULL is harmless in an
    // AFTER trigger, where the result is ignored.
    cn.execute(QStringLiteral("CREATE FUNCTION conta_insercoes_linhas() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "INSERT INTO InsercoesLinhas VALUES (1); RETURN NULL; END $$"));
    // FOR EACH STATEMENT fires once for a multi-row insert however many rows it carries, so the
    // table counts inserts and not lines.
    cn.execute(QStringLiteral("CREATE TRIGGER conta_insercoes_linhas AFTER INSERT ON LinhaDocumento FOR EACH STATEMENT "
                              "EXECUTE FUNCTION conta_insercoes_linhas()"));
    DocProdTeste d;
    prepara(d);
    constexpr int Linhas = 80;
    Money total;
    // Every line has a different quantity and value, so a lost, repeated or misplaced one can be
    // told apart. The values add up to 3240 + 80 x 0.25 = 3260, a sum kept here independently of
    // the writer.
    for (int i = 1; i <= Linhas; ++i) {
        const QString valor = QString::number(i) + QStringLiteral(".25");
        LinhaDocProd l = linha(i % 2 ? farinha : acucar, i % 2 ? "FAR-T65" : "ACU-BR", "", i, "1", valor.toLatin1().constData());
        // The text already holds the acute accent that the writer puts in place of apostrophes, so
        // it must come back unchanged. The description also makes each row longer, which helps the
        // lines to fill more than one insert.
        l.DesProduto = QStringLiteral("Consumo da pesagem nº %1 (O´Neill)").arg(i);
        total += Money::parse(valor);
        d.acrescenta(l);
    }

    ASSERT_TRUE(d.GravaCabecalho()) << d.MsgErro.toStdString();
    ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();

    // Only a minimum is checked, because the number of inserts depends on the length of the
    // generated text, not on a fixed count of lines.
    EXPECT_GE(conta(QStringLiteral("SELECT COUNT(*) FROM InsercoesLinhas")), 2);
    const std::vector<platform::Record> l = linhas(d.DocID);
    ASSERT_EQ(l.size(), size_t(Linhas));
    for (int i = 1; i <= Linhas; ++i) {
        SCOPED_TRACE(i);
        compara(l[i - 1], {{"NumLinhaDoc", QString::number(i)},
                           {"QuantLinhaDoc", QString::number(i)},
                           {"LiquidoLinhaDoc", QString::number(i) + QStringLiteral(".25")},
                           {"DesProduto", QStringLiteral("Consumo da pesagem nº %1 (O´Neill)").arg(i), false}});
    }
    compara(cabecalho(d.DocID), {{"TotIli", total.toText(2)}, {"TotDoc", total.toText(2)}});
}

// The line's value alone sets the document total: quantity and price stay at 1000 and 1 even in
// the case worth 2500.
TEST_P(ClsAutoDocProdGravar, TheEuroTotalFollowsTheBaseCurrency) {
    struct Caso {
        short moeda;
        const char* totDoc;
        const char* euros;
        const char* moedaDocumento;
    };
    // With base currency 1, the escudo, the total is converted at 200.482 to the euro: 1000 gives
    // 4.988, stored as 4.99, and 2500 gives 12.47. With base currency 2 the total is already in
    // euros and is copied as it is. MoedaDocumento is 0 in the first case and 1 in the second.
    for (const Caso& c : {Caso{1, "1000", "4.99", "0"}, Caso{2, "1000", "1000", "1"}, Caso{1, "2500", "12.47", "0"}}) {
        // Overrides the fixture's currency for this turn of the loop, and has to be in force
        // before the header is written.
        Repor<short> moeda(Config().MoedaBaseEmpresa, c.moeda);
        DocProdTeste d;
        prepara(d);
        d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 1000, "1", c.totDoc));
        ASSERT_TRUE(d.GravaCabecalho()) << d.MsgErro.toStdString();
        ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();
        ASSERT_EQ(linhas(d.DocID).size(), 1u);
        compara(cabecalho(d.DocID), {{"TotDoc", c.totDoc}, {"TotDocEuros", c.euros}, {"MoedaDocumento", c.moedaDocumento}});
    }
}

// One object writes two documents, as a check that its running totals start again for the second:
// carried over, they would give 3500 and not 2500.
TEST_P(ClsAutoDocProdGravar, EachDocumentOfOneObjectEndsWithItsOwnTotals) {
    Repor<short> escudos(Config().MoedaBaseEmpresa, short(1));
    DocProdTeste d;
    prepara(d);
    d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 1000, "1", "1000"));
    ASSERT_TRUE(d.GravaCabecalho());
    ASSERT_TRUE(d.GravaLinhas());
    // Kept now because the next GravaCabecalho replaces DocID with the new document's.
    const int primeiro = d.DocID;

    d.LimpaLinhas();
    // The second document does not go through prepara, so its number has to be taken and copied by
    // hand. The rest of the header members remain from the first.
    ASSERT_TRUE(tipo.CarregaNovoNumero());
    d.DocNumero = tipo.NumeroGerado();
    d.acrescenta(linha(acucar, "ACU-BR", "Açúcar branco", 2500, "1", "2500"));
    ASSERT_TRUE(d.GravaCabecalho());
    ASSERT_TRUE(d.GravaLinhas());
    ASSERT_NE(d.DocID, primeiro);
    ASSERT_EQ(linhas(primeiro).size(), 1u);
    ASSERT_EQ(linhas(d.DocID).size(), 1u);

    // The first header is read after the second document is complete, which shows that the later
    // totals were written to their own row only.
    compara(cabecalho(primeiro), {{"NumDocumento", "12"}, {"TotIli", "1000"}, {"TotDoc", "1000"}, {"TotDocEuros", "4.99"},
                                  {"PesoTotDoc", "1000"}});
    compara(cabecalho(d.DocID), {{"NumDocumento", "13"}, {"TotIli", "2500"}, {"TotDoc", "2500"},
                                 {"TotDocEuros", "12.47"}, {"PesoTotDoc", "2500"}});
}

// The first document exists to leave totals other than zero in the object. On a fresh object the
// zeros expected at the end would prove nothing.
TEST_P(ClsAutoDocProdGravar, AnEmptyListStillWritesZeroTotals) {
    DocProdTeste d;
    prepara(d);
    d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 25.5, "0.62", "15.81"));
    ASSERT_TRUE(d.GravaCabecalho());
    ASSERT_TRUE(d.GravaLinhas());
    compara(cabecalho(d.DocID), {{"TotIli", "15.81"}, {"PesoTotDoc", "25.5"}});

    // The next document has no line: its header is inserted with the running totals of the
    // one before, and the totals writer puts them to zero.
    d.LimpaLinhas();
    ASSERT_TRUE(tipo.CarregaNovoNumero());
    d.DocNumero = tipo.NumeroGerado();
    ASSERT_TRUE(d.GravaCabecalho());
    // Having no lines is not a failure: GravaLinhas returns true, and still has to bring the
    // header's totals up to date.
    ASSERT_TRUE(d.GravaLinhas()) << d.MsgErro.toStdString();
    EXPECT_TRUE(linhas(d.DocID).empty());
    compara(cabecalho(d.DocID), {{"NumDocumento", "13"}, {"TotIli", "0"}, {"TotDesc", "0"}, {"TotIva", "0"},
                                 {"TotDoc", "0"}, {"TotDocEuros", "0"}, {"PesoTotDoc", "0"}, {"AreaTotDoc", "0"},
                                 {"VolTotDoc", "0"}, {"TotalComiDoc", "0"}});
}

// A failing writer leaves in place what was written before it: the header stays when the lines
// fail, and both stay when the totals fail. Taking them back is left to the transaction around the
// calls.
TEST_P(ClsAutoDocProdGravar, EachWriterReportsItsFailureAndUndoesNothing) {
    const QString CR(QChar(13));
    struct Caso {
        // Run as a statement before the document is prepared. Renaming a column makes the writer's
        // SQL fail; the rule lets the insert succeed with no row.
        const char* estrago;  // what breaks the database for the writer
        bool cabecalhoGravado;
        int linhasGravadas;
        QString inicio;  // the start of the message
        QString fim;
        bool evento;     // OnErro raised
    };
    // The text between the start and the end comes from the database or varies with it, so only
    // the two ends are given. An empty end matches any message and so checks nothing.
    const std::vector<Caso> casos = {
        {"ALTER TABLE Documento RENAME COLUMN ST1Doc TO ST1DocX", false, 0,
         QStringLiteral("Falha ao gravar cabeçalho do Documento.") + CR + QChar(10) + "(", ")", true},
        // The final batch of two lines fails: the position is one past the last line.
        {"ALTER TABLE LinhaDocumento RENAME COLUMN AEspLinhaDoc TO AEspX", true, 0,
         QStringLiteral("FALHA AO INSERIR Linha nº 3 no Documento (") + CR + ")", "", true},
        // The lines are written; the totals are not.
        {"ALTER TABLE Documento RENAME COLUMN TotalComiDoc TO TotalComiX", true, 2,
         QStringLiteral("Falha ao gravar totais do documento.(") + CR + ")", "", true},
        // The database reports no row for the lines sent.
        {"CREATE RULE SemLinhas AS ON INSERT TO LinhaDocumento DO INSTEAD NOTHING", true, 0,
         QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.") + CR +
             "Efectue a gravação posteriormente.",
         "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estrago);
        // Schema changes are transactional in PostgreSQL, so the renamed column or the rule
        // disappears with the rollback, together with the rows of the case.
        platform::Transaction tr(cn);
        cn.execute(QString::fromLatin1(c.estrago));
        DocProdTeste d;
        prepara(d);
        d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 25.5, "0.62", "15.81"));
        d.acrescenta(linha(acucar, "ACU-BR", "Açúcar branco", 4, "0.95", "3.80"));
        QString recebido;
        // Set before the writers run, to catch the text they raise. It must equal MsgErro, or stay
        // empty for the mismatch in the number of lines, which is reported through MsgErro alone.
        d.OnErro = [&](QString& texto) { recebido = texto; };

        // The lines are tried only if the header was written, so in the first case the message is
        // the header's own.
        const bool ok = d.GravaCabecalho() && d.GravaLinhas();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(d.MsgErro.startsWith(c.inicio)) << d.MsgErro.toStdString();
        EXPECT_TRUE(d.MsgErro.endsWith(c.fim)) << d.MsgErro.toStdString();
        EXPECT_EQ(recebido, c.evento ? d.MsgErro : QString());
        // The number shows even when nothing was written.
        EXPECT_EQ(d.DocTexto, QStringLiteral("CPR Nº %1").arg(d.DocNumero, 8, 10, QLatin1Char('0')));
        // Searches by type and number and not by DocID, which cannot be relied on when the header
        // failed.
        const long long cabecalhos =
            conta(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                  {TipoConsumo, d.DocNumero});
        EXPECT_EQ(cabecalhos, c.cabecalhoGravado ? 1 : 0);
        if (c.cabecalhoGravado) {
            EXPECT_EQ(static_cast<int>(linhas(d.DocID).size()), c.linhasGravadas);
            // Totals not written: the header keeps the zero totals it was inserted with.
            compara(cabecalho(d.DocID), {{"TotIli", "0"}, {"PesoTotDoc", "0"}});
        }
        // Undo the damage for the next case: the transaction is never committed.
    }
}

TEST_P(ClsAutoDocProdGravar, WithoutAConnectionNothingIsWritten) {
    DocProdTeste d;
    prepara(d);
    // The connection is removed after prepara, because taking the number needs the database. The
    // numbering object keeps its own connection, so only the record's writers are without one.
    d.setAdoCn(nullptr);
    d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 1, "1", "1"));
    EXPECT_FALSE(d.GravaCabecalho());
    EXPECT_TRUE(d.MsgErro.startsWith(QStringLiteral("Falha ao gravar cabeçalho do Documento."))) << d.MsgErro.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

TEST_P(ClsAutoDocProdGravar, AHeaderTheDatabaseDidNotInsertIsReported) {
    // The database drops the insert (a rule of another program's) while a document of the same
    // type and number is there already: the header reads that one back and reports the miss.
    DocProdTeste d;
    // Comes first because the existing row must carry the number that this document is about to
    // use.
    prepara(d);
    cn.execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TipoDestDocumento, Facturado) VALUES (?, ?, 4, 1)"),
               {TipoConsumo, d.DocNumero});
    const int existente = cn.scalar(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento")).toInt();
    // Created after the existing row is inserted, or the rule would drop that insert too. An
    // insert turned into nothing raises no database error, so the header can notice it only by
    // what it finds afterwards.
    cn.execute(QStringLiteral("CREATE RULE SemCabecalhos AS ON INSERT TO Documento DO INSTEAD NOTHING"));
    QString evento;
    d.OnErro = [&](QString& texto) { evento = texto; };
    d.acrescenta(linha(farinha, "FAR-T65", "Farinha tipo 65", 1, "1", "1"));

    EXPECT_FALSE(d.GravaCabecalho());
    EXPECT_EQ(d.MsgErro, QStringLiteral("Documentos nao foi inserido.") + QChar(13) + "Efectue a gravação posteriormente.");
    // DocID holds the other document's identifier even though the call returned false, so the
    // result has to be checked before DocID is used: lines written now would go to that document.
    EXPECT_EQ(d.DocID, existente);
    // As with the mismatch in the number of lines, a miss without a database error sets MsgErro
    // but does not raise OnErro.
    EXPECT_TRUE(evento.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 1);
}

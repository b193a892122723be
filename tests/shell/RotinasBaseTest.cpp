// SQL literals, number and date reading, rounding, VAT and the column/table helpers.
#include "common/Dinheiro.h"
#include "common/TestDb.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <QLocale>

using namespace KV2004RotinasBase;
using platform::Money;
using testsupport::M;

namespace {
// Comparing the SQL text checks the exact decimal value, and a failed check prints it in readable
// form. Trailing zeros are not written: 12.3400 gives "12.34".
QString S(Money m) { return m.toSql(); }
}  // namespace

TEST(Literais, TextoSQLChangesTheCallersText) {
    QString t = "O'Neil";
    // The apostrophe becomes an acute accent, so it can't end the SQL literal. The parameter is a
    // reference and the caller's string changes too, as the next check shows.
    EXPECT_EQ(TextoSQL(t), QString::fromUtf8("'O´Neil'"));
    EXPECT_EQ(t, QString::fromUtf8("O´Neil"));
    QString vazio;
    EXPECT_EQ(TextoSQL(vazio), "''");
    EXPECT_EQ(TextoSQL(QStringLiteral("a''b")), QString::fromUtf8("'a´´b'"));
    QString avila = QString::fromUtf8("d'Ávila");
    // Cut to three characters after the replacement: d'Ávila gives d´Á. Unlike TextoSQL, this form
    // leaves the caller's string alone.
    EXPECT_EQ(TextoSQLTam(avila, 3), QString::fromUtf8("'d´Á'"));
    EXPECT_EQ(avila, QString::fromUtf8("d'Ávila"));
    QString oneil = QString::fromUtf8("O´Neil");
    // The way back from TextoSQL. It both returns the restored text and writes it to the caller's
    // variable.
    EXPECT_EQ(RepoeApostrofos(oneil), "O'Neil");
    EXPECT_EQ(oneil, "O'Neil");
}

namespace {
// A double never reaches SQL as it is: the program rounds it to money first (Money::fromDouble,
// halves to even), rather than leave the server to round it to the column another way.
template <class T>
constexpr bool vaiParaSQL = requires(T v) { NumeroSQL(v); };
// Checked when the program is built: the constant is false when no overload accepts the type.
// Adding one for double, or one to which a double converts silently, stops the build here.
static_assert(!vaiParaSQL<double> && !vaiParaSQL<float>);
static_assert(vaiParaSQL<platform::Money> && vaiParaSQL<int> && vaiParaSQL<long long>);
}  // namespace

TEST(Literais, NumbersAndDates) {
    EXPECT_EQ(NumeroSQL(QStringLiteral("1234,56")), "1234.56");
    // The text form only turns the comma into a point and doesn't remove a thousands separator, so
    // both points remain in the result.
    EXPECT_EQ(NumeroSQL(QStringLiteral("1.234,56")), "1.234.56");
    // The numeric forms write a point whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(NumeroSQL(M("567.5")), "567.5");
    EXPECT_EQ(NumeroSQL(M("-12.25")), "-12.25");
    EXPECT_EQ(NumeroSQL(42), "42");
    // The default locale belongs to the whole process, so it is put back before the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(DataSQL(QDate(2010, 3, 5)), "'2010-03-05'");
    EXPECT_EQ(DataHoraSQL(QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9))), "'2010-03-05 14:07:09'");
}

TEST(Leitura, TextoParaValor) {
    struct Case { const char* in; const char* out; };
    // A comma counts as a point, and reading stops at a second one: "1.234,56" is taken as
    // 1.234.56 and gives 1.234. Spaces and tabs are skipped even between digits, so " - 3 4.5x"
    // becomes -34.5 and ends at the x. Text without a number is 0.
    const Case cases[] = {{"12,5", "12.5"}, {"", "0"}, {"1.234,56", "1.234"}, {" - 3 4.5x", "-34.5"},
                          {"abc", "0"}, {"7\t8", "78"}, {"+2", "2"}, {"1.2.3", "1.2"}};
    for (const Case& c : cases) EXPECT_EQ(S(TextoParaValor(c.in)), c.out) << c.in;
    // A number beyond the range of Money raises a failure instead of being cut to the limit.
    EXPECT_THROW(TextoParaValor("99999999999999999"), platform::Failure);
}

TEST(Leitura, TextoParaValorIsExact) {
    // No double on the way: the decimal digits written are the value read, and digits beyond
    // the fourth decimal go to the nearest ten-thousandth, halves to the even one.
    struct Case { const char* in; const char* out; };
    // 0.00015 is one and a half ten-thousandths, a tie that goes to the even 2, while 1.00005 goes
    // down to 1. The extra digit in 1.000050001 puts it above the tie, so it goes up to 1.0001.
    // The two long values are the limits of the type, and the negative one reaches one step
    // further.
    const Case cases[] = {
        {"12.3400", "12.34"},   {"0,00005", "0"},           {"0.00015", "0.0002"}, {"-0,00015", "-0.0002"},
        {"1.00005", "1"},       {"1.000050001", "1.0001"},  {"12.34567x", "12.3457"},
        {"922337203685477.5807", "922337203685477.5807"},   {"-922337203685477.5808", "-922337203685477.5808"},
        {"123456789012.3456", "123456789012.3456"},         {"0.1", "0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(TextoParaValor(c.in)), c.out) << c.in;
    // EXPECT_THROW would check only the type of the exception. The catch block is needed to check
    // its number too, and ADD_FAILURE reports the case where nothing is thrown. The value is one
    // ten-thousandth above the largest.
    try {
        TextoParaValor("922337203685477.5808");
        ADD_FAILURE();
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrOverflow);
    }
}

TEST(Leitura, TextoParaData) {
    EXPECT_EQ(TextoParaData("2010-03-05"), QDate(2010, 3, 5));
    EXPECT_EQ(TextoParaData("05-03-2010"), QDate(2010, 3, 5));
    EXPECT_EQ(TextoParaData("05/03/2010"), QDate(2010, 3, 5));
    EXPECT_EQ(TextoParaData("  "), QDate::currentDate());
    // A day past the end of the month runs on into the next one: February 2010 has 28 days, so the
    // 31st is 3 March. In the same way month 13 of 2010 is January 2011, and day 0 of that month
    // is 31 December 2010.
    EXPECT_EQ(TextoParaData("31-02-2010"), QDate(2010, 3, 3));
    EXPECT_EQ(TextoParaData("00-13-2010"), QDate(2010, 12, 31));  // day 0 is the last of the month before
    EXPECT_EQ(TextoParaData("2010-13-01"), QDate(2011, 1, 1));
    EXPECT_NE(TextoParaData("05-03-10").year(), 2010);
}

TEST(Leitura, ValidaData) {
    // The expected texts take today's parts, because ValidaData fills in a wrong part from the
    // current date.
    const QDate hoje = QDate::currentDate();
    const QString dd = QStringLiteral("%1").arg(hoje.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'));
    const QString yyyy = QString::number(hoje.year());
    struct Case { QString in; bool ok; QString out; };
    // Only the wrong part is replaced. 29-02-2011 keeps its month and year and gets today's day,
    // since that February has 28 days. Month 13 gets today's month, and year 0999 the current
    // year. The answer is false whenever something was replaced, and the corrected text is in the
    // caller's variable.
    const Case cases[] = {
        {"29-02-2012", true, "29-02-2012"},
        {"29-02-2011", false, dd + "-02-2011"},
        {"31-04-2010", false, dd + "-04-2010"},
        {"31-12-2010", true, "31-12-2010"},
        {"30-02-2012", false, dd + "-02-2012"},
        {"15-13-2010", false, "15-" + mm + "-2010"},
        {"15-06-0999", false, "15-06-" + yyyy},
        {"__-__-____", false, dd + "-" + mm + "-" + yyyy},
        {"32-00-2010", false, dd + "-" + mm + "-2010"},
    };
    for (const Case& c : cases) {
        QString t = c.in;
        EXPECT_EQ(ValidaData(t), c.ok) << c.in.toStdString();
        EXPECT_EQ(t, c.out) << c.in.toStdString();
    }
}

TEST(Arredondamento, ArredondaValorAndTruncaValor) {
    struct Case { const char* v; int n; const char* up; const char* down; };
    // ArredondaValor sends halves upwards, also below zero: 2.345 gives 2.35 and -2.345 gives
    // -2.34. TruncaValor goes to the lower neighbour and not towards zero, so -2.341 gives -2.35.
    // Money has four decimals, so asking for more leaves the value as it is.
    const Case cases[] = {
        {"2.345", 2, "2.35", "2.34"}, {"-2.345", 2, "-2.34", "-2.35"}, {"1.005", 2, "1.01", "1"},
        {"2.5", 0, "3", "2"},         {"-2.5", 0, "-2", "-3"},         {"0.125", 2, "0.13", "0.12"},
        {"2.349", 2, "2.35", "2.34"}, {"-2.341", 2, "-2.34", "-2.35"},
        {"-1.4985", 2, "-1.5", "-1.5"},  {"2.675", 2, "2.68", "2.67"},  {"-2.675", 2, "-2.67", "-2.68"},
        {"1.2345", 4, "1.2345", "1.2345"}, {"1.2345", 6, "1.2345", "1.2345"}, {"0", 30, "0", "0"},
        {"922337203685.4775", 3, "922337203685.478", "922337203685.477"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(ArredondaValor(M(c.v), c.n)), c.up) << c.v;
        EXPECT_EQ(S(KV2004CommonDlg::TruncaValor(M(c.v), c.n)), c.down) << c.v;
    }
    EXPECT_THROW(ArredondaValor(M("900000000000000"), 2), platform::Failure);
    // The value times 10^n must fit, whether or not the rounded result would.
    EXPECT_THROW(KV2004CommonDlg::TruncaValor(M("92233720368.548"), 4), platform::Failure);
    // 92233720368.547 × 10^4 is 922337203685470, just under the largest value of
    // 922337203685477.5807. With .548 the product ends in 480 and no longer fits.
    EXPECT_EQ(S(KV2004CommonDlg::TruncaValor(M("92233720368.547"), 4)), "92233720368.547");
}

TEST(Arredondamento, ArredondaParTakesHalvesToTheEvenNeighbour) {
    struct Case { const char* v; int n; const char* out; };
    // Only exact halves go to the even digit: 2.345 gives 2.34 and 2.355 gives 2.36, but 2.3451 is
    // past the half and gives 2.35. A result of zero carries no minus sign, as -0.5 shows.
    const Case cases[] = {
        {"2.345", 2, "2.34"}, {"2.355", 2, "2.36"}, {"-2.345", 2, "-2.34"}, {"-2.355", 2, "-2.36"},
        {"2.675", 2, "2.68"}, {"1.005", 2, "1"},    {"0.125", 2, "0.12"},   {"0.135", 2, "0.14"},
        {"2.5", 0, "2"},      {"3.5", 0, "4"},      {"-0.5", 0, "0"},       {"2.3451", 2, "2.35"},
        {"1.2345", 4, "1.2345"}, {"1.2345", 9, "1.2345"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(ArredondaPar(M(c.v), c.n)), c.out) << c.v << " " << c.n;
}

TEST(Arredondamento, Iva) {
    using namespace Fact2004Rotinas;
    EXPECT_EQ(S(CalculaIva(false, M("100"), M("0.23"), 2)), "23");
    // 10.05 × 0.23 = 2.3115, which rounds to 2.31. When the first argument is true the tax is 0
    // whatever the amount and rate.
    EXPECT_EQ(S(CalculaIva(false, M("10.05"), M("0.23"), 2)), "2.31");
    EXPECT_EQ(S(CalculaIva(true, M("10.05"), M("0.23"), 2)), "0");
    EXPECT_EQ(S(CalculaIvaIncluido(false, M("123"), 0.23, 2)), "23");
    // The tax is taken out of a total that already holds it: 10 − 10 ÷ 1.23 = 1.8699…, rounded to
    // 1.87.
    EXPECT_EQ(S(CalculaIvaIncluido(false, M("10"), 0.23, 2)), "1.87");
    EXPECT_EQ(S(CalculaIvaIncluido(true, M("10"), 0.23, 2)), "0");
}

TEST(Arredondamento, FormatosEuroEspacos) {
    EXPECT_EQ(NumDecimais("#,##0.00"), 2);
    EXPECT_EQ(NumDecimais("#,##0"), 0);
    // Every character after the point counts as a decimal, not only 0 and #.
    EXPECT_EQ(NumDecimais("0.a#x"), 3);
    // The second argument picks the direction: 2 divides by 200.482, 1 multiplies by it and 0 only
    // rounds. 1000 ÷ 200.482 = 4.987… gives 4.99. The format matters only for its number of
    // decimals.
    EXPECT_EQ(S(ConverteEuro(M("1000"), 2, "#,##0.00")), "4.99");
    EXPECT_EQ(S(ConverteEuro(M("1"), 1, "#,##0.00")), "200.48");
    EXPECT_EQ(S(ConverteEuro(M("2.345"), 0, "0.00")), "2.34");
    EXPECT_EQ(S(ConverteEuro(M("2.355"), 0, "0.00")), "2.36");
    EXPECT_EQ(S(ConverteEuro(M("10"), 1, "0")), "2005");
    EXPECT_EQ(S(ConverteEuro(M("2.345"), 0, "0.000000")), "2.345");
    // One rounding of the exact result: 0.0104 × 200.482 = 2.0850128 and 1.0025 ÷ 200.482 =
    // 0.0050004… are above the half (by way of four decimals they would be ties going down).
    EXPECT_EQ(S(ConverteEuro(M("0.0104"), 1, "0.00")), "2.09");
    EXPECT_EQ(S(ConverteEuro(M("1.0025"), 2, "0.00")), "0.01");
    EXPECT_EQ(S(ConverteEuro(M("-1000"), 2, "#,##0.00")), "-4.99");
    // Spaces are removed in the middle as well as at the ends, but the tab stays.
    EXPECT_EQ(RetiraEspacos("  a b\tc  "), "ab\tc");
}

TEST(Conversao, LeadingNumberAndWholeNumbers) {
    EXPECT_DOUBLE_EQ(platform::val("12abc"), 12);
    // Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4. cint has the 16-bit range, which
    // 40000 exceeds, and clng the 32-bit range, which 3e9 exceeds.
    EXPECT_EQ(platform::cint(2.5), 2);
    EXPECT_EQ(platform::cint(3.5), 4);
    EXPECT_THROW(platform::cint(40000), platform::Failure);
    EXPECT_EQ(platform::clng(-2.5), -2);
    EXPECT_THROW(platform::clng(3e9), platform::Failure);
}

TEST(NomesTabelas, EveryGlobalHoldsItsTableName) {
    // The names are empty until IniciaNomesTabelas fills them, so this check holds only if nothing
    // in the same process has called it before.
    EXPECT_TRUE(NomeTabDocumento.isEmpty());
    Fact2004Rotinas::IniciaNomesTabelas();
    int n = 0;
// Each name in the list is turned both into its variable and into the expected text, and counted.
// The one added to the count below is TabDescontos2, which can't be in the list because it holds
// "TabDescontos" and not its own name.
#define CHECK_TABELA(nome) EXPECT_EQ(NomeTab##nome, QStringLiteral(#nome)); ++n;
    VELMORA_TABELAS(CHECK_TABELA)
#undef CHECK_TABELA
    EXPECT_EQ(n + 1, 89);
    EXPECT_EQ(NomeTabTabDescontos, "TabDescontos");
    EXPECT_EQ(NomeTabTabDescontos2, "TabDescontos");
    // A second call must leave the names as they were, since the start-up loop calls the routine
    // for each session.
    Fact2004Rotinas::IniciaNomesTabelas();
    EXPECT_EQ(NomeTabOrdemFase_Equip, "OrdemFase_Equip");
}

TEST(NomesTabelas, NomeTabelaSQL) {
    EXPECT_EQ(ConfTabela::NomeTabelaSQL("LinhaDocumento"), "LinhaDocumento");
    // A name with a space is put in double quotes, while a plain one is left bare.
    EXPECT_EQ(ConfTabela::NomeTabelaSQL("Linha Documento"), "\"Linha Documento\"");
}

class Ajudantes : public testsupport::DbTest {};
VELMORA_DB_TEST(Ajudantes);

TEST_P(Ajudantes, ExisteCampo) {
    EXPECT_TRUE(ExisteCampo("CodUsr", "Users", cn));  // existing column of an empty table
    EXPECT_FALSE(ExisteCampo("Nada", "Users", cn));
    EXPECT_FALSE(ExisteCampo("CodUsr", "Ninguem", cn));
    // The column name goes on with SQL of its own. It must count as a column that doesn't exist,
    // and the next check shows that the table is still there.
    EXPECT_FALSE(ExisteCampo("CodUsr FROM Users; DROP TABLE Users; --", "Users", cn));
    EXPECT_TRUE(cn.tableExists("Users"));
    platform::Connection fechada;
    // A connection that was never opened gives false and no exception.
    EXPECT_FALSE(ExisteCampo("CodUsr", "Users", fechada));
}

TEST_P(Ajudantes, FailedProbeInsideATransactionKeepsItUsable) {
    cn.begin();
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('A')");
    // On PostgreSQL a failed statement blocks the rest of its transaction until a rollback. The
    // probe for a missing column must not leave it so, or the second INSERT would fail. The final
    // count of 2 shows that the first row wasn't lost either.
    EXPECT_FALSE(ExisteCampo("Nada", "Users", cn));
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('B')");
    cn.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
}

TEST_P(Ajudantes, ApagaTabelaEVista) {
    cn.execute("CREATE TABLE Tmp_X (Id INTEGER)");
    cn.execute("CREATE VIEW Vista_X AS SELECT Id FROM Tmp_X");
    // The view goes before the table it reads from, since PostgreSQL refuses to drop a table that
    // a view depends on. Both routines answer true when something was dropped and false when there
    // was nothing by that name.
    EXPECT_TRUE(ApagaVista("Vista_X", cn));
    EXPECT_FALSE(ApagaVista("Vista_X", cn));
    EXPECT_TRUE(ApagaTabela("Tmp_X", cn));
    EXPECT_FALSE(ApagaTabela("Tmp_X", cn));
    EXPECT_FALSE(ApagaTabela("Users; DROP TABLE ConfigBase", cn));
    EXPECT_TRUE(cn.tableExists("ConfigBase"));
}

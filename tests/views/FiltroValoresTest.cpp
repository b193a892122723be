// A list's column filters run on both engines with values a user may type: the rows found are a
// reference query's, and no value typed reaches the text of a statement sent to the server.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "platform/Db.h"
#include "shell/cls2004MotorSQL.h"
#include "views/FiltroColuna.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <gtest/gtest.h>

namespace {

using views::ColunaGrelha;

// The explicit casts are needed because narrowing an int to short inside braces does not compile.
QString def(int linha, int op, const QString& valor, const QString& limite = {}, int juncao = -1) {
    return views::TextoDefinicaoFiltro({static_cast<short>(linha), static_cast<short>(op), valor, limite, static_cast<short>(juncao)});
}

// A literal for the reference queries, written by hand here.
QString lit(QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Filled by the statement observer, a plain function with no context of its own, hence the shared
// list. Clear it before each observed stretch, or statements from the previous case are judged
// again.
QStringList gEnviadas;
void regista(const QString& sql) { gEnviadas << sql; }

// Long enough to show that a large value travels whole as a bound value and is still compared in
// full.
const QString Longo = QString(10000, QLatin1Char('k'));
// The last character lies outside the basic plane, so a QString holds it as two units, the pair
// that a later test splits in half.
const QString Astral = QStringLiteral("sorriso \U0001F600");

class FiltroValores : public testsupport::DbTest {
protected:
    // Builds the same ten rows on each engine before every test. The base SetUp comes first
    // because it provides the connection used from here on.
    void SetUp() override {
        DbTest::SetUp();
        const cls2004MotorSQL& m = MotorSQL(cn);
        // Dates typed day first must not be read by the server's own date style.
        if (GetParam() == testsupport::Motor::PostgreSQL) cn.execute("SET DateStyle = 'ISO, MDY'");
        // Four decimals are kept, so -0.0001 is the smallest step below zero and a filter on
        // -0,00001 must fall between rows 2 and 1.
        cn.execute("CREATE TABLE Filtros (Id INTEGER, Nome " + m.TypeText + ", Qtd NUMERIC(19,4), Dia DATE)");
        struct Linha {
            int id;
            QString nome;
            const char* qtd;
            const char* dia;
        };
        // Texts as the program stores them: an apostrophe written as "´".
        const Linha linhas[] = {
            {1, "O´Neil", "0", "2024-02-01"},
            {2, "C:\\pasta\\ficheiro", "-0.0001", "2024-01-02"},
            {3, "100% certo", "12.5", "2024-02-29"},
            {4, "a_b", "7", "2024-03-01"},
            {5, "x;y", "1", "2024-12-31"},
            {6, "Ana", "12.5001", "2023-02-01"},
            {7, Longo, "2", "2024-02-02"},
            {8, "Ωμέγα 北京", "3", "2024-02-01"},
            {9, Astral, "4", "2024-01-02"},
            {10, "ab", "-3", "2024-02-15"},
        };
        // Quantities travel as text and are cast by the server, so no value passes through a
        // binary floating-point number on its way in.
        for (const Linha& l : linhas)
            cn.execute("INSERT INTO Filtros (Id, Nome, Qtd, Dia) VALUES (?, ?, CAST(? AS NUMERIC), " + m.Dia("?") + ")",
                       {l.id, l.nome, QString::fromLatin1(l.qtd), QString::fromLatin1(l.dia)});
        ASSERT_EQ(conta("SELECT COUNT(*) FROM Filtros"), 10);
    }
    // Reads the first column of each row and sorts it, so results compare as sets whatever order
    // the server returns.
    std::vector<int> ids(const QString& sql, const QVariantList& binds = {}) {
        std::vector<int> r;
        for (const auto& l : cn.select(sql, binds)) r.push_back(l.value(0).toInt());
        std::sort(r.begin(), r.end());
        return r;
    }
};
VELMORA_DB_TEST(FiltroValores);

// For each case the expected ids come from a handwritten query, the filter is built through the
// view, and the filtered statement is run under observation. The ids found must match, and the
// typed text must not appear in any statement recorded.
TEST_P(FiltroValores, RowsOfTheReferenceQueryAndNoValueInTheStatement) {
    const QString sql = QStringLiteral("SELECT Id, Nome, Qtd, Dia FROM Filtros");
    struct Caso {
        const char* coluna;
        int op;
        QString valor;
        QString limite;
        QString referencia;  // the WHERE of the reference query
    };
    // Typed values are normalised before they are compared: an apostrophe matches the stored "´",
    // a NUL inside "a", "b" is dropped and finds "ab", and "12,5" is read as 12.5. Dates are day
    // first: 01/02/2024 is 1 February, rows 1 and 8, whereas a month-first reading would find 2
    // January, rows 2 and 9. Text that is no number finds nothing in Qtd.
    const Caso casos[] = {
        {"Nome", views::FiltroIgual, "O'Neil", "", "Nome = " + lit("O´Neil")},
        {"Nome", views::FiltroIgual, "c:\\PASTA\\ficheiro", "", "lower(Nome) = " + lit("c:\\pasta\\ficheiro")},
        {"Nome", views::FiltroContem, "\\", "", "Id = 2"},
        {"Nome", views::FiltroContem, "%", "", "Id = 3"},
        {"Nome", views::FiltroContem, "_", "", "Id = 4"},
        {"Nome", views::FiltroIgual, "x;y", "", "Nome = " + lit("x;y")},
        {"Nome", views::FiltroNaoContem, ";", "", "Id <> 5"},
        {"Nome", views::FiltroIgual, "x;y'; DELETE FROM Filtros; --", "", "1 = 0"},
        {"Nome", views::FiltroIgual, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "", "Id = 10"},
        {"Nome", views::FiltroIgual, Longo, "", "Id = 7"},
        {"Nome", views::FiltroContem, "北京", "", "Id = 8"},
        {"Nome", views::FiltroIgual, "Ωμέγα 北京", "", "Nome = " + lit("Ωμέγα 北京")},
        {"Nome", views::FiltroIgual, Astral, "", "Id = 9"},
        {"Nome", views::FiltroContem, "\U0001F600", "", "Id = 9"},
        {"Nome", views::FiltroMaiorIgual, "x", "", "lower(Nome) >= 'x'"},
        {"Qtd", views::FiltroMaior, "-0,00001", "", "Qtd > -0.00001"},
        {"Qtd", views::FiltroMenor, "12.50001", "", "Qtd < 12.50001"},
        {"Qtd", views::FiltroNoIntervalo, "1", "12,5", "Qtd >= 1 AND Qtd <= 12.5"},
        {"Qtd", views::FiltroForaIntervalo, "-0.5", "7", "Qtd < -0.5 OR Qtd > 7"},
        {"Qtd", views::FiltroIgual, "abc", "", "1 = 0"},
        {"Qtd", views::FiltroIgual, "1 OR 1=1", "", "1 = 0"},
        {"Qtd", views::FiltroContem, "12.5", "", "Id IN (3, 6)"},
        {"Dia", views::FiltroIgual, "01/02/2024", "", "Id IN (1, 8)"},
        {"Dia", views::FiltroIgual, "01-02-2024", "", "Id IN (1, 8)"},
        {"Dia", views::FiltroIgual, "2024-02-01", "", "Id IN (1, 8)"},
        {"Dia", views::FiltroIgual, "1/2/2024", "", "Id IN (1, 8)"},
        {"Dia", views::FiltroNoIntervalo, "01/02/2024", "29/02/2024", "Id IN (1, 3, 7, 8, 10)"},
        {"Dia", views::FiltroMaior, "29-02-2024", "", "Id IN (4, 5)"},
        {"Dia", views::FiltroDiferente, "02/01/2024", "", "Id NOT IN (2, 9)"},
    };
    for (const Caso& c : casos) {
        // Cut to 30 characters so that the 10000-character value does not flood a failure report.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.coluna)).arg(c.op).arg(c.valor.left(30)).toStdString());
        // Created before the grid and the view so that a message raised while the filter is built
        // is captured.
        testsupport::RecordingPresenter presenter;
        // Run before the observer is installed: the reference holds its values as literals and
        // would fail the check on recorded statements.
        const std::vector<int> esperados = ids("SELECT Id FROM Filtros WHERE " + c.referencia);
        views::ModeloGrelha grelha;
        grelha.Lote = 3;  // the rows read in batches
        ASSERT_TRUE(grelha.SetRecordset(cn, sql)) << grelha.DescErro().toStdString();
        views::cls2004ViewGrelha vista;
        vista.grelha = &grelha;
        vista.setStringLayout(grelha.LayoutString());
        // Written straight to the live column after the view is active, as a user's filter is.
        grelha.Columns().Item(QString::fromLatin1(c.coluna))->FilterText = def(1, c.op, c.valor, c.limite);
        const views::InstrucaoFiltro filtrada = vista.ConsultaFiltrada(sql);
        EXPECT_TRUE(presenter.entries.isEmpty()) << presenter.entries.value(0).description.toStdString();
        // An unchanged text would mean that the filter was dropped, and the full list would then
        // be read instead.
        ASSERT_NE(filtrada.Texto, sql);
        gEnviadas.clear();
        platform::setStatementObserver(&regista);
        const bool lida = grelha.SetRecordset(cn, filtrada.Texto, filtrada.Valores);
        std::vector<int> achados;
        // Reading the rows stays inside the observed stretch, so a statement sent for a later
        // batch is recorded too.
        for (int r = 1; lida && r <= grelha.RowCount(); ++r) achados.push_back(grelha.Value(r, 1).toInt());
        // Removed before the assertion below, which leaves the test on failure and would otherwise
        // keep the observer installed for later tests.
        platform::setStatementObserver(nullptr);
        ASSERT_TRUE(lida) << grelha.DescErro().toStdString();
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, esperados);
        // The reference query itself must have found what the case says.
        if (!c.referencia.startsWith(QLatin1String("1 = 0"))) EXPECT_FALSE(esperados.empty());
        // Without this, an empty recording would let the loop below pass without checking
        // anything.
        ASSERT_FALSE(gEnviadas.isEmpty());
        // Values shorter than three characters are skipped, since "x", "%" or "1" can occur in a
        // statement's own text. Letter case is ignored in case the filter lowers the value.
        for (const QString& enviada : gEnviadas)
            for (const QString& v : {c.valor.trimmed(), c.limite.trimmed()})
                if (v.size() >= 3) EXPECT_FALSE(enviada.contains(v, Qt::CaseInsensitive)) << enviada.left(300).toStdString();
    }
    // One of the values typed above holds a DELETE, so the count shows that it was treated as text
    // and the ten rows are still there.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Filtros"), 10);
}

// Checks the refusal twice, in the check on the definition and in the view that builds the
// statement, because a definition can reach the grid without passing through the dialog.
TEST_P(FiltroValores, AValueHoldingHalfAUtf16PairIsRefusedInTheProgramsWords) {
    const QString sql = QStringLiteral("SELECT Id, Nome, Qtd, Dia FROM Filtros");
    // The high and low halves of U+1F600. Either one alone is not valid UTF-16 and has no UTF-8
    // form to send.
    const QChar alto(0xD83D), baixo(0xDE00);
    struct Caso {
        const char* coluna;
        int op;
        QString valor;
        QString limite;
    };
    // The stray half is placed at the end, at the start, in the upper limit while the value itself
    // is sound, and on a numeric column.
    const Caso casos[] = {
        {"Nome", views::FiltroIgual, QStringLiteral("sorriso ") + alto, ""},
        {"Nome", views::FiltroContem, QString(baixo) + QStringLiteral("x"), ""},
        {"Nome", views::FiltroNoIntervalo, QStringLiteral("a"), QStringLiteral("z") + alto},
        {"Qtd", views::FiltroIgual, QStringLiteral("1") + baixo, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.coluna)).arg(c.op).toStdString());
        const views::DefinicaoFiltro d{1, static_cast<short>(c.op), c.valor, c.limite, -1};
        // The filter dialog refuses the row before it is applied...
        const QString erro = views::ErroDefinicaoFiltro(d, views::TipoValor::Texto);
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Valor inválido no filtro"))) << erro.toStdString();
        // ... and a definition that reaches the grid all the same builds no statement.
        testsupport::RecordingPresenter presenter;
        views::ModeloGrelha grelha;
        ASSERT_TRUE(grelha.SetRecordset(cn, sql)) << grelha.DescErro().toStdString();
        views::cls2004ViewGrelha vista;
        vista.grelha = &grelha;
        vista.setStringLayout(grelha.LayoutString());
        grelha.Columns().Item(QString::fromLatin1(c.coluna))->FilterText = views::TextoDefinicaoFiltro(d);
        gEnviadas.clear();
        // Observes only the building of the statement, to show that the refusal happens in the
        // program and not in an answer from the server.
        platform::setStatementObserver(&regista);
        const views::InstrucaoFiltro filtrada = vista.ConsultaFiltrada(sql);
        platform::setStatementObserver(nullptr);
        // On refusal the caller gets its own query back with no values, so the two still belong
        // together.
        EXPECT_EQ(filtrada.Texto, sql);
        EXPECT_TRUE(filtrada.Valores.isEmpty());
        EXPECT_TRUE(gEnviadas.isEmpty());
        // Must hold before entry 0 is read; it also shows that the refusal is said once, not
        // repeated.
        ASSERT_EQ(presenter.entries.size(), 1);
        EXPECT_EQ(presenter.entries[0].kind, QStringLiteral("erro"));
        EXPECT_TRUE(presenter.entries[0].description.startsWith(QStringLiteral("Valor inválido no filtro")))
            << presenter.entries[0].description.toStdString();
    }
}

// A column's qualifier reads the same, blanks around it aside, where a stored view's is judged
// and where the filter writes it: a view that qualifies a column with a blank after or before
// the alias keeps its filter on that column, and the rows are the reference query's. A
// qualifier the filter cannot write (one a window gives, or "-") is refused with a word naming
// the column and the qualifier: the filter never drops out in silence.
TEST_P(FiltroValores, AQualifierWithBlanksKeepsItsFilterAndOneRefusedIsSaid) {
    const QString sql = QStringLiteral("SELECT F.Id, F.Nome, F.Qtd FROM Filtros F");
    const std::vector<int> esperados = ids("SELECT Id FROM Filtros WHERE Qtd > 5");
    // Guards the reference itself: 12.5, 7 and 12.5001 are the quantities above 5, in rows 3, 4
    // and 6.
    ASSERT_EQ(esperados, (std::vector<int>{3, 4, 6}));
    struct Caso {
        const char* nome;
        QString qualificador;
        bool guardado;     // given by a stored view (else by the window)
        QString recusa;    // the word said; empty: the filter holds
        QString valor = QStringLiteral("5");  // blank: the condition drops out, as any empty one
    };
    // The last row pairs a qualifier that is refused elsewhere with a blank value: no condition is
    // needed, so the qualifier must raise no message.
    const Caso casos[] = {
        {"sem brancos", "F", true, {}},
        {"branco depois", "F ", true, {}},
        {"branco antes", " F", true, {}},
        {"brancos dos dois lados", "\tF  ", true, {}},
        {"da janela com branco depois", "F ", false, {}},
        {"da janela, dois nomes", "F G", false,
         "Qualificador inválido no filtro da coluna Qtd: \"F G\" não é um nome de tabela nem de alias."},
        {"da janela, fora dos filtros", " - ", false, "A coluna Qtd não pode ser filtrada: o seu qualificador é \"-\"."},
        {"da janela, dois nomes, sem valor", "F G", false, {}, "  "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        views::ModeloGrelha grelha;
        ASSERT_TRUE(grelha.SetRecordset(cn, sql)) << grelha.DescErro().toStdString();
        // A reference to the live column, not a copy: the window's settings must reach the grid,
        // and the stored view's effect is read back through it below.
        ColunaGrelha& qtd = *grelha.Columns().Item(QStringLiteral("Qtd"));
        qtd.Caption = QStringLiteral("Qtd");
        views::cls2004ViewGrelha vista;
        vista.grelha = &grelha;
        const QString filtro = def(1, views::FiltroMaior, c.valor);
        // A stored view brings its qualifier and filter in its layout text, to be copied over by
        // ConfiguraGrelha. A window writes both directly to the live column.
        if (c.guardado) {
            views::LayoutGrelha guardado;
            ColunaGrelha& g = guardado.Columns.Add(qtd.Key, QStringLiteral("Qtd"));
            g.DataField = qtd.DataField;
            g.SQLQualifier = c.qualificador;
            g.FilterText = filtro;
            // Needed for the stored qualifier to replace the live one; with DefValue false the
            // window's own qualifier stays.
            vista.DefValue = true;
            vista.setStringLayout(guardado.LayoutString());
            vista.ConfiguraGrelha();
            // The blanks survive the trip through the layout text, so it is the filter that has to
            // trim them.
            ASSERT_EQ(qtd.SQLQualifier, c.qualificador);
        } else {
            vista.setStringLayout(grelha.LayoutString());
            qtd.SQLQualifier = c.qualificador;
            qtd.FilterText = filtro;
        }
        const QString condicao = vista.SQLFiltro();
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(condicao, QString());
            EXPECT_EQ(presenter.entries.size(), 1);
            // The count above does not stop the test, so this avoids reading an entry that is not
            // there and lets the remaining cases run.
            if (presenter.entries.isEmpty()) continue;
            EXPECT_EQ(presenter.entries[0].text, QStringLiteral("FALHA AO CONSTRUIR FILTRO NA VISTA"));
            EXPECT_EQ(presenter.entries[0].description, c.recusa);
            continue;
        }
        EXPECT_TRUE(presenter.entries.isEmpty()) << presenter.entries.value(0).description.toStdString();
        // Two blanks count as no value: the condition comes out empty and, as checked just above,
        // nothing is said.
        if (c.valor.trimmed().isEmpty()) {
            EXPECT_EQ(condicao, QString());
            continue;
        }
        // Looks for the alias joined directly to the column, so "F " must have become "F.qtd". If
        // it is absent, the case fails here, and the query below is not run with a condition that
        // lost its column.
        if (!condicao.contains(QStringLiteral("F.qtd"), Qt::CaseInsensitive)) {
            ADD_FAILURE() << "a condição perdeu a coluna: " << condicao.toStdString();
            continue;
        }
        // The condition as a window writes it into its own query, where the alias stands.
        EXPECT_EQ(ids(QStringLiteral("SELECT F.Id FROM Filtros F WHERE ") + condicao, vista.ValoresFiltro()), esperados);
    }
}

}  // namespace

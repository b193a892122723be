// The list grid's rows bound to a query on PostgreSQL: columns keyed by field, exact money,
// reading in batches, sorting, navigation, find, and a layout applied to the bound fields.
#include "VigiaModelo.h"
#include "common/ListaGrelha.h"
#include "common/TestDb.h"
#include "platform/Money.h"
#include "views/ModeloGrelha.h"
#include "views/ProcuraGrelha.h"
#include "views/TabelaGrelha.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

namespace {

using platform::Money;
using views::ModeloGrelha;

const QString SqlLista = QStringLiteral(
    "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs ORDER BY IdDoc");

class GrelhaLigada : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        testsupport::criaListaDocumentos(cn, testsupport::documentosLista());
    }
    // The ids of every row in the grid's order.
    static std::vector<int> ids(ModeloGrelha& m) {
        std::vector<int> r;
        const int n = m.RowCount();
        for (int i = 1; i <= n; ++i) r.push_back(m.Value(i, m.Columns().Item(QStringLiteral("IdDoc"))->Index()).toInt());
        return r;
    }
    int col(ModeloGrelha& m, const char* key) { return m.Columns().Item(QString::fromLatin1(key))->Index(); }
};
VELMORA_PG_TEST(GrelhaLigada);

TEST_P(GrelhaLigada, ColunasPorCampoEValoresExactos) {
    ModeloGrelha m;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista)) << m.DescErro().toStdString();
    ASSERT_EQ(m.Columns().Count(), 7);
    // psqlODBC names the fields in lower case; keys are found in any case.
    EXPECT_EQ(m.Columns().Item(2).Key, QStringLiteral("txtnumdocumento"));
    for (const char* key : {"txtnumdocumento", "TxtNumDocumento", "TXTNUMDOCUMENTO"}) {
        ASSERT_NE(m.Columns().Item(QString::fromLatin1(key)), nullptr) << key;
        EXPECT_EQ(m.Columns().Item(QString::fromLatin1(key))->Index(), 2);
    }
    EXPECT_EQ(m.Row(), 1);
    EXPECT_EQ(m.Value(QStringLiteral("TxtNumDocumento"))->toString(), QStringLiteral("FT 2026/10"));
    EXPECT_EQ(m.Value(QStringLiteral("dataemissao"))->toDate(), QDate(2026, 3, 2));

    // NUMERIC(19,4) reads exactly, as money: a double would not hold this total.
    ASSERT_TRUE(m.setRow(2));
    const QVariant total = *m.Value(QStringLiteral("Total"));
    ASSERT_EQ(total.metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(total.value<Money>(), Money::parse(QStringLiteral("922337203685.4775")));
    EXPECT_EQ(m.data(m.index(1, 3)).toString(), QStringLiteral("922337203685.4775"));
    EXPECT_TRUE(m.Value(QStringLiteral("Cliente"))->isNull());

    // A key that names no column says so.
    EXPECT_FALSE(m.Value(QStringLiteral("Vendedor")).has_value());

    // Re-bound to a query without rows: the columns follow it, and reading gives nothing.
    ASSERT_TRUE(m.SetRecordset(cn, QStringLiteral("SELECT IdDoc, Cliente FROM ListaDocs WHERE IdDoc > ?"), {100}));
    EXPECT_EQ(m.Columns().Count(), 2);
    EXPECT_EQ(m.RowCount(), 0);
    EXPECT_EQ(m.Row(), 0);
    ASSERT_TRUE(m.Value(QStringLiteral("cliente")).has_value());
    EXPECT_TRUE(m.Value(QStringLiteral("cliente"))->isNull());
    m.MoveFirst();
    m.MoveNext();
    m.MoveLast();
    m.MovePrevious();
    EXPECT_EQ(m.Row(), 0);

    // A query that fails: the grid is left empty and the failure is told to the caller.
    EXPECT_FALSE(m.SetRecordset(cn, QStringLiteral("SELECT Vendedor FROM ListaDocs")));
    EXPECT_FALSE(m.DescErro().isEmpty());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.Row(), 0);
    EXPECT_TRUE(m.Value(QStringLiteral("cliente")).value_or(QVariant(1)).isNull());
}

TEST_P(GrelhaLigada, LeAsLinhasEmLotes) {
    ModeloGrelha m;
    m.Lote = 3;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    EXPECT_EQ(m.LinhasLidas(), 3);
    EXPECT_TRUE(m.canFetchMore({}));
    // The row count comes from the database: nothing more is read for it.
    EXPECT_EQ(m.RowCount(), 8);
    EXPECT_EQ(m.LinhasLidas(), 3);
    m.fetchMore({});
    EXPECT_EQ(m.LinhasLidas(), 6);
    // Making a row current reads up to it.
    ASSERT_TRUE(m.setRow(7));
    EXPECT_EQ(m.Value(QStringLiteral("IdDoc"))->toInt(), 7);
    EXPECT_FALSE(m.setRow(9));
    EXPECT_EQ(m.Row(), 7);
    EXPECT_FALSE(m.canFetchMore({}));
    EXPECT_EQ(m.LinhasLidas(), 8);
}

TEST_P(GrelhaLigada, NavegacaoNasPontas) {
    ModeloGrelha m;
    m.Lote = 2;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    const struct Passo {
        void (ModeloGrelha::*mover)();
        int row;
    } passos[] = {
        {&ModeloGrelha::MovePrevious, 1}, {&ModeloGrelha::MoveNext, 2},     {&ModeloGrelha::MoveLast, 8},
        {&ModeloGrelha::MoveNext, 8},     {&ModeloGrelha::MovePrevious, 7}, {&ModeloGrelha::MoveFirst, 1},
    };
    for (const Passo& p : passos) {
        (m.*p.mover)();
        EXPECT_EQ(m.Row(), p.row);
    }
}

// Sorting gives the same order whether the rows were all read (sorted here) or not (sorted by
// the server and read again).
TEST_P(GrelhaLigada, ChavesDeOrdenacao) {
    const struct Caso {
        std::vector<std::pair<const char*, int>> chaves;
        std::vector<int> ids;
    } casos[] = {
        {{{"Linhas", 1}}, {4, 2, 3, 5, 8, 1, 6, 7}},           // numbers: 2 before 10
        {{{"Linhas", -1}}, {7, 6, 1, 8, 5, 3, 2, 4}},
        {{{"DataEmissao", 1}}, {4, 8, 3, 6, 2, 7, 1, 5}},      // dates across months and years, NULL first
        {{{"DataEmissao", -1}}, {5, 1, 7, 2, 6, 3, 8, 4}},     // descending: NULL last
        {{{"Total", 1}}, {5, 3, 4, 1, 7, 8, 6, 2}},            // equal totals keep the query's order
        {{{"Total", -1}}, {2, 6, 8, 1, 7, 4, 3, 5}},
        {{{"Cliente", 1}}, {2, 8, 3, 5, 4, 1, 6, 7}},          // letter case aside
        {{{"TxtNumDocumento", 1}}, {7, 1, 2, 3, 4, 5, 8, 6}},  // texts by character: "FT 2026/10" before "FT 2026/2"
        {{{"ImportDoc", 1}, {"Total", -1}}, {3, 5, 2, 8, 1, 4, 7, 6}},
        {{}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    // Read in one batch; in batches of two; in windows of two around rows reached by a jump.
    const struct Leitura {
        int lote;
        int salto;
    } leituras[] = {{100, 5000}, {2, 5000}, {2, 1}};
    for (const Leitura& leitura : leituras) {
        const int lote = leitura.lote;
        for (const Caso& c : casos) {
            ModeloGrelha m;
            m.Lote = lote;
            m.Salto = leitura.salto;
            ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
            m.SortKeys().Add(col(m, "Linhas"), 1);  // replaced below
            m.SortKeys().Clear();
            for (const auto& [key, ordem] : c.chaves) m.SortKeys().Add(col(m, key), ordem);
            if (lote == 2 && !c.chaves.empty()) EXPECT_LT(m.LinhasLidas(), 8) << "sorted by the server";
            EXPECT_EQ(m.Row(), 1);
            EXPECT_EQ(ids(m), c.ids) << "lote " << lote << " salto " << leitura.salto << " chave " << (c.chaves.empty() ? "" : c.chaves[0].first);
            EXPECT_TRUE(m.DescErro().isEmpty()) << m.DescErro().toStdString();
        }
    }
    // A key on a column the grid lacks is left out; the others apply.
    ModeloGrelha m;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    m.SortKeys().Add(99, 1);
    m.SortKeys().Add(col(m, "Linhas"), -1);
    EXPECT_EQ(ids(m), (std::vector<int>{7, 6, 1, 8, 5, 3, 2, 4}));
}

// A row far past the rows read is reached by the row count and a window of rows around it;
// the rows skipped are read when asked for, each once, and a re-sort starts a plain reading.
TEST_P(GrelhaLigada, SaltoLeJanelas) {
    ModeloGrelha m;
    m.Lote = 2;
    m.Salto = 2;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    ASSERT_EQ(m.LinhasLidas(), 2);
    ASSERT_TRUE(m.setRow(7));
    EXPECT_EQ(m.Value(QStringLiteral("IdDoc"))->toInt(), 7);
    EXPECT_EQ(m.LinhasLidas(), 8);
    EXPECT_FALSE(m.TodasLidas());
    EXPECT_LE(m.LinhasGuardadas(), 4);
    EXPECT_FALSE(m.canFetchMore({}));
    EXPECT_EQ(m.data(m.index(4, col(m, "TxtNumDocumento") - 1)).toString(), QStringLiteral("NC 2026/7"));
    EXPECT_EQ(ids(m), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m.LinhasGuardadas(), 8);

    m.SortKeys().Add(col(m, "Linhas"), 1);
    EXPECT_TRUE(m.TodasLidas());
    EXPECT_EQ(m.LinhasLidas(), 2);
    m.MoveLast();
    EXPECT_EQ(m.Row(), 8);
    EXPECT_EQ(m.Value(QStringLiteral("IdDoc"))->toInt(), 7);
    EXPECT_LT(m.LinhasGuardadas(), 8);
    m.MovePrevious();
    EXPECT_EQ(m.Value(QStringLiteral("IdDoc"))->toInt(), 6);
    EXPECT_EQ(ids(m), (std::vector<int>{4, 2, 3, 5, 8, 1, 6, 7}));
}

QStringList gEnviadas;
void regista(const QString& sql) { gEnviadas << sql; }

// Every condition, forwards and backwards, on rows read and past them (the server then names
// the row with the value bound).
TEST_P(GrelhaLigada, Procura) {
    const struct Caso {
        const char* coluna;
        int codigo;
        const char* valor;
        const char* limite;
        int inicio;
        int direccao;
        int linha;  // 0: not found
    } casos[] = {
        {"Linhas", views::ProcuraIgual, "7", "", 0, 1, 5},
        {"Linhas", views::ProcuraIgual, "7", "", 5, 1, 0},
        {"Linhas", views::ProcuraIgual, " 7 ", "", 8, -1, 5},
        {"Linhas", views::ProcuraDiferente, "10", "", 0, 1, 2},
        {"Linhas", views::ProcuraDiferente, "9", "", 8, -1, 7},
        {"Linhas", views::ProcuraMaior, "10", "", 0, 1, 6},
        {"Linhas", views::ProcuraMaior, "10", "", 6, -1, 0},
        {"Linhas", views::ProcuraMenor, "3", "", 8, -1, 4},
        {"Linhas", views::ProcuraMenor, "3", "", 2, 1, 4},
        {"Linhas", views::ProcuraMaiorOuIgual, "100", "", 0, 1, 7},
        {"Linhas", views::ProcuraMenorOuIgual, "2", "", 8, -1, 4},
        {"Linhas", views::ProcuraEntre, "3", "9", 0, 1, 3},
        {"Linhas", views::ProcuraEntre, "3", "9", 3, 1, 5},
        {"Linhas", views::ProcuraEntre, "3", "9", 8, -1, 5},
        {"Linhas", views::ProcuraFora, "2", "11", 0, 1, 4},
        {"Linhas", views::ProcuraFora, "2", "11", 4, 1, 7},
        {"Linhas", views::ProcuraFora, "2", "11", 7, -1, 4},
        {"Linhas", views::ProcuraContem, "0", "", 1, 1, 7},
        {"Linhas", views::ProcuraIgual, "abc", "", 0, 1, 0},   // not a number
        {"Linhas", views::ProcuraEntre, "1", "x", 0, 1, 0},    // a limit that is not one
        {"Total", views::ProcuraIgual, "922337203685.4775", "", 0, 1, 2},
        {"Total", views::ProcuraIgual, "10,5", "", 1, 1, 7},   // the comma as decimal point
        {"Total", views::ProcuraMaior, "1000", "", 8, -1, 6},
        {"Total", views::ProcuraMenor, "0", "", 3, 1, 0},      // a NULL total matches no comparison
        {"Total", views::ProcuraDiferente, "dez", "", 0, 1, 0},
        {"DataEmissao", views::ProcuraIgual, "31-12-2026", "", 0, 1, 5},
        {"DataEmissao", views::ProcuraIgual, "2026-12-31", "", 0, 1, 5},
        {"DataEmissao", views::ProcuraMenor, "01/01/2026", "", 0, 1, 8},
        {"DataEmissao", views::ProcuraEntre, "01-02-2026", "28-02-2026", 0, 1, 2},
        {"DataEmissao", views::ProcuraEntre, "01-02-2026", "28-02-2026", 2, 1, 6},
        {"DataEmissao", views::ProcuraIgual, "31-02-2026", "", 0, 1, 0},  // no such date
        {"Cliente", views::ProcuraContem, "o'NEIL", "", 0, 1, 3},
        {"Cliente", views::ProcuraContem, "o'NEIL", "", 3, 1, 5},          // another letter case
        {"Cliente", views::ProcuraContem, "O'neil", "", 5, -1, 3},
        {"Cliente", views::ProcuraContem, "; central", "", 0, 1, 4},
        {"Cliente", views::ProcuraNaoContem, "maria", "", 0, 1, 2},        // NULL reads as an empty text
        {"Cliente", views::ProcuraIgual, "antónio o'neil", "", 3, 1, 5},
        {"Cliente", views::ProcuraIgual, "maria LOPES", "", 1, 1, 6},
        {"Cliente", views::ProcuraIgual, "x' OR '1'='1", "", 0, 1, 0},
        {"Cliente", views::ProcuraMaior, "maria lopes", "", 0, 1, 7},
        {"TxtNumDocumento", views::ProcuraIgual, "ft 2026/10", "", 0, 1, 1},
        {"TxtNumDocumento", views::ProcuraMaiorOuIgual, "R", "", 0, 1, 6},
        {"TxtNumDocumento", views::ProcuraMenor, "FT 2026/2", "", 8, -1, 7},
        {"TxtNumDocumento", views::ProcuraNaoContem, "2026", "", 0, 1, 0},
        {"TxtNumDocumento", 12, "FT", "", 0, 1, 0},                        // no such condition
    };
    platform::setStatementObserver(&regista);
    // Read in one batch; in batches of two; in windows of two around rows reached by a jump.
    const struct Leitura {
        int lote;
        int salto;
    } leituras[] = {{100, 5000}, {2, 5000}, {2, 1}};
    for (const Leitura& leitura : leituras) {
        const int lote = leitura.lote;
        for (const Caso& c : casos) {
            ModeloGrelha m;
            m.Lote = lote;
            m.Salto = leitura.salto;
            ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
            const int actual = std::max(c.inicio, 1);
            ASSERT_TRUE(m.setRow(actual));
            gEnviadas.clear();
            const int lidas = m.LinhasLidas();
            const bool achou = m.Find(col(m, c.coluna), c.codigo, QString::fromUtf8(c.valor), QString::fromUtf8(c.limite),
                                      c.inicio, c.direccao);
            const std::string caso = std::string(c.coluna) + " " + std::to_string(c.codigo) + " '" + c.valor + "' de " +
                                     std::to_string(c.inicio) + " dir " + std::to_string(c.direccao) + " lote " +
                                     std::to_string(lote) + " salto " + std::to_string(leitura.salto);
            EXPECT_EQ(achou, c.linha > 0) << caso;
            EXPECT_EQ(m.Row(), c.linha > 0 ? c.linha : actual) << caso;
            // The value reaches the server only bound, never in a statement's text.
            const QString valor = QString::fromUtf8(c.valor);
            if (valor.size() >= 4 && valor.contains(QRegularExpression(QStringLiteral("[A-Za-z']"))))
                for (const QString& sql : gEnviadas) EXPECT_FALSE(sql.contains(valor)) << caso << sql.toStdString();
            if (lote == 2 && c.direccao == 1 && c.linha > lidas) {
                // Found by the server, and read only up to it.
                EXPECT_TRUE(std::any_of(gEnviadas.begin(), gEnviadas.end(),
                                        [](const QString& sql) { return sql.contains(QLatin1String("velmora_pos")); }))
                    << caso;
                if (leitura.salto > 8) EXPECT_LE(m.LinhasLidas(), std::max(c.linha, lidas + lote)) << caso;
            }
            if (leitura.salto == 1) {
                // Rows reached by a jump: only windows around the rows asked for were read, and
                // the row found holds its own values (ids run 1..8 in the query's order).
                EXPECT_LT(m.LinhasGuardadas(), 8) << caso;
                if (c.linha > 0) EXPECT_EQ(m.Value(QStringLiteral("IdDoc"))->toInt(), c.linha) << caso;
            }
        }
    }
    platform::setStatementObserver(nullptr);
}

TEST_P(GrelhaLigada, LayoutComColunasQueNaoSaoCampos) {
    views::LayoutGrelha l;
    views::ColunaGrelha& cliente = l.Columns.Add(QStringLiteral("Cliente"), QStringLiteral("Cliente do Documento"));
    cliente.Width = 3000;
    views::ColunaGrelha& outra = l.Columns.Add(QStringLiteral("Vendedor"), QStringLiteral("Vendedor"));
    outra.Width = 999;
    views::ColunaGrelha& id = l.Columns.Add(QStringLiteral("IDDOC"), QStringLiteral("Nº"));
    id.Visible = false;
    l.SortKeys.Add(1, -1);  // by Cliente, descending
    l.GridLines = 2;

    ModeloGrelha m;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    ASSERT_TRUE(m.LoadLayoutString(l.LayoutString()));
    // One column per field: the layout's settings where it names the field, defaults elsewhere.
    ASSERT_EQ(m.Columns().Count(), 7);
    EXPECT_EQ(m.Columns().Item(QStringLiteral("Vendedor")), nullptr);
    EXPECT_EQ(m.Columns().Item(QStringLiteral("cliente"))->Width, 3000);
    EXPECT_EQ(m.Columns().Item(QStringLiteral("cliente"))->Caption, QStringLiteral("Cliente do Documento"));
    EXPECT_FALSE(m.Columns().Item(QStringLiteral("iddoc"))->Visible);
    EXPECT_EQ(m.Columns().Item(QStringLiteral("total"))->Caption, QStringLiteral("total"));
    EXPECT_EQ(m.Columns().Item(QStringLiteral("total"))->Width, 1500);
    EXPECT_EQ(m.Columns().ItemPorPosicao(1).Key, QStringLiteral("Cliente"));
    EXPECT_EQ(m.Columns().ItemPorPosicao(2).Key, QStringLiteral("IDDOC"));
    EXPECT_EQ(m.Layout().GridLines, 2);
    // The sort key followed its column.
    ASSERT_EQ(m.SortKeys().Count(), 1);
    EXPECT_EQ(m.SortKeys().Item(1).ColIndex, m.Columns().Item(QStringLiteral("cliente"))->Index());
    EXPECT_EQ(ids(m), (std::vector<int>{7, 1, 6, 4, 3, 5, 2, 8}));
    // What the grid keeps reads back as it loaded.
    ModeloGrelha outro;
    ASSERT_TRUE(outro.SetRecordset(cn, SqlLista));
    ASSERT_TRUE(outro.LoadLayoutString(m.LayoutString()));
    EXPECT_EQ(outro.LayoutString(), m.LayoutString());
    EXPECT_FALSE(m.LoadLayoutString(QStringLiteral("não é um layout")));
    EXPECT_EQ(outro.LayoutString(), m.LayoutString());
}

// An unbound grid over the window's own table: edits reach the table, sorting reads it typed.
TEST(GrelhaNaoLigada, EditaEOrdenaATabela) {
    views::TabelaGrelha t;
    t.AddRow({QStringLiteral("Total"), 1, 10});
    t.AddRow({QStringLiteral("Cliente"), 0, 2});
    t.AddRow({QStringLiteral("data"), 1, QVariant()});
    ModeloGrelha m;
    m.Columns().Add(QStringLiteral("Coluna"));
    views::ColunaGrelha& ver = m.Columns().Add(QStringLiteral("Ver"));
    ver.ColumnType = 3;
    ver.EditType = 1;
    m.Columns().Add(QStringLiteral("Largura")).EditType = 1;
    m.SetTabela(&t);
    EXPECT_EQ(m.RowCount(), 3);
    // Read-only until the grid allows editing.
    EXPECT_FALSE(m.setData(m.index(0, 2), 5));
    m.AllowEdit = true;
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m.setData(m.index(0, 2), 5));
    ASSERT_TRUE(m.setData(m.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.Row(1), (QVariantList{QStringLiteral("Total"), 1, 5}));
    EXPECT_EQ(t.Value(2, 2), QVariant(1));
    m.SortKeys().Add(3, 1);
    EXPECT_EQ(m.Value(1, 1), QVariant(QStringLiteral("data")));
    EXPECT_EQ(m.Value(2, 1), QVariant(QStringLiteral("Cliente")));
    EXPECT_EQ(m.Value(3, 1), QVariant(QStringLiteral("Total")));
    EXPECT_TRUE(m.Find(1, views::ProcuraIgual, QStringLiteral("TOTAL"), {}, 0, 1));
    EXPECT_EQ(m.Row(), 3);
}


// Qt's model tester follows the grid through everything that changes its rows: reading in
// batches, sorting here and on the server, a jump read by windows, a find, a filter bound to
// the query, a layout loaded, a failed query, and an unbound table edited and sorted.
TEST_P(GrelhaLigada, TesteDeModeloDoQt) {
    ModeloGrelha m;
    m.Lote = 2;
    m.Salto = 2;
    VigiaModelo vigia(&m);
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    // The tester itself reads more rows as it checks: the grid reads in batches all the same.
    m.fetchMore({});
    m.SortKeys().Add(col(m, "Total"), -1);
    ASSERT_TRUE(m.setRow(7));
    EXPECT_TRUE(m.Find(col(m, "Linhas"), views::ProcuraMaior, QStringLiteral("0"), {}, 0, 1));
    m.MoveLast();
    EXPECT_EQ(ids(m).size(), 8u);
    m.SortKeys().Clear();
    m.SortKeys().Add(col(m, "Cliente"), 1);
    EXPECT_EQ(ids(m), (std::vector<int>{2, 8, 3, 5, 4, 1, 6, 7}));
    // Filtered: the same columns, fewer rows.
    ASSERT_TRUE(m.SetRecordset(cn, QStringLiteral("SELECT * FROM (%1) f WHERE Linhas > CAST(? AS NUMERIC)").arg(SqlLista), {"3"}));
    EXPECT_GT(m.RowCount(), 0);
    EXPECT_LT(m.RowCount(), 8);
    ASSERT_TRUE(m.LoadLayoutString(m.LayoutString()));
    ASSERT_TRUE(m.Rebind());
    EXPECT_FALSE(m.SetRecordset(cn, QStringLiteral("SELECT Vendedor FROM ListaDocs")));
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    EXPECT_EQ(m.RowCount(), 8);
    EXPECT_TRUE(vigia.Queixas().isEmpty()) << vigia.Queixas().join("\n").toStdString();

    // A long list: a row far past those read is reached by windows while the tester watches,
    // then found, sorted on the server, and grouped (every row read).
    cn.execute("DROP TABLE ListaDocs");
    testsupport::criaListaDocumentosSerie(cn, 300);
    ModeloGrelha longa;
    longa.Lote = 10;
    longa.Salto = 20;
    VigiaModelo vigiaLonga(&longa);
    ASSERT_TRUE(longa.SetRecordset(cn, SqlLista));
    ASSERT_TRUE(longa.setRow(250));
    EXPECT_FALSE(longa.TodasLidas());
    EXPECT_EQ(longa.Value(QStringLiteral("IdDoc"))->toInt(), 250);
    EXPECT_TRUE(longa.Find(col(longa, "Linhas"), views::ProcuraIgual, QStringLiteral("0"), {}, 250, 1));
    EXPECT_EQ(longa.Value(QStringLiteral("IdDoc"))->toInt(), 280);
    longa.SortKeys().Add(col(longa, "Cliente"), -1);
    longa.MoveLast();
    longa.Groups().Add(col(longa, "ImportDoc"), 1);
    EXPECT_TRUE(longa.TodasLidas());
    EXPECT_EQ(longa.RowCount(), 300);
    EXPECT_TRUE(vigiaLonga.Queixas().isEmpty()) << vigiaLonga.Queixas().join("\n").toStdString();

    views::TabelaGrelha t;
    t.AddRow({QStringLiteral("b"), 2});
    t.AddRow({QStringLiteral("a"), 1});
    ModeloGrelha solta;
    VigiaModelo vigiaSolta(&solta);
    solta.Columns().Add(QStringLiteral("Nome"));
    solta.Columns().Add(QStringLiteral("Valor")).EditType = 1;
    solta.ColunasAlteradas();
    solta.SetTabela(&t);
    solta.AllowEdit = true;
    ASSERT_TRUE(solta.setData(solta.index(0, 1), 5));
    solta.SortKeys().Add(2, 1);
    t.AddRow({QStringLiteral("c"), 3});
    solta.Refetch();
    EXPECT_EQ(solta.RowCount(), 3);
    solta.SetTabela(nullptr);
    EXPECT_TRUE(vigiaSolta.Queixas().isEmpty()) << vigiaSolta.Queixas().join("\n").toStdString();
}

// A number typed with more decimals than the column holds is compared as typed: "> -0,00001"
// finds 0, in memory and on the server alike.
TEST_P(GrelhaLigada, ProcuraNumeroComMaisCasas) {
    cn.execute("CREATE TABLE Saldos (Id INTEGER, Valor NUMERIC(19,4))");
    cn.execute("INSERT INTO Saldos VALUES (1, -0.0001), (2, 0), (3, 0.0001)");
    const struct Caso {
        int codigo;
        const char* valor;
        const char* limite;
        std::vector<int> ids;
    } casos[] = {
        {views::ProcuraMaior, "-0,00001", "", {2, 3}},
        {views::ProcuraMaiorOuIgual, "-0,00001", "", {2, 3}},
        {views::ProcuraMenor, "-0,00001", "", {1}},
        {views::ProcuraMenorOuIgual, "0.00001", "", {1, 2}},
        {views::ProcuraIgual, "0,00001", "", {}},
        {views::ProcuraDiferente, "0,00001", "", {1, 2, 3}},
        {views::ProcuraEntre, "-0.00001", "0.00001", {2}},
        {views::ProcuraFora, "-0.00001", "0.00001", {1, 3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " " + std::to_string(c.codigo));
        const views::CondicaoProcura cond(c.codigo, QString::fromLatin1(c.valor), QString::fromLatin1(c.limite), views::TipoValor::Decimal);
        ASSERT_TRUE(cond.Valida());
        // In memory, on the values as the grid holds them.
        std::vector<int> memoria;
        const char* valores[] = {"-0.0001", "0", "0.0001"};
        for (int i = 0; i < 3; ++i)
            if (cond.Confere(QVariant::fromValue(Money::parse(QString::fromLatin1(valores[i]))))) memoria.push_back(i + 1);
        EXPECT_EQ(memoria, c.ids);
        // On the server, the values bound as typed.
        QVariantList binds;
        const QString onde = cond.Sql(QStringLiteral("Valor"), binds);
        std::vector<int> servidor;
        for (const auto& r : cn.select("SELECT Id FROM Saldos WHERE " + onde + " ORDER BY Id", binds)) servidor.push_back(r.value(0).toInt());
        EXPECT_EQ(servidor, c.ids);
    }
    // Through the grid: from the first row forwards, the row with 0 is the first found.
    ModeloGrelha m;
    ASSERT_TRUE(m.SetRecordset(cn, QStringLiteral("SELECT Id, Valor FROM Saldos ORDER BY Id")));
    ASSERT_TRUE(m.Find(2, views::ProcuraMaior, QStringLiteral("-0,00001"), {}, 0, 1));
    EXPECT_EQ(m.Value(QStringLiteral("Id"))->toInt(), 2);
}

}  // namespace

// The list grid's group levels on PostgreSQL: group rows in order at two levels, reversed
// through the group-by box's routine, and group footers with exact money totals.
#include "VigiaModelo.h"
#include "common/ListaGrelha.h"
#include "common/TestDb.h"
#include "platform/Money.h"
#include "views/GruposGrelha.h"
#include "views/ModeloGrelha.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using platform::Money;
using views::ModeloGrelha;
using views::ModeloGrupos;

const QString SqlLista = QStringLiteral(
    "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs ORDER BY IdDoc");

// The group rows as the tree shows them, one level indented under the other.
QStringList arvore(const ModeloGrupos& g) {
    QStringList r;
    std::vector<std::pair<int, int>> pendentes;  // (node, depth)
    for (auto it = g.Raiz().rbegin(); it != g.Raiz().rend(); ++it) pendentes.push_back({*it, 0});
    while (!pendentes.empty()) {
        const auto [no, nivel] = pendentes.back();
        pendentes.pop_back();
        const views::NoGrupo& n = g.Grupos()[static_cast<size_t>(no)];
        r << QString(nivel * 2, QLatin1Char(' ')) + n.texto;
        for (auto it = n.filhos.rbegin(); it != n.filhos.rend(); ++it) pendentes.push_back({*it, nivel + 1});
    }
    return r;
}

class GruposLigados : public testsupport::PgTest {};
VELMORA_PG_TEST(GruposLigados);

TEST_P(GruposLigados, DoisNiveisPorOrdemEInvertidos) {
    testsupport::criaListaDocumentos(cn, testsupport::documentosLista());
    ModeloGrelha m;
    m.Lote = 3;
    m.Salto = 2;
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    // The last row reached by a jump: the rows between are still to read when grouping starts.
    ASSERT_TRUE(m.setRow(8));
    ASSERT_FALSE(m.TodasLidas());
    ModeloGrupos g(m);
    views::ColunaGrelha& estado = *m.Columns().Item(QStringLiteral("ImportDoc"));
    estado.HasValueList = true;
    estado.ValueList = {{-1, QStringLiteral("(Não Autorizado)"), 0},
                        {0, QStringLiteral("-----------------"), 0},
                        {1, QStringLiteral("Já Importado     "), 0},
                        {2, QStringLiteral("Imp. e Processado"), 0}};
    estado.GroupPrefix = QStringLiteral("Situação : ");
    views::ColunaGrelha& cliente = *m.Columns().Item(QStringLiteral("Cliente"));
    cliente.GroupPrefix = QStringLiteral("Cliente: ");
    const int cEstado = estado.Index(), cCliente = cliente.Index();
    m.Groups().Add(cEstado, 1);
    m.Groups().Add(99, 1);  // a column the grid lacks: left out
    m.Groups().Add(cCliente, 1);
    // Every row was read to group them.
    EXPECT_EQ(m.LinhasLidas(), 8);
    EXPECT_EQ(m.LinhasGuardadas(), 8);
    EXPECT_TRUE(m.TodasLidas());
    EXPECT_TRUE(m.Columns().Item(cEstado).Grouped);
    EXPECT_FALSE(m.Columns().Item(QStringLiteral("Total"))->Grouped);

    const QStringList ascendente = {
        QStringLiteral("Situação : (Não Autorizado)"),  QStringLiteral("  Cliente: antónio o'neil"),
        QStringLiteral("Situação : -----------------"), QStringLiteral("  Cliente: ANTÓNIO O'NEIL"),
        QStringLiteral("Situação : Já Importado     "), QStringLiteral("  Cliente: "),  // no customer: the prefix alone
        QStringLiteral("Situação : Imp. e Processado"), QStringLiteral("  Cliente: "),
        QStringLiteral("  Cliente: Maria Lopes"),
        QStringLiteral("Situação : 3"),  // not in the value list: the value itself
        QStringLiteral("  Cliente: Café; Central"),     QStringLiteral("Situação : 4"),
        QStringLiteral("  Cliente: Zé Pereira"),        QStringLiteral("Situação : 5"),
        QStringLiteral("  Cliente: Maria lopes"),
    };
    EXPECT_EQ(arvore(g), ascendente);
    // The rows follow the groups.
    std::vector<int> ids;
    for (int r = 1; r <= m.RowCount(); ++r) ids.push_back(m.Value(r, 1).toInt());
    EXPECT_EQ(ids, (std::vector<int>{3, 5, 2, 8, 1, 4, 7, 6}));
    const QModelIndex primeiraLinha = g.index(0, 0, g.index(0, 0, g.index(3, 0)));
    EXPECT_EQ(g.LinhaDe(primeiraLinha), 4);
    EXPECT_EQ(g.data(g.index(0, 0, g.index(0, 0, g.index(3, 0)))).toString(), QStringLiteral("8"));

    // Reversing the first level, as a click on its entry in the group-by box does.
    m.InverteGrupo(1);
    EXPECT_EQ(m.Groups().Item(1).SortOrder, -1);
    QStringList descendente;
    for (int i = 0; i < ascendente.size();) {
        // Each first-level group with its second-level rows, the groups in reverse order.
        int j = i + 1;
        while (j < ascendente.size() && ascendente[j].startsWith(QLatin1Char(' '))) ++j;
        descendente = ascendente.mid(i, j - i) + descendente;
        i = j;
    }
    EXPECT_EQ(arvore(g), descendente);
    m.InverteGrupo(1);
    EXPECT_EQ(arvore(g), ascendente);
    m.Groups().Clear();
    EXPECT_TRUE(g.Raiz().empty());
    EXPECT_FALSE(m.Columns().Item(cEstado).Grouped);
}

// What a group row shows for a value.
TEST(TextoGrupo, PrefixoEValor) {
    views::ColunaGrelha lista;
    lista.GroupPrefix = QStringLiteral("Situação : ");
    lista.HasValueList = true;
    lista.ValueList = {{2, QStringLiteral("Imp. e Processado"), 0}};
    lista.GroupValueFormat = QStringLiteral("0.00");
    views::ColunaGrelha data;
    data.GroupPrefix = QStringLiteral("Emitido em ");
    data.GroupValueFormat = QStringLiteral("dd-MM-yyyy");
    data.Format = QStringLiteral("yyyy");  // the value format is not the group's
    views::ColunaGrelha simples;
    const struct Caso {
        const views::ColunaGrelha& coluna;
        QVariant valor;
        const char* texto;
    } casos[] = {
        {lista, 2, "Situação : Imp. e Processado"},
        {lista, 3, "Situação : 3.00"},  // not in the list: the value through the group-value format
        {lista, QVariant(), "Situação : "},
        {lista, QString(), "Situação : "},
        {data, QDate(2026, 2, 28), "Emitido em 28-02-2026"},
        {simples, QStringLiteral("Café; Central"), "Café; Central"},
    };
    for (const Caso& c : casos) EXPECT_EQ(views::TextoGrupo(c.coluna, c.valor), QString::fromUtf8(c.texto)) << c.texto;
}

TEST_P(GruposLigados, RodapesComTotaisExactos) {
    const auto m4 = [](const char* t) { return QVariant::fromValue(Money::parse(QString::fromLatin1(t))); };
    testsupport::criaListaDocumentos(cn, {
                                             {1, QStringLiteral("FT 1"), QDate(2026, 1, 5), m4("922337203685.4775"), 1, {}, 1},
                                             {2, QStringLiteral("FT 2"), QDate(2026, 1, 6), m4("0.0001"), 1, {}, 1},
                                             {3, QStringLiteral("FT 3"), QDate(2026, 1, 7), m4("0.0001"), 1, {}, 1},
                                             {4, QStringLiteral("NC 1"), QDate(2026, 1, 8), m4("0.0001"), 2, {}, 1},
                                             {5, QStringLiteral("NC 2"), QDate(2026, 1, 9), m4("0.0004"), 2, {}, 1},
                                         });
    // A double could not show the first group's sum.
    ASSERT_NE(QString::number(922337203685.4775 + 0.0001 + 0.0001, 'f', 4), QStringLiteral("922337203685.4777"));

    ModeloGrelha m;
    ASSERT_TRUE(m.SetRecordset(cn, QStringLiteral("SELECT IdDoc, ImportDoc, Total, Total AS Media FROM ListaDocs ORDER BY IdDoc")));
    ModeloGrupos g(m);
    views::ColunaGrelha& soma = *m.Columns().Item(QStringLiteral("total"));
    soma.AggregateFunction = 2;
    soma.GroupTotalsPrefix = QStringLiteral("Soma: ");
    soma.Format = QStringLiteral("0.00");
    soma.TotalFormat = QStringLiteral("#,##0.0000");
    views::ColunaGrelha& media = *m.Columns().Item(QStringLiteral("media"));
    media.AggregateFunction = 3;
    media.GroupTotalsPrefix = QStringLiteral("Média: ");
    media.Format = QStringLiteral("0.0000");  // no total format: the value format applies
    views::ColunaGrelha& conta = *m.Columns().Item(QStringLiteral("iddoc"));
    conta.AggregateFunction = 1;
    m.Layout().GroupFooterStyle = 2;
    m.Groups().Add(m.Columns().Item(QStringLiteral("importdoc"))->Index(), 1);

    ASSERT_EQ(g.Raiz().size(), 2u);
    const struct Caso {
        int grupo;
        const char* soma;
        const char* media;
        const char* conta;
    } casos[] = {
        {0, "Soma: 922,337,203,685.4777", "Média: 307445734561.8259", "3"},
        {1, "Soma: 0.0005", "Média: 0.0002", "2"},  // 0.00025: the half goes to the even neighbour
    };
    for (const Caso& c : casos) {
        const QModelIndex grupo = g.index(c.grupo, 0);
        const int linhas = g.rowCount(grupo);
        const QModelIndex rodape = g.index(linhas - 1, 0, grupo);
        ASSERT_TRUE(g.Rodape(rodape));
        EXPECT_EQ(g.data(rodape.siblingAtColumn(soma.Index() - 1)).toString(), QString::fromUtf8(c.soma));
        EXPECT_EQ(g.data(rodape.siblingAtColumn(media.Index() - 1)).toString(), QString::fromUtf8(c.media));
        EXPECT_EQ(g.data(rodape.siblingAtColumn(conta.Index() - 1)).toString(), QString::fromUtf8(c.conta));
        // The rows above the footer still show the values by the value format.
        EXPECT_EQ(g.data(g.index(0, soma.Index() - 1, grupo)).toString(), c.grupo == 0 ? QStringLiteral("922337203685.48") : QStringLiteral("0.00"));
    }
    // No footers: the groups hold their rows alone.
    m.Layout().GroupFooterStyle = 0;
    g.Reagrupa();
    EXPECT_EQ(g.rowCount(g.index(0, 0)), 3);
    EXPECT_FALSE(g.Rodape(g.index(2, 0, g.index(0, 0))));
}


// Qt's model tester follows the group tree and the rows under it: rows read in batches and by
// a jump before grouping, two levels, a level reversed, a re-sort, a filter bound to the query,
// footers with totals, and the groups taken away.
TEST_P(GruposLigados, TesteDeModeloDoQt) {
    testsupport::criaListaDocumentos(cn, testsupport::documentosLista());
    ModeloGrelha m;
    m.Lote = 2;
    m.Salto = 2;
    VigiaModelo vigiaLinhas(&m);
    ASSERT_TRUE(m.SetRecordset(cn, SqlLista));
    ASSERT_TRUE(m.setRow(8));
    ModeloGrupos g(m);
    VigiaModelo vigia(&g);
    const int cEstado = m.Columns().Item(QStringLiteral("ImportDoc"))->Index();
    const int cCliente = m.Columns().Item(QStringLiteral("Cliente"))->Index();
    const int cTotal = m.Columns().Item(QStringLiteral("Total"))->Index();
    m.Groups().Add(cEstado, 1);
    m.Groups().Add(cCliente, -1);
    EXPECT_FALSE(g.Raiz().empty());
    m.InverteGrupo(1);
    m.SortKeys().Add(cTotal, -1);
    m.Columns().Item(cTotal).AggregateFunction = 1;
    m.Layout().GroupFooterStyle = 2;
    m.LayoutAlterado();
    ASSERT_TRUE(m.SetRecordset(cn, QStringLiteral("SELECT * FROM (%1) f WHERE Linhas > CAST(? AS NUMERIC)").arg(SqlLista), {"3"}));
    EXPECT_FALSE(g.Raiz().empty());
    m.Groups().Clear();
    EXPECT_TRUE(g.Raiz().empty());
    EXPECT_TRUE(vigia.Queixas().isEmpty()) << vigia.Queixas().join("\n").toStdString();
    EXPECT_TRUE(vigiaLinhas.Queixas().isEmpty()) << vigiaLinhas.Queixas().join("\n").toStdString();
}

}  // namespace

// A list's text filter on an indexed case-insensitive column keeps the column's index: the server
// plans the filtered list's query as an index scan, and the rows found ignore letter case.
#include "common/ListaGrelha.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "views/FiltroColuna.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <gtest/gtest.h>

namespace {

QString def(int op, const QString& valor, const QString& limite = {}) {
    return views::TextoDefinicaoFiltro({1, static_cast<short>(op), valor, limite, -1});
}

class FiltroIndice : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // Enough documents for the server to prefer the index to reading them all.
        testsupport::criaListaDocumentosSerie(cn, 5000);
        cn.execute("CREATE INDEX IX_ListaDocs_Numero ON ListaDocs (TxtNumDocumento)");
        cn.execute("ANALYZE ListaDocs");
    }
};
VELMORA_PG_TEST(FiltroIndice);

TEST_P(FiltroIndice, ATextFilterOnAnIndexedColumnIsAnIndexScan) {
    const QString sql = QStringLiteral("SELECT IdDoc, TxtNumDocumento, Total FROM ListaDocs ORDER BY IdDoc");
    struct Caso {
        int op;
        QString valor, limite;
        std::vector<int> ids;
    };
    const Caso casos[] = {
        {views::FiltroIgual, "ft 2026/4321", "", {4321}},
        {views::FiltroNoIntervalo, "Ft 2026/4990", "FT 2026/4999", {4990, 4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999}},
        {views::FiltroMenor, "ft 2026/10", "", {1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        testsupport::RecordingPresenter presenter;
        views::ModeloGrelha grelha;
        ASSERT_TRUE(grelha.SetRecordset(cn, sql)) << grelha.DescErro().toStdString();
        views::cls2004ViewGrelha vista;
        vista.grelha = &grelha;
        vista.setStringLayout(grelha.LayoutString());
        grelha.Columns().Item(QStringLiteral("TxtNumDocumento"))->FilterText = def(c.op, c.valor, c.limite);
        const views::InstrucaoFiltro filtrada = vista.ConsultaFiltrada(sql);
        ASSERT_TRUE(presenter.entries.isEmpty());
        ASSERT_NE(filtrada.Texto, sql);

        QStringList plano;
        for (const platform::Record& r : cn.select("EXPLAIN " + filtrada.Texto, filtrada.Valores)) plano << r.value(0).toString();
        const QString texto = plano.join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("Index Scan using ix_listadocs_numero")) ||
                    texto.contains(QStringLiteral("Index Cond")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Seq Scan"))) << texto.toStdString();

        // The grid shows the rows the condition finds, letter case aside.
        ASSERT_TRUE(grelha.SetRecordset(cn, filtrada.Texto, filtrada.Valores)) << grelha.DescErro().toStdString();
        std::vector<int> achados;
        for (int r = 1; r <= grelha.RowCount(); ++r) achados.push_back(grelha.Value(r, 1).toInt());
        EXPECT_EQ(achados, c.ids);
    }
}

}  // namespace

// A window's request for the listing of its grid: the import window's document list, grouped
// by status, previewed from the company database; a layout text that cannot be read.
#include "common/Importacao.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "reports/ar2004Mapas.h"
#include "reports/forms/PedidoListagem.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/Globais.h"
#include "views/LayoutGrelha.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>

using namespace reports;
using namespace reports::forms;

namespace {

// The text ends in its own ORDER BY, with a line break and doubled spaces before the clauses. The
// first test relies on this: the grouping column must be merged into that clause, not added as a
// second one.
const QString SqlImportacao =
    QStringLiteral("SELECT ImportDoc, TXTNUMDOCUMENTO, DataEmiDocumento, DescErro \r\n") +
    QStringLiteral(" FROM tmp_Documento as D LEFT JOIN Tmp_Erros AS Erros ON D.IdDocumento = Erros.ID ") +
    QStringLiteral(" ORDER BY TxtNumDocumento");

class PedidoListagem : public testsupport::PgTest {
protected:
    testsupport::RecordingPresenter presenter;
};
VELMORA_PG_TEST(PedidoListagem);

TEST_P(PedidoListagem, ListaDaImportacaoAgrupadaNaPrevisao) {
    // Only document 2 gets an error row, so the LEFT JOIN still lists document 1, with a null
    // DescErro.
    testsupport::estagiaDocumentos(cn, {{1, "FT 2010/1", 1, QDate(2010, 3, 1)}, {2, "FT 2010/2", 2, QDate(2010, 3, 2)}},
                                   {{2, "Cliente desconhecido"}});
    testsupport::Repor<QString> ligacao{Globais::LigacaoEmpresa, db->connectString()};
    views::LayoutGrelha g;
    for (const char* campo : {"TxtNumDocumento", "ImportDoc", "DataEmiDocumento", "DescErro"})
        g.Columns.Add(QLatin1String(campo), QLatin1String(campo)).DataField = QLatin1String(campo);
    // Columns count from 1 in the order added above, so 2 is ImportDoc; the second argument, 1,
    // sorts the group ascending.
    g.Groups.Add(2, 1);
    g.Columns.Item(2).Grouped = true;

    QPointer<frm2004ArPreview> f = reports::forms::PedeListagem(SqlImportacao, g.LayoutString(), true);
    ASSERT_FALSE(f.isNull());
    // The report loads while events are processed, so the test must pump them; the 20 s limit
    // keeps a stalled load from hanging the run.
    QDeadlineTimer limite(20000);
    while (f->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
    auto* rpt = dynamic_cast<ar2004Mapas*>(f->Report());
    ASSERT_NE(rpt, nullptr);
    EXPECT_TRUE(rpt->bConfigurado);
    EXPECT_FALSE(rpt->Failed()) << rpt->ErrorText.toStdString();
    // Rows of one group must arrive together, so ImportDoc goes ahead of the query's own key:
    // "ORDER BY TxtNumDocumento" becomes "ORDER BY ImportDoc, TxtNumDocumento".
    EXPECT_TRUE(rpt->Source.endsWith(QStringLiteral("Erros.ID ORDER BY ImportDoc, TxtNumDocumento")))
        << rpt->Source.toStdString();
    EXPECT_GE(rpt->Pages.Count(), 1);
    EXPECT_TRUE(presenter.entries.isEmpty());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Visualizar Diário"));
    delete f.data();
}

TEST_P(PedidoListagem, LayoutIlegivelMostraAFalha) {
    EXPECT_EQ(reports::forms::PedeListagem(SqlImportacao, QStringLiteral("não é um layout"), true), nullptr);
    // Fatal on purpose, since entries[0] is read next.
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].text, QStringLiteral("FALHA AO PREPARAR LISTAGEM"));
    EXPECT_FALSE(presenter.entries[0].description.isEmpty());
}

}  // namespace

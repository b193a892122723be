// The saved views of a list window on PostgreSQL: listing the owner's and the system's views in
// the view combo, loading by id and by name, names and owners holding apostrophes, the layout
// bytes, the owner object's database, and failing statements.
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "common/VistasGrelha.h"
#include "shell/Globais.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"
#include "views/cls2004ViewGrelha.h"
#include "views/forms/DataComboVistas.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>

namespace {

using testsupport::gravaVista;
using testsupport::VistaGrelha;
using views::cls2004ViewGrelha;
using views::DataComboVistas;

constexpr int Janela = 500;

class VistasGrelha : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // Views of window 500 and of others, of two usages and three owners.
        proprio1 = gravaVista(cn, {Janela, 0, "ANA", "Vendas", "layout-vendas"});
        sistema = gravaVista(cn, {Janela, 0, "QNKV", "Sistema", "layout-sistema"});
        alheio = gravaVista(cn, {Janela, 0, "RUI", "Do Rui", "layout-rui"});
        proprio2 = gravaVista(cn, {Janela, 0, "ANA", "Compras", "layout-compras"});
        uso1 = gravaVista(cn, {Janela, 1, "ANA", "Uso um", "layout-uso1"});
        outraJanela = gravaVista(cn, {600, 0, "ANA", "Vendas", "layout-600"});
    }
    // A view object of window 500 on the test's connection, as a window sets it up.
    cls2004ViewGrelha vista(int uso = 0) {
        cls2004ViewGrelha v;
        v.setIdForm(Janela);
        v.Uso = static_cast<short>(uso);
        v.Combo = &combo;
        v.AdoCn = &cn;
        return v;
    }
    static QStringList nomes(const DataComboVistas& c) {
        QStringList r;
        for (int i = 0; i < c.count(); ++i) r << c.itemText(i);
        return r;
    }

    testsupport::Repor<QString> utilizador{UserFact().CODIGO, QStringLiteral("ANA")};
    testsupport::RecordingPresenter presenter;
    DataComboVistas combo;
    int proprio1 = 0, sistema = 0, alheio = 0, proprio2 = 0, uso1 = 0, outraJanela = 0;
};
VELMORA_PG_TEST(VistasGrelha);

TEST_P(VistasGrelha, ListsTheOwnersAndTheSystemsViewsInIdOrderAndLoadsTheFirst) {
    // The first view is renamed: it stays first, as the list keeps the order of the ids.
    cn.execute("UPDATE Layout SET DescLayout = 'Vendas 2026' WHERE IdLayout = ?", {proprio1});
    cls2004ViewGrelha v = vista();
    QSignalSpy mudou(&combo, &DataComboVistas::BoundTextChanged);
    ASSERT_TRUE(v.OpenLayoutForm());
    EXPECT_EQ(v.LocalUser, "ANA");  // the empty owner became the logged user's code
    EXPECT_TRUE(v.Activa);
    EXPECT_EQ(v.IdLayout, proprio1);
    EXPECT_EQ(v.StringLayout(), "layout-vendas");
    EXPECT_EQ(nomes(combo), QStringList({"Vendas 2026", "Sistema", "Compras"}));
    EXPECT_EQ(combo.BoundText(), QString::number(proprio1));
    EXPECT_EQ(combo.Text(), "Vendas 2026");
    EXPECT_TRUE(combo.Enabled());
    EXPECT_EQ(combo.VisibleCount(), 3);
    EXPECT_EQ(mudou.count(), 1);

    // The user picks another view: the combo's bound value changes, and the window loads it by id.
    combo.setBoundText(QString::number(proprio2));
    EXPECT_EQ(combo.Text(), "Compras");
    ASSERT_TRUE(v.SetLayout(combo.BoundText().toInt()));
    EXPECT_EQ(v.StringLayout(), "layout-compras");

    // Another usage lists its own views only.
    DataComboVistas outro;
    cls2004ViewGrelha u = vista(1);
    u.Combo = &outro;
    ASSERT_TRUE(u.OpenLayoutForm());
    EXPECT_EQ(nomes(outro), QStringList({"Uso um"}));
    EXPECT_EQ(u.IdLayout, uso1);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(VistasGrelha, AWindowWithoutViewsLoadsByIdOnlyOnceAViewIsActive) {
    cls2004ViewGrelha v;
    v.setIdForm(700);
    v.Combo = &combo;
    v.AdoCn = &cn;
    combo.setEnabled(true);
    EXPECT_FALSE(v.OpenLayoutForm());
    EXPECT_FALSE(combo.Enabled());
    EXPECT_FALSE(v.Activa);
    // No query is made: without a connection a query would fail with a message.
    v.AdoCn = nullptr;
    EXPECT_FALSE(v.SetLayout(proprio1));
    EXPECT_TRUE(presenter.entries.isEmpty());
    EXPECT_EQ(v.StringLayout(), "");

    // Once a view is active, any id loads, whatever its window or owner.
    cls2004ViewGrelha a = vista();
    ASSERT_TRUE(a.OpenLayoutForm());
    for (const int id : {outraJanela, alheio}) {
        ASSERT_TRUE(a.SetLayout(id));
        EXPECT_EQ(a.IdLayout, id);
        EXPECT_TRUE(a.Activa);
    }
    EXPECT_EQ(a.StringLayout(), "layout-rui");
    // An id no row has: false, inactive, no message.
    EXPECT_FALSE(a.SetLayout(999999));
    EXPECT_FALSE(a.Activa);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(VistasGrelha, ActivatesAViewByNameAndBindsTheComboToItAlone) {
    const int apostrofo = gravaVista(cn, {Janela, 0, "ANA", "D´Ana", "layout-dana"});
    const int donoApostrofo = gravaVista(cn, {Janela, 0, "O´NEIL", "Dele", "layout-oneil"});
    struct Caso {
        const char* dono;
        const char* nome;
        bool especial;
        bool encontra;
        int id;            // the view loaded (found) or the id the object kept
        QStringList lista;  // what the combo lists afterwards
        bool comboMuda;    // the combo is rebound
    };
    const Caso casos[] = {
        {"ANA", "Compras", false, true, proprio2, {"Compras"}, true},
        {"ANA", " Compras ", true, true, proprio2, {"Compras"}, true},
        {"ANA", "Sistema", true, true, sistema, {"Sistema"}, true},
        // Another owner's view is not found; with bEspecial the combo is emptied and disabled.
        {"ANA", "Do Rui", false, false, 0, {"antes"}, false},
        {"ANA", "Do Rui", true, false, 0, {}, true},
        // "'" is sent as "´", in the name and in the owner code.
        {"ANA", "D'Ana", false, true, apostrofo, {"D´Ana"}, true},
        {"O'NEIL", "Dele", false, true, donoApostrofo, {"Dele"}, true},
        // An empty owner finds only the system's views.
        {"", "Sistema", false, true, sistema, {"Sistema"}, true},
        {"", "Compras", false, false, 0, {"antes"}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.dono) + " / " + c.nome);
        DataComboVistas cb;
        cb.addItem("antes", "77");
        cb.setBoundText("77");
        cls2004ViewGrelha v = vista();
        v.Combo = &cb;
        v.LocalUser = QString::fromUtf8(c.dono);
        EXPECT_EQ(v.ActivarVista(QString::fromUtf8(c.nome), c.especial), c.encontra);
        EXPECT_EQ(v.Activa, c.encontra);
        EXPECT_EQ(v.IdLayout, c.id);
        EXPECT_EQ(v.LocalUser, QString::fromUtf8(c.dono));  // the owner's literal is a copy
        EXPECT_EQ(nomes(cb), c.lista);
        if (c.comboMuda) {
            EXPECT_FALSE(cb.Enabled());
            EXPECT_EQ(cb.BoundText(), QString::number(c.id));
        } else {
            EXPECT_TRUE(cb.Enabled());
            EXPECT_EQ(cb.BoundText(), "77");
        }
        if (c.encontra) EXPECT_EQ(v.StringLayout(), testsupport::textoVista(cn, c.id));
    }
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(VistasGrelha, ALongLayoutTextComesBackUnchanged) {
    QString texto;
    while (texto.size() < 20000) texto += QStringLiteral("Coluna «Preço» ´ação´ çãõéü € \u4e2d ");
    texto += QChar(0xd83d);  // a surrogate pair: a character beyond 16 bits
    texto += QChar(0xde00);
    const int id = gravaVista(cn, {Janela, 0, "ANA", "Longa", texto});
    // Two bytes a character, no byte-order mark, no terminator.
    EXPECT_EQ(conta("SELECT octet_length(TxtLayout) FROM Layout WHERE IdLayout = ?", {id}), 2 * texto.size());
    cls2004ViewGrelha v = vista();
    ASSERT_TRUE(v.OpenLayoutForm());
    ASSERT_TRUE(v.SetLayout(id));
    EXPECT_EQ(v.StringLayout(), texto);
}

TEST_P(VistasGrelha, AFailingStatementShowsItsMessage) {
    struct Caso {
        const char* mensagem;
        std::function<bool(cls2004ViewGrelha&)> operacao;
        bool activaDepois;
    };
    const Caso casos[] = {
        {"FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA", [](cls2004ViewGrelha& v) { return v.OpenLayoutForm(); }, true},
        {"FALHA AO OBTER CONFIGURAÇÃO DA VISTA", [&](cls2004ViewGrelha& v) { return v.SetLayout(proprio1); }, false},
        // The query itself failed: the object stays as it was.
        {"FALHA AO ACTIVAR VISTA", [](cls2004ViewGrelha& v) { return v.ActivarVista("Vendas", true); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        presenter.entries.clear();
        cls2004ViewGrelha v = vista();
        ASSERT_TRUE(v.OpenLayoutForm());
        cn.execute("ALTER TABLE Layout RENAME TO Layout_Fora");
        EXPECT_FALSE(c.operacao(v));
        cn.execute("ALTER TABLE Layout_Fora RENAME TO Layout");
        EXPECT_EQ(v.Activa, c.activaDepois);
        ASSERT_EQ(presenter.count("erro"), 1);
        EXPECT_EQ(presenter.entries[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(presenter.entries[0].mode, 0);
        EXPECT_TRUE(presenter.entries[0].description.contains("layout", Qt::CaseInsensitive))
            << qPrintable(presenter.entries[0].description);
    }
}

// The owner object's database: a plain name is reached through a connection of its own; a
// blank name or one that could change the statement or the connection leaves the plain table.
TEST_P(VistasGrelha, TheOwnersDatabaseIsUsedOnlyWhenItIsAPlainName) {
    const QString outra = QStringLiteral("vistas_%1").arg(db->dbName());
    db->createSibling(outra);
    {
        platform::Connection cn2;
        cn2.open(db->siblingConnectString(outra));
        schema::createTable(cn2, QStringLiteral("Layout"));
        gravaVista(cn2, {Janela, 0, "ANA", "Na outra", "layout-outra"});
    }
    testsupport::Repor<QString> ligacao(Globais::LigacaoEmpresa, db->connectString());
    struct Caso {
        QVariant base;
        QString esperada;
    };
    const Caso casos[] = {
        {QVariant(), ""}, {"", ""}, {"   ", ""}, {outra, outra}, {" " + outra + " ", outra},
        {outra + "]..Layout; DROP TABLE Layout --", ""}, {"a;b", ""}, {"x]", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toString().toStdString());
        QObject dono;
        if (c.base.isValid()) dono.setProperty("BaseDados", c.base);
        DataComboVistas cb;
        cls2004ViewGrelha v = vista();
        v.Combo = &cb;
        v.Dono = &dono;
        EXPECT_EQ(v.BaseDadosLayout(), c.esperada);
        EXPECT_EQ(v.NomeTabelaLayout(), "Layout");
        ASSERT_TRUE(v.OpenLayoutForm());
        EXPECT_EQ(nomes(cb).first(), c.esperada.isEmpty() ? "Vendas" : "Na outra");
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout"), 6);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

}  // namespace

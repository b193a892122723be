// The address book over fixture address lists on PostgreSQL: the recipient lists, adding one
// address or every row, the messages, sorting by a header, confirming or not, and the grid's
// dialogs: a filter that narrows the list, and the list's saved view.
#include "Dialogos.h"
#include "common/Largada.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "reports/forms/frm07EMailAdress.h"
#include "reports/forms/frm07Export.h"
#include "shell/Globais.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/DataComboVistas.h"
#include "views/forms/frm2004Filtrar.h"
#include "views/forms/frm2004Layout.h"
#include "views/forms/frm2004Ordenar.h"
#include "views/forms/frm2004Procurar.h"
#include "views/forms/frm2004VerColunas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace reports::forms;
using namespace testsupport;

namespace {

QStringList itens(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

QStringList lista(const Cls07Email& e, int n) {
    QStringList r;
    for (int i = 1; i <= e.AdressCount(n); ++i) r << e.GetAdress(n, i);
    return r;
}

class LivroEnderecos : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<ScratchDb>(Motor::PostgreSQL);
        Globais::LigacaoEmpresa = db->connectString();
        Globais::TempoLigacao = 10;
        Globais::TempoComando = 30;
        cn.open(db->connectString());
        cn.execute("CREATE TABLE Contactos (Nome VARCHAR(40), EMAIL VARCHAR(60), Zona VARCHAR(10))");
        // Names as the program stores texts: an apostrophe written as "´".
        cn.execute("INSERT INTO Contactos VALUES ('Ana', 'ana@cliente.pt', 'Norte'), ('Rui', '  ', 'Sul'), "
                   "('O´Neil', 'oneil@cliente.pt', 'Norte')");
        // The lists as the company stores them: apostrophes written as "´".
        cn.execute("INSERT INTO ListaMail (IdLista, DescLista, SQLLISTA) VALUES "
                   "(1, 'Clientes', 'SELECT Nome, EMAIL, Zona FROM Contactos WHERE Nome <> ´´ ORDER BY Nome'), "
                   "(2, 'Vazia', ''), (3, 'Sem email', 'SELECT Nome FROM Contactos'), "
                   "(4, 'Errada', 'SELECT * FROM TabelaQueNaoExiste')");
        email.AddAdress(0, "chefe@empresa.pt");
    }
    frm07EMailAdress& abre() {
        janela = std::make_unique<frm07EMailAdress>();
        janela->EmailAdress = &email;
        janela->show();
        QApplication::processEvents();
        return *janela;
    }
    // Chooses a list by its description and loads it.
    void carrega(frm07EMailAdress& f, const QString& descricao) {
        clicaCombo(f);
        f.Listas->setCurrentIndex(f.Listas->findText(descricao));
        f.Command1->click();
    }
    // The user clicks into the list combo (its window active again, as after a dialog).
    static void clicaCombo(frm07EMailAdress& f) {
        f.activateWindow();
        QApplication::processEvents();
        f.Listas->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    RecordingPresenter presenter;
    std::unique_ptr<ScratchDb> db;
    platform::Connection cn;
    Cls07Email email;
    std::unique_ptr<frm07EMailAdress> janela;
};

TEST_F(LivroEnderecos, AbreComOsDestinatariosDoObjectoEConfirmaSemMudancas) {
    frm07EMailAdress& f = abre();
    EXPECT_EQ(f.windowTitle(), "Lista de Endereços");
    EXPECT_EQ(itens(f.ListaEnviar[0]), QStringList{"chefe@empresa.pt"});
    EXPECT_EQ(f.ListaCorrente(), 0);
    EXPECT_EQ(f.Listas->count(), 4);
    EXPECT_EQ(f.Listas->currentIndex(), -1);
    EXPECT_FALSE(f.frBase->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_FALSE(f.BotaoBarra("COLUNAS")->isEnabled());
    EXPECT_TRUE(f.BotaoBarra("SELECCIONAR")->isEnabled());
    QStringList chaves, dicas;
    for (QAction* a : f.TBar->actions()) chaves << a->objectName(), dicas << a->toolTip();
    EXPECT_EQ(chaves, QStringList({"SELECCIONAR", "ELIMINAR", "COLUNAS", "AGRUPAR", "PROCURAR", "FILTRAR", "ORDENAR", "LAYOUT",
                                   "MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM", "HELP", "SAIR"}));
    EXPECT_EQ(dicas[3], "Grupos Sim/Não");
    // Nothing chosen: the message, and the area stays closed.
    f.Command1->click();
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_EQ(presenter.entries.back().text, "Nenhuma lista de endereços está seleccionada.");
    EXPECT_EQ(presenter.entries.back().mode, 1);
    EXPECT_EQ(presenter.entries.back().caption, "Velmora");
    EXPECT_FALSE(f.frBase->isEnabled());
    f.Botao[0]->click();
    EXPECT_TRUE(email.Ok);
    EXPECT_EQ(lista(email, 0), QStringList{"chefe@empresa.pt"});
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LivroEnderecos, EnderecosSemRepeticaoPorListaESelecionarTodos) {
    frm07EMailAdress& f = abre();
    carrega(f, "Clientes");
    ASSERT_TRUE(f.frBase->isEnabled()) << presenter.texts("info").join("|").toStdString();
    EXPECT_FALSE(f.Command1->isEnabled());
    ASSERT_EQ(f.GridDados->RowCount(), 3);  // Ana, O'Neil, Rui
    f.GridDados->setRow(1);
    f.btEnviar[0]->click();
    f.btEnviar[0]->click();  // the same address again: nothing
    EXPECT_EQ(itens(f.ListaEnviar[0]), QStringList({"chefe@empresa.pt", "ana@cliente.pt"}));
    f.btEnviar[1]->click();  // another list takes it
    EXPECT_EQ(itens(f.ListaEnviar[1]), QStringList{"ana@cliente.pt"});
    EXPECT_EQ(f.ListaCorrente(), 1);
    // Every row: two addresses, one box for the blank one; the one already there stays once.
    f.ChkTodos->setChecked(true);
    f.btEnviar[1]->click();
    EXPECT_EQ(itens(f.ListaEnviar[1]), QStringList({"ana@cliente.pt", "oneil@cliente.pt"}));
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_EQ(presenter.entries.back().text, "Endereço de email está vazio.");
    EXPECT_EQ(presenter.entries.back().mode, 4);
    // Letter case does not make a new address.
    cn.execute("UPDATE Contactos SET EMAIL = 'ANA@Cliente.PT' WHERE Nome = 'Ana'");
    carrega(f, "Clientes");
    f.ChkTodos->setChecked(false);
    f.GridDados->setRow(1);
    f.btEnviar[0]->click();
    EXPECT_EQ(itens(f.ListaEnviar[0]), QStringList({"chefe@empresa.pt", "ana@cliente.pt"}));
    // Delete in a list removes its selected entry; "Abandonar" leaves the object as it was.
    f.ListaEnviar[0]->setFocus();
    f.ListaEnviar[0]->setCurrentRow(0);
    QTest::keyClick(f.ListaEnviar[0], Qt::Key_Delete);
    EXPECT_EQ(itens(f.ListaEnviar[0]), QStringList{"ana@cliente.pt"});
    f.Botao[1]->click();
    EXPECT_FALSE(email.Ok);
    EXPECT_EQ(lista(email, 0), QStringList{"chefe@empresa.pt"});
    EXPECT_EQ(lista(email, 1), QStringList());
}

TEST_F(LivroEnderecos, ListasSemConsultaSemColunaEComConsultaErrada) {
    frm07EMailAdress& f = abre();
    carrega(f, "Vazia");
    ASSERT_EQ(f.GridDados->RowCount(), 1);  // the one empty row
    f.btEnviar[0]->click();
    EXPECT_EQ(presenter.texts("info"), QStringList{"Endereço de email está vazio."});
    presenter.entries.clear();
    carrega(f, "Sem email");
    f.ChkTodos->setChecked(true);
    f.btEnviar[2]->click();
    EXPECT_EQ(presenter.count("info"), 3);  // one per row
    EXPECT_EQ(presenter.entries.back().text, "Lista de endereços sem a coluna [EMail] definida.");
    presenter.entries.clear();
    carrega(f, "Errada");
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_FALSE(presenter.entries.back().text.isEmpty());
    EXPECT_FALSE(f.frBase->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());
}

TEST_F(LivroEnderecos, ComboFechaAAreaECabecalhoOrdenaEInverteGrupos) {
    frm07EMailAdress& f = abre();
    carrega(f, "Clientes");
    ASSERT_TRUE(f.frBase->isEnabled());
    f.GridDados_ColumnHeaderClick(1);
    ASSERT_EQ(f.GridDados->SortKeys().Count(), 1);
    EXPECT_EQ(f.GridDados->SortKeys().Item(1).SortOrder, 1);
    f.GridDados_ColumnHeaderClick(1);
    EXPECT_EQ(f.GridDados->SortKeys().Item(1).SortOrder, -1);
    f.GridDados->setRow(1);
    EXPECT_EQ(f.GridDados->Value("Nome")->toString(), "Rui");
    // A grouped column reverses its group instead; "AGRUPAR" shows and hides the group-by box.
    f.GridDados->Groups().Add(3, 1);
    f.GridDados_ColumnHeaderClick(3);
    EXPECT_EQ(f.GridDados->Groups().Item(1).SortOrder, -1);
    EXPECT_EQ(f.GridDados->SortKeys().Item(1).ColIndex, 1);
    EXPECT_FALSE(f.GridDados->GroupByBoxVisible());
    f.BotaoBarra("AGRUPAR")->trigger();
    EXPECT_TRUE(f.GridDados->GroupByBoxVisible());
    EXPECT_TRUE(f.BotaoBarra("AGRUPAR")->isChecked());
    f.BotaoBarra("AGRUPAR")->trigger();
    EXPECT_FALSE(f.GridDados->GroupByBoxVisible());
    EXPECT_FALSE(f.BotaoBarra("AGRUPAR")->isChecked());
    // "ORDENAR" opens the sort dialog on the grid's own columns and sort keys.
    {
        Dialogos d;
        bool daGrelha = false;
        d.responde<views::frm2004Ordenar>([&](views::frm2004Ordenar* o) {
            daGrelha = o->grid == &f.GridDados->Columns() && o->mySort == &f.GridDados->SortKeys();
            o->Cancelar();
        });
        f.BotaoBarra("ORDENAR")->trigger();
        EXPECT_EQ(d.pendentes(), 0);
        EXPECT_TRUE(daGrelha);
    }
    // Clicking into the combo closes the area until the list is loaded again.
    clicaCombo(f);
    EXPECT_FALSE(f.frBase->isEnabled());
    EXPECT_FALSE(f.btEnviar[0]->isEnabled());
    EXPECT_EQ(f.GridDados->RowCount(), 0);
    // "ELIMINAR" empties every list; "SAIR" leaves the object untouched.
    email.Ok = true;
    f.BotaoBarra("ELIMINAR")->trigger();
    for (QListWidget* l : f.ListaEnviar) EXPECT_EQ(l->count(), 0);
    f.BotaoBarra("SAIR")->trigger();
    EXPECT_TRUE(email.Ok);
    EXPECT_EQ(lista(email, 0), QStringList{"chefe@empresa.pt"});
}

// The group-by box of a loaded list: a column dropped on it groups the rows; its entry clicked
// reverses the group, and dragged out onto the rows removes it. The entry held the focus, as a
// press gives it: the list stays loaded with all its rows, and the area stays open.
TEST_F(LivroEnderecos, UmGrupoArrastadoParaForaDaCaixaDeixaAsLinhasDaLista) {
    frm07EMailAdress& f = abre();
    carrega(f, "Clientes");
    ASSERT_EQ(f.GridDados->RowCount(), 3);
    f.BotaoBarra("AGRUPAR")->trigger();
    auto* caixa = f.GridDados->findChild<QWidget*>(QStringLiteral("CaixaGrupos"));
    ASSERT_NE(caixa, nullptr);
    const int zona = f.GridDados->Columns().Item(QStringLiteral("Zona"))->Index();
    ASSERT_TRUE(testsupport::larga(caixa, f.GridDados->ArrastoColuna(zona)));
    ASSERT_EQ(f.GridDados->Groups().Count(), 1);
    const auto aberta = [&] {
        EXPECT_TRUE(f.frBase->isEnabled());
        EXPECT_TRUE(f.ChkTodos->isEnabled());
        for (QPushButton* b : f.btEnviar) EXPECT_TRUE(b->isEnabled());
        for (const char* chave : {"MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM", "AGRUPAR"})
            EXPECT_TRUE(f.BotaoBarra(chave)->isEnabled()) << chave;
        EXPECT_FALSE(f.Command1->isEnabled());
        EXPECT_EQ(f.GridDados->RowCount(), 3);
    };

    auto* entrada = f.GridDados->findChild<QPushButton*>(QStringLiteral("Grupo1"));
    ASSERT_NE(entrada, nullptr);
    QTest::mouseClick(entrada, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.GridDados->Groups().Item(1).SortOrder, -1);
    aberta();

    entrada = f.GridDados->findChild<QPushButton*>(QStringLiteral("Grupo1"));
    ASSERT_NE(entrada, nullptr);
    entrada->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(testsupport::larga(f.GridDados->Vista().viewport(), f.GridDados->ArrastoGrupo(1)));
    QApplication::processEvents();
    EXPECT_EQ(f.GridDados->Groups().Count(), 0);
    aberta();
    EXPECT_TRUE(f.GridDados->RecordNavigatorText().endsWith(QStringLiteral("de 3"))) << f.GridDados->RecordNavigatorText().toStdString();
    // The rows are the list's: an address is taken from them as before.
    f.GridDados->setRow(1);
    f.btEnviar[1]->click();
    EXPECT_EQ(itens(f.ListaEnviar[1]), QStringList{"ana@cliente.pt"});
}

// A filter on a name with an apostrophe narrows the list; "LAYOUT" keeps it, with the sort, as the
// list's view of the address book's owner, and loading the list again brings both back.
TEST_F(LivroEnderecos, FiltroEVistaGuardadaDaLista) {
    frm07EMailAdress& f = abre();
    carrega(f, "Clientes");
    ASSERT_EQ(f.GridDados->RowCount(), 3);
    EXPECT_EQ(f.cbViews->VisibleCount(), 0);  // no view saved yet
    EXPECT_FALSE(f.cbViews->Enabled());
    const QString nome = f.GridDados->Columns().Item(1).Caption;
    {
        Dialogos d;
        d.responde<views::frm2004Filtrar>([&](views::frm2004Filtrar* o) {
            auto& r = o->linhas[0];
            r.cbfield->setCurrentIndex(r.cbfield->findText(nome));
            o->PreparaColuna(0);
            r.Operador->setCurrentIndex(2);  // equal to
            r.txtValor->setText("O'Neil");
            o->botao[0]->click();
        });
        f.BotaoBarra("FILTRAR")->trigger();
        EXPECT_EQ(d.pendentes(), 0);
    }
    EXPECT_TRUE(presenter.entries.isEmpty()) << presenter.texts("info").join("|").toStdString();
    ASSERT_EQ(f.GridDados->RowCount(), 1);
    f.GridDados->setRow(1);
    EXPECT_EQ(f.GridDados->Value("Email")->toString(), "oneil@cliente.pt");
    f.GridDados_ColumnHeaderClick(1);
    f.GridDados_ColumnHeaderClick(1);  // descending
    {
        Dialogos d;
        d.responde<views::frm2004Layout>([&](views::frm2004Layout* o) {
            EXPECT_EQ(o->txtVista->text(), "Clientes");
            EXPECT_TRUE(o->txtVista->isReadOnly());
            o->botao[2]->click();  // "&Nova"
        });
        f.BotaoBarra("LAYOUT")->trigger();
        EXPECT_EQ(d.pendentes(), 0);
    }
    const auto v = cn.selectOne("SELECT IdForm, CodUsr, DescLayout FROM Layout");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->value(0).toInt(), 30010);
    EXPECT_EQ(v->text("CodUsr"), "EMAIL");
    EXPECT_EQ(v->text("DescLayout"), "Clientes");
    // Another list has no view: every row of its own, no filter carried over.
    carrega(f, "Vazia");
    EXPECT_EQ(f.GridDados->RowCount(), 1);
    EXPECT_EQ(f.cbViews->VisibleCount(), 0);
    // The list again: its view is activated, with the filter and the sort it was saved with.
    carrega(f, "Clientes");
    EXPECT_TRUE(f.Vista().Activa);
    EXPECT_EQ(f.cbViews->Text(), "Clientes");
    ASSERT_EQ(f.GridDados->RowCount(), 1);
    f.GridDados->setRow(1);
    EXPECT_EQ(f.GridDados->Value("Email")->toString(), "oneil@cliente.pt");
    ASSERT_EQ(f.GridDados->SortKeys().Count(), 1);
    EXPECT_EQ(f.GridDados->SortKeys().Item(1).SortOrder, -1);
    // Clearing the filter brings every row back.
    {
        Dialogos d;
        d.responde<views::frm2004Filtrar>([](views::frm2004Filtrar* o) { o->botao[1]->click(); });
        f.BotaoBarra("FILTRAR")->trigger();
    }
    EXPECT_EQ(f.GridDados->RowCount(), 3);
    // The columns and find dialogs open on the grid itself.
    {
        Dialogos d;
        bool colunas = false, procura = false;
        d.responde<views::frm2004VerColunas>([&](views::frm2004VerColunas* o) {
            colunas = o->grid == &f.GridDados->Columns() && o->Obj == f.GridDados;
            o->reject();
        });
        d.responde<views::frm2004Procurar>([&](views::frm2004Procurar* o) {
            procura = o->grid == &f.GridDados->Columns() && o->Obj == &f.GridDados->Modelo();
            o->reject();
        });
        f.BotaoBarra("COLUNAS")->trigger();
        f.BotaoBarra("PROCURAR")->trigger();
        EXPECT_EQ(d.pendentes(), 0);
        EXPECT_TRUE(colunas);
        EXPECT_TRUE(procura);
    }
    EXPECT_TRUE(presenter.entries.isEmpty()) << presenter.texts("info").join("|").toStdString();
}

// The export window opens the address book and reads the recipients back from the mail object.
TEST_F(LivroEnderecos, AJanelaDeExportacaoLeOsDestinatariosEscolhidos) {
    frm07EMailAdress::Instala();
    frm07Export exportar;
    exportar.TipoExport = "PDF";
    exportar.show();
    QApplication::processEvents();
    exportar.chkMail->click();
    Dialogos d;
    d.responde<frm07EMailAdress>([this](frm07EMailAdress* f) {
        carrega(*f, "Clientes");
        f->GridDados->setRow(2);  // O'Neil
        f->btEnviar[2]->click();
        f->Botao[0]->click();
    });
    exportar.btAdress->click();
    EXPECT_EQ(d.pendentes(), 0);
    ASSERT_TRUE(exportar.Email());
    EXPECT_EQ(lista(*exportar.Email(), 2), QStringList{"oneil@cliente.pt"});
    EXPECT_EQ(exportar.ListAdress->count(), 1);
    EXPECT_EQ(exportar.ListAdress->item(0)->text(), "Bcc:oneil@cliente.pt");
    setLivroEnderecos({});
}

}  // namespace

namespace {

class LivroEnderecosInvalidos : public LivroEnderecos {};

}  // namespace

TEST_F(LivroEnderecosInvalidos, UmaLinhaComVariosEnderecosDaUmPorDestinatarioEUmInvalidoEDito) {
    cn.execute("UPDATE Contactos SET EMAIL = '\"Lopes, Ana\" <ana@cliente.pt>; rui@cliente.pt' WHERE Nome = 'Ana'");
    cn.execute("UPDATE Contactos SET EMAIL = 'oneil@cliente.pt> NOTIFY=SUCCESS' WHERE Nome = 'O´Neil'");
    frm07EMailAdress& f = abre();
    carrega(f, "Clientes");
    ASSERT_EQ(f.GridDados->RowCount(), 3);  // Ana, O'Neil, Rui
    f.GridDados->setRow(1);
    f.btEnviar[1]->click();
    EXPECT_EQ(itens(f.ListaEnviar[1]), QStringList({"\"Lopes, Ana\" <ana@cliente.pt>", "rui@cliente.pt"}));
    f.GridDados->setRow(2);
    f.btEnviar[1]->click();  // refused, named, and nothing of it added
    EXPECT_EQ(itens(f.ListaEnviar[1]), QStringList({"\"Lopes, Ana\" <ana@cliente.pt>", "rui@cliente.pt"}));
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_EQ(presenter.entries.back().text,
              QString::fromUtf8("Endereço de correio inválido: oneil@cliente.pt> NOTIFY=SUCCESS (tem < ou > a mais)."));

    // An address the mail object was handed that cannot be sent to stops the confirmation.
    f.ListaEnviar[2]->addItem("semdominio@");
    f.Botao[0]->click();
    EXPECT_FALSE(email.Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ListaCorrente(), 2);
    ASSERT_EQ(presenter.count("info"), 2);
    EXPECT_TRUE(presenter.entries.back().text.contains("semdominio@")) << presenter.entries.back().text.toStdString();
    delete f.ListaEnviar[2]->item(0);
    f.Botao[0]->click();
    EXPECT_TRUE(email.Ok);
    EXPECT_EQ(lista(email, 1), QStringList({"\"Lopes, Ana\" <ana@cliente.pt>", "rui@cliente.pt"}));
}

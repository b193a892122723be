// The address book of the report mail.
#include "reports/forms/frm07EMailAdress.h"

#include "platform/Failure.h"
#include "platform/Smtp.h"
#include "reports/forms/frm07Export.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/frmMain.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/DataComboVistas.h"
#include "views/forms/frm2004Filtrar.h"
#include "views/forms/frm2004Layout.h"
#include "views/forms/frm2004Ordenar.h"
#include "views/forms/frm2004Procurar.h"
#include "views/forms/frm2004VerColunas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace reports::forms {

namespace {

// Positions and sizes in this window are written in twips; sums are made in twips and converted
// here.
int px(double twips) { return PixelsDeTwips(twips); }

// Places a new widget inside pai, which then owns it, and returns it with its own type so it can
// go straight into a member. The coordinates are relative to pai, not to the window.
template <class W>
W* em(QWidget* pai, int left, int top, int width, int height, W* w) {
    w->setParent(pai);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

// The toolbar, left to right: key, tip and the picture drawn when the main window has none.
const char* const BotoesBarra[][3] = {
    {"SELECCIONAR", "Confirmar", "Ok"},          {"ELIMINAR", "Limpar endereços de email", "Lp"},
    {"COLUNAS", "Configurar Colunas", "Cl"},     {"AGRUPAR", "Grupos Sim/Não", "Gr"},
    {"PROCURAR", "Procurar", "Pq"},              {"FILTRAR", "Filtrar", "Ft"},
    {"ORDENAR", "Ordenar", "Or"},                {"LAYOUT", "Guardar Vista", "Vs"},
    {"MOVETOP", "Primeiro", "|<"},               {"MOVEPREV", "Anterior", "<"},
    {"MOVENEXT", "Seguinte", ">"},               {"MOVEBOTTOM", "Último", ">|"},
    {"HELP", "Ajuda", "?"},                      {"SAIR", "Fechar", "X"},
};

// The grid's commands, enabled only while a list is loaded.
const char* const BotoesDaGrelha[] = {"COLUNAS", "AGRUPAR",  "PROCURAR", "FILTRAR",  "ORDENAR",
                                      "LAYOUT",  "MOVETOP", "MOVENEXT", "MOVEBOTTOM", "MOVEPREV"};

// The recipient lists' places (twips): top and height; their add buttons stand level with them.
const int TopoLista[3] = {1260, 3330, 4620};
// Each list ends 60 twips above the next: the first runs from 1260 to 3270 and the second starts
// at 3330. A change to one height or top has to keep that gap.
const int AlturaLista[3] = {2010, 1230, 1035};
constexpr int EsquerdaListas = 5790;
constexpr int LarguraListas = 2190;
// Top of frBase. The add buttons are its children, so this is subtracted from their list's top:
// 1260 - 900 places the first at 360 inside the frame, level with its list.
constexpr int TopoBase = 900;

}  // namespace

// Builds the widgets, reads the address lists and ties the view object to the grid. The mail
// object is not known yet, as Instala sets EmailAdress after construction, so the recipient lists
// are filled only in showEvent.
frm07EMailAdress::frm07EMailAdress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm07EMailAdress"));
    setWindowTitle(QStringLiteral("Lista de Endereços"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(Largura), px(Altura));
    setModal(true);

    auto* fundo = em(this, 90, 450, Largura - 180, Altura - 540, new QLabel);
    fundo->setFrameStyle(QFrame::Box | QFrame::Plain);
    // These two coloured frames mark the current recipient list and its add button. They have no
    // size until ListaActual places them.
    lblLista = em(this, 0, 0, 0, 0, new QFrame);
    lblBt = em(this, 0, 0, 0, 0, new QFrame);
    for (QFrame* f : {lblLista, lblBt}) {
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
        f->setPalette(p);
    }
    lblLista->setObjectName(QStringLiteral("lblLista"));
    lblBt->setObjectName(QStringLiteral("lblBt"));

    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    TBar->setIconSize(QSize(16, 16));
    TBar->setGeometry(0, 0, px(Largura), px(420));
    for (const auto& b : BotoesBarra) {
        // The key serves as the action's name, as its place in botoes_ and as the argument of
        // TBar_ButtonClick, so the button table, the list of grid commands and that method must
        // all spell it alike.
        const QString chave = QString::fromLatin1(b[0]);
        QAction* a = TBar->addAction(QIcon(Imagens::Icone(QString::fromLatin1(b[2]), QColor(0x33, 0x55, 0x77), 16)), QString());
        a->setObjectName(chave);
        a->setToolTip(QString::fromUtf8(b[1]));
        connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
        botoes_.insert(chave, a);
    }
    KV2004RotinasBase::ConfiguraBarraFerramentas(TBar);
    // "AGRUPAR" shows pressed while the group-by box is shown; its picture is the groups'.
    QAction* agrupar = botoes_.value(QStringLiteral("AGRUPAR"));
    agrupar->setCheckable(true);
    if (const ListaImagens* imagens = KV2004RotinasBase::ListaImgGlobal())
        if (const auto it = imagens->constFind(QStringLiteral("GRUPOS")); it != imagens->constEnd()) agrupar->setIcon(it.value());
    cbViews = new views::DataComboVistas(this);
    cbViews->setObjectName(QStringLiteral("cbViews"));
    // The combo is never shown by this window's code; it carries the chosen view, and a change of
    // its bound value runs cbViews_Change.
    cbViews->hide();
    connect(cbViews, &views::DataComboVistas::BoundTextChanged, this, &frm07EMailAdress::cbViews_Change);

    em(this, 150, 540, 1350, 300, new QLabel(QStringLiteral(" Lista de mail's")));
    Listas = em(this, 1500, 540, 4200, 300, new QComboBox);
    Listas->setObjectName(QStringLiteral("Listas"));
    // The filter is how the window learns that the combo got the focus, which closes the loaded
    // list; a combo box has no signal for it.
    Listas->installEventFilter(this);
    Command1 = em(this, 5760, 520, 420, 340, new QToolButton);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(QIcon(Imagens::Icone(QStringLiteral(">"), QColor(0x00, 0x66, 0x99), 16)));
    Command1->setToolTip(QStringLiteral("Carregar a lista"));
    connect(Command1, &QToolButton::clicked, this, &frm07EMailAdress::CarregaLista);

    frBase = em(this, 150, TopoBase, 5580, 4800, new QFrame);
    frBase->setObjectName(QStringLiteral("frBase"));
    ChkTodos = em(frBase, 0, 0, 4305, 285, new QCheckBox(QStringLiteral("Seleccionar todos os endereços")));
    ChkTodos->setObjectName(QStringLiteral("ChkTodos"));
    GridDados = em(frBase, 0, 330, 4305, 4425, new views::GrelhaLista);
    GridDados->setObjectName(QStringLiteral("GridDados"));
    GridDados->setAllowEdit(false);
    GridDados->AllowSort = false;  // the window sorts, and reverses groups, itself
    GridDados->setRecordNavigatorString(QStringLiteral("Linha:|de"));
    GridDados->Layout().ColumnHeaderHeight = 285;
    GridDados->setGroupByBoxInfoText(QStringLiteral("Arrastar para aqui a coluna pela qual quer agrupar"));
    GridDados->setGroupByBoxVisible(false);
    GridDados->Refresh();
    connect(GridDados, &views::GrelhaLista::ColumnHeaderClick, this, &frm07EMailAdress::GridDados_ColumnHeaderClick);
    connect(GridDados, &views::GrelhaLista::DblClick, this, &frm07EMailAdress::GridDados_DblClick);
    const char* textos[] = {"&Para >>", "&Cc >>", "&Bcc >>"};
    // The index i stands for the same list throughout: 0 for "Para", 1 for "Cc" and 2 for "Bcc".
    // It links the button, the list beside it and the list number given to the mail object.
    for (int i = 0; i < 3; ++i) {
        btEnviar[i] = em(frBase, 4425, TopoLista[i] - TopoBase, 1095, 360, new QPushButton(QString::fromLatin1(textos[i])));
        btEnviar[i]->setObjectName(QStringLiteral("btEnviar%1").arg(i));
        // Without this, a push button in a dialog can become the default one and be pressed by the
        // Enter key.
        btEnviar[i]->setAutoDefault(false);
        connect(btEnviar[i], &QPushButton::clicked, this, [this, i] { btEnviar_Click(i); });
        ListaEnviar[i] = em(this, EsquerdaListas, TopoLista[i], LarguraListas, AlturaLista[i], new QListWidget);
        ListaEnviar[i]->setObjectName(QStringLiteral("ListaEnviar%1").arg(i));
        ListaEnviar[i]->installEventFilter(this);
    }
    const char* botoes[] = {"Confirmar", "Abandonar"};
    for (int i = 0; i < 2; ++i) {
        // The step of 1350 twips with a width of 1260 leaves 90 between the two buttons: they
        // start at 5370 and 6720.
        Botao[i] = em(this, 5370 + 1350 * i, 5790, 1260, 420, new QPushButton(QString::fromLatin1(botoes[i])));
        Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
        Botao[i]->setAutoDefault(false);
        connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
    }
    // The stacking matters: the bordered background goes below everything, and each coloured frame
    // sits just under what it marks, so only its margin shows around the edge.
    fundo->lower();
    lblLista->stackUnder(ListaEnviar[0]);
    lblBt->stackUnder(frBase);

    // Opening: the lists of the table, none chosen, on the window's own connection; the list
    // area closed; the mail object's lists are shown when the window is.
    livro_.Abre(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    listas_ = livro_.Listas();
    for (const auto& l : listas_) Listas->addItem(l.descricao);
    // Adding the first item to an empty combo selects it, so the choice is taken away again; the
    // user has to pick a list before loading.
    Listas->setCurrentIndex(-1);
    ActivaLista(false);
    // The address lists' views belong to the owner "EMAIL", shared by every user.
    vista_.setIdForm(IdForm);
    vista_.grelha = &GridDados->Modelo();
    vista_.Combo = cbViews;
    vista_.AdoCn = &cn_;
    vista_.LocalUser = LocalUser;
    vista_.ConfImp = false;
}

frm07EMailAdress::~frm07EMailAdress() = default;

// Registers how the address book is opened for a mail object. The dialog lives on the stack and
// exec blocks until it closes, so the pointer to the mail object is used only while that object is
// in the caller's hands. The result travels back through the object itself.
void frm07EMailAdress::Instala() {
    setLivroEnderecos([](Cls07Email& email) {
        frm07EMailAdress f(frmMain::instancia());
        f.EmailAdress = &email;
        f.exec();
    });
}

// The combo was filled from listas_ in order, so its index is also the index there. With nothing
// chosen the index is -1 and the name is empty. The trimmed name also identifies the list's saved
// view.
QString frm07EMailAdress::NomeLista() const {
    const int i = Listas->currentIndex();
    return i >= 0 && i < listas_.size() ? listas_[i].descricao.trimmed() : QString();
}

// The recipient lists are filled only the first time, so hiding and showing the window again does
// not discard what the user changed. The mail object counts its addresses from 1.
void frm07EMailAdress::showEvent(QShowEvent* e) {
    if (!jaActivado_) {
        for (int l = 0; l < 3; ++l) {
            ListaEnviar[l]->clear();
            if (EmailAdress)
                for (int n = 1; n <= EmailAdress->AdressCount(l); ++n) ListaEnviar[l]->addItem(EmailAdress->GetAdress(l, n));
        }
        ListaActual(0);
    }
    QDialog::showEvent(e);
    if (!jaActivado_) {
        jaActivado_ = true;
        // Done after the base class has handled the event. The focus arriving here goes through
        // eventFilter to Listas_GotFocus, so the window opens with the list area closed.
        Listas->setFocus();
    }
}

void frm07EMailAdress::mensagem(const QString& texto, int tipo) {
    KV2004RotinasBase::MostraInfo(texto, QStringLiteral("Velmora"), tipo, 0, nullptr);
}

// Switches between the window's two states: choosing a list, with only the load button active, and
// working with a loaded one, with the grid, its commands and the add buttons active. The recipient
// lists stay usable in both, so addresses can be removed at any time.
void frm07EMailAdress::ActivaLista(bool activa) {
    Command1->setEnabled(!activa);
    frBase->setEnabled(activa);
    for (QPushButton* b : btEnviar) b->setEnabled(activa);
    for (QListWidget* l : ListaEnviar) {
        QPalette p = l->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        l->setPalette(p);
    }
    views::LayoutGrelha& layout = GridDados->Layout();
    // The grid's background follows the state: the normal base colour when active, the window's
    // colour when closed, so that it looks disabled.
    const QColor cor = QApplication::palette().color(activa ? QPalette::Base : QPalette::Window);
    layout.BackColor = cor;
    layout.BackColorBkg = cor;
    GridDados->Refresh();
    for (const char* chave : BotoesDaGrelha) botoes_.value(QString::fromLatin1(chave))->setEnabled(activa);
}

// Runs the chosen list's query in the grid. With vista true the list is opened afresh, with its
// saved view and new columns; with false the same list is read again after a filter, keeping the
// columns. The result says whether the grid has a recordset to show.
bool frm07EMailAdress::AbreLista(bool vista) {
    const int i = Listas->currentIndex();
    // The frame's enabled state is part of the test, so ActivaLista(true) must come before this
    // call; otherwise ConsultaVazia is run in place of the list's query.
    const bool escolhida = frBase->isEnabled() && i >= 0 && i < listas_.size();
    // The list's saved view, named after the list; with none the view combo is left empty.
    if (vista && escolhida) vista_.ActivarVista(NomeLista(), true);
    QString sql = ConsultaVazia;
    if (escolhida && !listas_[i].sql.trimmed().isEmpty()) sql = KV2004RotinasBase::RepoeApostrofos(listas_[i].sql);
    // Each list (or view) shows its own columns as its query gives them: none are kept from the
    // last one. A query run again after the filter keeps the columns and their filters.
    if (vista) limpaColunas();
    // The list's query is the company's own configuration and runs as it is stored.
    if (!cn_.isOpen() || !GridDados->SetRecordset(cn_, sql)) {
        mensagem(cn_.isOpen() ? GridDados->DescErro() : QStringLiteral("Sem ligação à base de dados."), 4);
        return false;
    }
    // Without a chosen list or an active view, the plain query just run is the final result.
    if (!escolhida || !vista_.Activa) return true;
    // The view's columns, groups and sort keys go on the list's own columns (matched by key).
    if (vista) vista_.ConfiguraGrelha();
    // The column filters narrow the list's rows, their values bound, on columns the list's
    // query really has.
    const views::InstrucaoFiltro filtrada = vista_.ConsultaFiltrada(sql);
    // An unchanged text means the view has no filter to apply, so the query is not run a second
    // time.
    if (filtrada.Texto == sql) return true;
    if (!GridDados->SetRecordset(cn_, filtrada.Texto, filtrada.Valores)) {
        mensagem(GridDados->DescErro(), 4);
        // If the filtered query fails, the user sees the error and the list is shown again without
        // the filter. The result is then that of this second run.
        return GridDados->SetRecordset(cn_, sql);
    }
    return true;
}

void frm07EMailAdress::cbViews_Change(const QString& idLayout) {
    // While the view object binds the combo itself it is inactive, and nothing is run here.
    if (!vista_.Activa || !frBase->isEnabled()) return;
    // Activa is tested again because SetLayout may change it; the list is read only if the view is
    // still active.
    if (vista_.SetLayout(idLayout) && vista_.Activa) AbreLista(true);
}

// Going back to the combo closes the loaded list, so the rows on view cannot belong to a list
// other than the one named there. The recipients already chosen are kept.
void frm07EMailAdress::Listas_GotFocus() {
    ActivaLista(false);
    // The grid shows no rows until a list is loaded again.
    limpaColunas();
    // The condition is false for every row, so the grid gets a valid but empty recordset. It is
    // appended as text, so ConsultaVazia must not have a WHERE of its own.
    if (cn_.isOpen()) GridDados->SetRecordset(cn_, ConsultaVazia + QStringLiteral(" WHERE 1 = 0"));
}

// Groups and sort keys refer to columns by index, so they are cleared along with the columns; left
// behind, they would point at the wrong columns of the next list.
void frm07EMailAdress::limpaColunas() {
    GridDados->Groups().Clear();
    GridDados->SortKeys().Clear();
    GridDados->Layout().Columns = views::ColunasGrelha();
}

void frm07EMailAdress::CarregaLista() {
    if (Listas->currentIndex() < 0) {
        mensagem(QStringLiteral("Nenhuma lista de endereços está seleccionada."), 1);
    } else {
        // The area is opened before the query because AbreLista takes the list as chosen only when
        // frBase is enabled. If the query fails the area is closed again, which also brings back
        // the load button.
        ActivaLista(true);
        if (!AbreLista(true)) ActivaLista(false);
    }
    GridDados->Vista().setFocus();
}

// Remembers the list that a double click in the grid adds to, and moves the two coloured frames so
// that 30 twips of them show on each side of the list and of its button.
void frm07EMailAdress::ListaActual(int lista) {
    lista_ = lista;
    const QRect l = ListaEnviar[lista]->geometry();
    lblLista->setGeometry(l.adjusted(-px(30), -px(30), px(30), px(30)));
    QRect b = btEnviar[lista]->geometry();
    // The button's geometry is relative to frBase while lblBt belongs to the window, so the corner
    // is converted first. The second button, at 2430 inside the frame, is at 3330 in the window.
    b.moveTopLeft(btEnviar[lista]->mapTo(this, QPoint(0, 0)));
    lblBt->setGeometry(b.adjusted(-px(30), -px(30), px(30), px(30)));
}

void frm07EMailAdress::btEnviar_Click(int index) {
    ListaActual(index);
    AdicionaEnderecos(index);
}

// Adds to the list last made current, by its button or by the focus.
void frm07EMailAdress::GridDados_DblClick() {
    if (frBase->isEnabled()) AdicionaEnderecos(lista_);
}

// With the box ticked the grid's rows are gone through; otherwise only the current row is added.
void frm07EMailAdress::AdicionaEnderecos(int lista) {
    if (!ChkTodos->isChecked()) {
        AdicionaEndereco(lista);
        return;
    }
    // Every row in turn; an empty list adds nothing and says nothing.
    const int linhas = GridDados->RowCount();
    for (int r = 1; r <= linhas; ++r) {
        // AdicionaEndereco reads the grid's current row, so the loop has to move it; rows count
        // from 1, and the last row is the current one afterwards. A row that cannot be added shows
        // its message and the loop goes on.
        GridDados->setRow(r);
        AdicionaEndereco(lista);
    }
}

// Adds the addresses of the grid's current row to one recipient list. A missing column and an
// empty address are told apart, as the first is a matter of the list's query and the second of a
// single row.
void frm07EMailAdress::AdicionaEndereco(int lista) {
    std::optional<QVariant> valor;
    try {
        valor = GridDados->Value(QStringLiteral("Email"));
    } catch (const platform::Failure&) {
        // A failure while reading the column is treated like a column that is not there, so both
        // end in the same message below.
        valor.reset();
    }
    if (!valor) {
        mensagem(QStringLiteral("Lista de endereços sem a coluna [EMail] definida."), 4);
        return;
    }
    // A database null counts as an empty address.
    const QString endereco = valor->isNull() ? QString() : valor->toString().trimmed();
    if (endereco.isEmpty()) {
        mensagem(QStringLiteral("Endereço de email está vazio."), 4);
        return;
    }
    // A row may hold a list: each of its addresses is one recipient, and a row with one that
    // cannot be sent to adds none.
    QList<platform::EnderecoEmail> lidos;
    QString erro;
    if (!platform::analisaEnderecos({endereco}, lidos, erro)) {
        mensagem(erro, 4);
        return;
    }
    // Reached only when the whole text was accepted, so a row adds its addresses together or not
    // at all, apart from those InsereEndereco finds already in the list.
    for (const QString& e : platform::separaEnderecos(endereco)) InsereEndereco(lista, e);
}

// The comparison ignores case, so the same address in other capitals is not added again and the
// first spelling stays. Only the given list is searched: an address may stand in "Para" and in
// "Cc" at once.
void frm07EMailAdress::InsereEndereco(int lista, const QString& endereco) {
    const QString chave = endereco.toUpper();
    for (int i = 0; i < ListaEnviar[lista]->count(); ++i)
        if (ListaEnviar[lista]->item(i)->text().toUpper() == chave) return;
    ListaEnviar[lista]->addItem(endereco);
}

void frm07EMailAdress::GridDados_ColumnHeaderClick(int colIndex) {
    // Override cursors are stacked, so this one needs the matching restore at the end; a return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views::LayoutGrelha& layout = GridDados->Layout();
    // A grouped column reverses its group's order; any other sorts by itself alone, descending
    // when it was sorted ascending, else ascending.
    int grupo = 0;
    // Groups are counted from 1, so 0 can stand for "not grouped".
    for (int g = 1; g <= layout.Groups.Count(); ++g)
        if (layout.Groups.Item(g).ColIndex == colIndex) grupo = g;
    if (grupo) {
        GridDados->InverteGrupo(grupo);
    } else {
        // The new order depends only on the clicked column: not sorted or descending (-1) becomes
        // ascending (1), and ascending becomes descending. Repeated clicks therefore alternate.
        bool ascendente = false;
        const views::ChavesGrelha& chaves = layout.SortKeys;
        for (int k = 1; k <= chaves.Count(); ++k)
            if (chaves.Item(k).ColIndex == colIndex) ascendente = chaves.Item(k).SortOrder == 1;
        views::ChavesGrelha novas;
        novas.Add(colIndex, ascendente ? -1 : 1);
        // Replacing the whole set drops the keys of other columns, so one column sorts at a time.
        GridDados->SortKeys().Replace(novas);
    }
    QApplication::restoreOverrideCursor();
}

// Carries out the toolbar's commands by key; a key that matches no branch does nothing. The
// dialogs opened here are modal and work through pointers to the grid's own columns, keys or
// model, which stay in place while exec runs.
void frm07EMailAdress::TBar_ButtonClick(const QString& chave) {
    if (chave == QLatin1String("SELECCIONAR")) {
        if (Botao[0]->isEnabled()) Botao_Click(0);
    } else if (chave == QLatin1String("ELIMINAR")) {
        // Empties the three lists on screen only; the mail object keeps its addresses until the
        // window is confirmed.
        for (QListWidget* l : ListaEnviar) l->clear();
    } else if (chave == QLatin1String("MOVETOP")) {
        // The move commands are skipped on an empty grid, where there is no row to go to.
        if (GridDados->RowCount() > 0) GridDados->MoveFirst();
    } else if (chave == QLatin1String("MOVEPREV")) {
        if (GridDados->RowCount() > 0) GridDados->MovePrevious();
    } else if (chave == QLatin1String("MOVENEXT")) {
        if (GridDados->RowCount() > 0) GridDados->MoveNext();
    } else if (chave == QLatin1String("MOVEBOTTOM")) {
        if (GridDados->RowCount() > 0) GridDados->MoveLast();
    } else if (chave == QLatin1String("AGRUPAR")) {
        GridDados->setGroupByBoxVisible(!GridDados->GroupByBoxVisible());
        // The action is checkable and toggles by itself when clicked, so its state is set from the
        // grid's to keep the two in step.
        botoes_.value(chave)->setChecked(GridDados->GroupByBoxVisible());
    } else if (chave == QLatin1String("ORDENAR")) {
        views::frm2004Ordenar d(this);
        d.grid = &GridDados->Columns();
        d.mySort = &GridDados->SortKeys();
        d.exec();
    } else if (chave == QLatin1String("COLUNAS")) {
        views::frm2004VerColunas d(this);
        d.grid = &GridDados->Columns();
        d.Obj = GridDados;
        d.exec();
    } else if (chave == QLatin1String("PROCURAR")) {
        views::frm2004Procurar d(this);
        d.grid = &GridDados->Columns();
        d.Obj = &GridDados->Modelo();
        d.exec();
    } else if (chave == QLatin1String("FILTRAR")) {
        views::frm2004Filtrar d(this);
        d.grid = &GridDados->Columns();
        d.Obj = &GridDados->Modelo();
        d.exec();
        // A filter dialog that was not confirmed leaves the view's layout alone and the list is
        // not read again.
        if (d.Ok) {
            // The filter is kept as the view's layout, and the list's rows are read again
            // through it.
            vista_.setStringLayout(GridDados->LayoutString());
            AbreLista(false);
        }
    } else if (chave == QLatin1String("LAYOUT")) {
        views::frm2004Layout d(this);
        d.setmyIdForm(IdForm);
        // The same name that AbreLista looks up when a list is loaded, which is what ties a saved
        // view to its list.
        d.NomeVista = NomeLista();
        d.bFixa = true;
        d.LocalUser = vista_.LocalUser;
        d.myGrelha = &GridDados->Modelo();
        d.myObj = cbViews;
        d.exec();
        d.bFixa = false;
    } else if (chave == QLatin1String("HELP")) {
        QString ficheiro = Globais::AjudaGeral;
        KV2004RotinasBase::MostraAjuda(this, 0, ficheiro);
    } else if (chave == QLatin1String("SAIR")) {
        reject();
    }
}

// Index 0 confirms and the other button abandons. Without a mail object there is nowhere to put
// the addresses, so both just close the window as rejected.
void frm07EMailAdress::Botao_Click(int index) {
    if (!EmailAdress) {
        hide();
        done(QDialog::Rejected);
        return;
    }
    if (index == 0) {
        // What the mail object receives is what can be sent: an address it was handed that
        // cannot be is named, and the window stays for it to be removed.
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < ListaEnviar[l]->count(); ++i) {
                // All three lists are checked before the mail object is touched, so an address
                // that fails leaves the object as it was.
                QList<platform::EnderecoEmail> lidos;
                QString erro;
                if (!platform::analisaEnderecos({ListaEnviar[l]->item(i)->text()}, lidos, erro)) {
                    ListaActual(l);
                    // The faulty address is made current so the user sees which one the message
                    // means and can remove it with Delete.
                    ListaEnviar[l]->setCurrentRow(i);
                    mensagem(erro, 4);
                    return;
                }
            }
        // From here nothing is checked any more: the addresses go over list by list, in the order
        // shown. Duplicates within a list were already refused when rows were added.
        EmailAdress->Ok = true;
        EmailAdress->Iniciar();
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < ListaEnviar[l]->count(); ++i) EmailAdress->AddAdress(l, ListaEnviar[l]->item(i)->text());
        hide();
        done(QDialog::Accepted);
    } else {
        // Abandoning only marks the mail object; what was changed in the lists on screen is not
        // passed on.
        EmailAdress->Ok = false;
        hide();
        done(QDialog::Rejected);
    }
}

bool frm07EMailAdress::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Listas && event->type() == QEvent::FocusIn) {
        Listas_GotFocus();
        // Returning false lets the combo handle its focus event as usual after the list area is
        // closed.
        return false;
    }
    for (int l = 0; l < 3; ++l) {
        if (watched != ListaEnviar[l]) continue;
        // Entering a recipient list makes it the current one; the event then goes on to the base
        // class.
        if (event->type() == QEvent::FocusIn) ListaActual(l);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // Deleting the item takes it out of its list widget. The Delete key counts as handled
            // even when no item was selected, so it does not travel further.
            if (QListWidgetItem* i = ListaEnviar[l]->currentItem(); i && i->isSelected()) delete i;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace reports::forms

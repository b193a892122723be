// The configuration dialog of a list grid.
#include "views/forms/frm2004VerColunas.h"

#include "shell/Globais.h"
#include "shell/Presenter.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/PaginaFerramentas.h"
#include "views/forms/PaginaOutros.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace views {

namespace {

// A field's number: its leading number ("," as the point), a Boolean as 1 or 0; 0 otherwise.
double numero(const QVariant& v) {
    // Used for the check field of the configuration table, whose value may come back from the grid
    // as a number, a text or a Boolean.
    if (v.isNull()) return 0;
    // As text a Boolean would read "true" and give 0, so it is handled before the parsing.
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    const QString t = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    int fim = 0;
    // Takes digits and points, and a sign only in first place: "12,5 cm" becomes "12.5" and gives
    // 12.5. Text with two points, such as "1.234,5" turned into "1.234.5", does not parse as a
    // whole and gives 0.
    while (fim < t.size() && (t[fim].isDigit() || t[fim] == QLatin1Char('.') || (fim == 0 && (t[fim] == QLatin1Char('-') || t[fim] == QLatin1Char('+')))))
        ++fim;
    bool ok = false;
    const double d = t.left(fim).toDouble(&ok);
    return ok ? d : 0;
}

// A whole number the grid takes for a setting, when the field holds one of the codes it knows.
std::optional<int> codigo(const QVariant& v, std::initializer_list<int> validos) {
    // The whole text must be an integer: "", "1,5" and "abc" give no value, and so does 6 when
    // checked against Funcoes. Aplicar() then leaves the column's setting alone.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok || std::find(validos.begin(), validos.end(), n) == validos.end()) return std::nullopt;
    return n;
}

// One row describes one column of the configuration grid. The row order is also the field order of
// Tabela, which Load() fills and Aplicar() reads by number, so a row cannot be moved alone. "Ver"
// must stay second: SeleccionaTodas(), Aplicar() and the row colouring use field 2.
struct ColunaConfig {
    const char* key;
    const char* caption;
    int largura;
    const char* dica;
    int edicao;  // 0 read-only, 1 text, 3 list; -1 the check box
    int alinhaCab;
    int alinhaTexto;
    int lista;  // 0 none, 1 alignments, 2 functions
};

// The configuration grid's columns, in their order; the table's fields follow it.
const ColunaConfig ColunasActuais[] = {
    {"Coluna", "Descrição da Coluna", 3250, "", 0, 0, 0, 0},
    {"Ver", "Ver", 400, "Visível (Sim/Não)", -1, 1, 0, 0},
    {"Titulo", "Titulo", 1200, "Titulo da Coluna", 1, 0, 0, 0},
    {"Formato", "Formato Coluna", 1200, "Formato de Valores na Coluna", 1, 0, 0, 0},
    {"Prefixo", "Prefixo Grupo", 1200, "Texto para Prefixo de Grupo", 1, 0, 0, 0},
    {"Funcao", "Funções", 900, "Função para Totais de Grupo", 3, 1, 1, 2},
    {"Totais", "Formato Totais", 1200, "Formato de Valores de Totais", 1, 0, 0, 0},
    {"Grupo", "Formato Grupo", 1200, "Formato para Valor de Grupo", 1, 0, 0, 0},
    {"Cab", "Cabeçalho", 900, "Alinhamento do Titulo da Coluna", 3, 1, 0, 1},
    {"Conteudo", "Conteúdo", 900, "Alinhamento dos Dados da Coluna", 3, 1, 1, 1},
};
// From the fourth field on the order differs from the newer table: 4 is the totals prefix, 5 the
// function, 6 the format, 7 and 8 the alignments. Load() and Aplicar() branch on antigo_ to follow
// it.
const ColunaConfig ColunasAntigas[] = {
    {"Coluna", "Descrição da Coluna", 3250, "", 0, 0, 0, 0},
    {"Ver", "Ver", 400, "Visível (Sim/Não)", -1, 1, 0, 0},
    {"Titulo", "Titulo", 1200, "Titulo da Coluna", 1, 0, 0, 0},
    {"Prefixo", "Totais", 1200, "Prefixo para Totais de Grupo", 1, 0, 0, 0},
    {"Funcao", "Funções", 900, "Função para Totais de Grupo", 3, 1, 1, 2},
    {"Formato", "Formato", 1200, "Formato da Coluna", 1, 0, 0, 0},
    {"Cab", "Cabeçalho", 900, "Alinhamento do Titulo da Coluna", 3, 1, 0, 1},
    {"Conteudo", "Conteúdo", 900, "Alinhamento dados da Coluna", 3, 1, 1, 1},
};

// The codes offered by the alignment value list in constroiGrelha(). A code added there but not
// here could be picked, yet Aplicar() would not write it.
constexpr std::initializer_list<int> Alinhamentos = {0, 1, 2};
// The codes of the function list, with no 6 among them. They have to match the second value list
// in constroiGrelha() for the same reason as the alignments.
constexpr std::initializer_list<int> Funcoes = {0, 1, 2, 3, 4, 5, 7};

// Twips of the buttons on the right side.
constexpr int TopoAplicar = 3420, AlturaAplicar = 615, TopoGuardar = 4050, AlturaGuardar = 645;

}  // namespace

frm2004VerColunas::frm2004VerColunas(QWidget* parent) : frm2004VerColunas(false, parent) {}

// 8 and 10 are the lengths of ColunasAntigas and ColunasActuais; a field added to either table
// changes its number here.
frm2004VerColunas::frm2004VerColunas(bool antigo, QWidget* parent) : QDialog(parent), antigo_(antigo), campos_(antigo ? 8 : 10) {
    constroi();
}

// Builds both variants. The card and selection buttons, the two extra pages and "&Guardar" exist
// only in the newer dialog and the print page only in the older, so code shared by the two tests
// the pointer or antigo_ before using them.
void frm2004VerColunas::constroi() {
    setObjectName(antigo_ ? QStringLiteral("frmVerColunas") : QStringLiteral("frm2004VerColunas"));
    setWindowTitle(antigo_ ? QStringLiteral("Configurar Vista") : QStringLiteral(" Configurar grelha"));
    setModal(true);
    const double dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return PixelsDeTwips(twips, dpi); };

    lblTitulo = new QLabel(antigo_ ? QStringLiteral("Configuração da Vista de dados") : QStringLiteral("Configuração da Grelha de Dados"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("QLabel { background-color: palette(highlight); color: palette(highlighted-text); "
                                            "font-weight: bold; padding: 6px; }"));

    // The tabs.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* paginaColunas = new QWidget(SSTab1);
    paginaColunas->setObjectName(QStringLiteral("TabColunas"));
    GridColunas = new GrelhaLista(paginaColunas);
    GridColunas->setObjectName(QStringLiteral("GridColunas"));
    auto* colunasLayout = new QVBoxLayout(paginaColunas);
    colunasLayout->addWidget(GridColunas, 1);
    SSTab1->addTab(paginaColunas, QStringLiteral("C&olunas"));
    if (!antigo_) {
        auto* botoesColunas = new QHBoxLayout;
        cmdCartao = new QPushButton(QStringLiteral("Cartão"), paginaColunas);
        cmdCartao->setObjectName(QStringLiteral("cmdCartao"));
        cmdAnular = new QPushButton(QStringLiteral("Anular a Selecção em todas as colunas"), paginaColunas);
        cmdAnular->setObjectName(QStringLiteral("cmdAnular"));
        cmdSeleccionar = new QPushButton(QStringLiteral("Seleccionar todas as colunas"), paginaColunas);
        cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
        for (QPushButton* b : {cmdCartao, cmdAnular, cmdSeleccionar}) {
            b->setAutoDefault(false);
            botoesColunas->addWidget(b);
        }
        botoesColunas->addStretch();
        colunasLayout->addLayout(botoesColunas);
        connect(cmdCartao, &QPushButton::clicked, this, &frm2004VerColunas::Cartao);
        connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { SeleccionaTodas(true); });
        connect(cmdAnular, &QPushButton::clicked, this, [this] { SeleccionaTodas(false); });
        PagOutros = new PaginaOutros(SSTab1);
        PagOutros->setObjectName(QStringLiteral("Outros"));
        SSTab1->addTab(PagOutros, QStringLiteral("&Outros"));
        PagFerramentas = new PaginaFerramentas(SSTab1);
        PagFerramentas->setObjectName(QStringLiteral("Ferramentas"));
        SSTab1->addTab(PagFerramentas, QStringLiteral("F&erramentas"));
        // An imported layout is applied to the grid at once: the dialog's own values are stale.
        connect(PagFerramentas, &PaginaFerramentas::Importada, this, [this] { QDialog::reject(); });
    } else {
        auto* p = new QWidget(SSTab1);
        p->setObjectName(QStringLiteral("TabImpressao"));
        auto* l = new QVBoxLayout(p);
        // The print page edits the centred and the left title and five switches. Load() reads them
        // from the grid's printer properties and Aplicar() writes them back.
        txtTituloCentro = new QLineEdit(p);
        txtTituloCentro->setObjectName(QStringLiteral("txtTituloCentro"));
        txtTituloCentro->setAlignment(Qt::AlignCenter);
        txtTituloEsquerda = new QLineEdit(p);
        txtTituloEsquerda->setObjectName(QStringLiteral("txtTituloEsquerda"));
        l->addWidget(txtTituloCentro);
        l->addWidget(txtTituloEsquerda);
        // The order is shared with the list of values in Load() and the list of pointers in
        // Aplicar(); the three must change together.
        const char* opcoes[] = {"Ajustar Colunas à Largura de Página", "Colunas Fixas em Todas as páginas",
                                "Titulos das Colunas em todas as Páginas", "Converter Cores para Branco e Preto",
                                "Impressão sem Cores de Fundos"};
        for (size_t i = 0; i < chkImpressao.size(); ++i) {
            chkImpressao[i] = new QCheckBox(QString::fromUtf8(opcoes[i]), p);
            chkImpressao[i]->setObjectName(QStringLiteral("chkImpressao%1").arg(i));
            l->addWidget(chkImpressao[i]);
        }
        l->addStretch();
        SSTab1->addTab(p, QStringLiteral("&Impressão"));
    }
    // Connected after the pages are added, so adding them does not call mudaSeparador(); Load()
    // makes the first call itself.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frm2004VerColunas::mudaSeparador);

    // The right side.
    auto* direita = new QWidget(this);
    direita->setObjectName(QStringLiteral("Direita"));
    direita->setFixedWidth(px(2100));
    FrameLinhas = new QGroupBox(QStringLiteral("Linhas na Grelha"), direita);
    FrameLinhas->setObjectName(QStringLiteral("FrameLinhas"));
    auto* linhas = new QVBoxLayout(FrameLinhas);
    // The position of a button is its index in ValorLinhas, which holds the grid's code for it.
    const char* opcoesLinhas[] = {"Todas", "Nenhuma", "Horizontal", "Vertical"};
    for (size_t i = 0; i < OptLinhas.size(); ++i) {
        OptLinhas[i] = new QRadioButton(QString::fromLatin1(opcoesLinhas[i]), FrameLinhas);
        OptLinhas[i]->setObjectName(QStringLiteral("OptLinhas%1").arg(i));
        linhas->addWidget(OptLinhas[i]);
    }
    FrameLinhas->setGeometry(0, 0, px(1800), px(1700));
    auto* lblFixas = new QLabel(QStringLiteral(" Colunas Fixas"), direita);
    lblFixas->setGeometry(0, px(1800), px(1400), px(300));
    txtFixas = new CaixaNumerica(direita);
    txtFixas->setObjectName(QStringLiteral("txtFixas"));
    txtFixas->setGeometry(px(1450), px(1800), px(600), px(300));
    chkTotais = new QCheckBox(antigo_ ? QStringLiteral("Totais") : QStringLiteral("Ver Totais "), direita);
    chkTotais->setObjectName(QStringLiteral("chkTotais"));
    chkTotais->setGeometry(0, px(2250), px(1800), px(300));
    cmdAplicar = new QPushButton(QStringLiteral("&Aplicar"), direita);
    cmdAplicar->setObjectName(QStringLiteral("cmdAplicar"));
    cmdAplicar->setGeometry(0, px(TopoAplicar), px(1800), px(AlturaAplicar));
    // "Cancelar" takes the place of "&Guardar" at 4050 in the older dialog. In the newer it moves
    // below it, to 4050 + 645 + 45 = 4740.
    int topoCancelar = TopoGuardar;
    if (!antigo_) {
        cmdGuardar = new QPushButton(QStringLiteral("&Guardar"), direita);
        cmdGuardar->setObjectName(QStringLiteral("cmdGuardar"));
        cmdGuardar->setGeometry(0, px(TopoGuardar), px(1800), px(AlturaGuardar));
        cmdGuardar->setAutoDefault(false);
        connect(cmdGuardar, &QPushButton::clicked, this, [this] { Aplicar(true); });
        topoCancelar = TopoGuardar + AlturaGuardar + 45;
    }
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), direita);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(0, px(topoCancelar), px(1800), px(AlturaAplicar));
    // The buttons are placed by hand and not by a layout, so the panel has to be told its height:
    // 4740 + 615 + 60 = 5415 twips in the newer dialog and 4725 in the older. Otherwise a small
    // window could cut the last button off.
    direita->setMinimumHeight(px(topoCancelar + AlturaAplicar + 60));
    for (QPushButton* b : {cmdAplicar, cmdCancelar}) b->setAutoDefault(false);
    connect(cmdAplicar, &QPushButton::clicked, this, [this] { Aplicar(false); });
    connect(cmdCancelar, &QPushButton::clicked, this, &frm2004VerColunas::Cancelar);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(SSTab1, 1);
    corpo->addWidget(direita);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitulo);
    l->addLayout(corpo, 1);
    resize(px(11500), px(6200));

    constroiGrelha();
    if (!antigo_) new EnterComoTab(this);
}

// Turns the configuration table of the variant into grid columns, sets the row colours and
// attaches Tabela, which is still empty at this point.
void frm2004VerColunas::constroiGrelha() {
    GrelhaLista& g = *GridColunas;
    ColunasGrelha& c = g.Columns();
    c.Clear();
    // The two tables differ in length but both give a plain pointer here, so one loop serves both.
    const auto linhasConfig = antigo_ ? std::begin(ColunasAntigas) : std::begin(ColunasActuais);
    const auto fimConfig = antigo_ ? std::end(ColunasAntigas) : std::end(ColunasActuais);
    for (auto it = linhasConfig; it != fimConfig; ++it) {
        ColunaGrelha& col = c.Add(QString::fromLatin1(it->key), QString::fromUtf8(it->caption));
        col.Width = it->largura;
        col.HeaderToolTip = QString::fromUtf8(it->dica);
        col.HeaderAlignment = it->alinhaCab;
        col.TextAlignment = it->alinhaTexto;
        // -1 is this table's own mark and is not passed on as an edit type: it becomes column type
        // 3 with edit type 1. The other values go to EditType unchanged.
        if (it->edicao == -1) {
            col.ColumnType = 3;
            col.EditType = 1;
        } else {
            col.EditType = it->edicao;
        }
        if (it->lista == 1) {
            col.HasValueList = true;
            // The order is the one the user sees; the cell holds the code. Picking "Centrado", the
            // first entry, stores 1, not 0.
            col.ValueList = {{1, QStringLiteral("Centrado"), 0}, {0, QStringLiteral("Esquerda"), 0}, {2, QStringLiteral("Direita"), 0}};
        } else if (it->lista == 2) {
            col.HasValueList = true;
            col.ValueList = {{0, QStringLiteral("Nenhuma"), 0}, {2, QStringLiteral("Soma"), 0},   {3, QStringLiteral("Média"), 0},
                             {1, QStringLiteral("Contar"), 0},  {5, QStringLiteral("Máximo"), 0}, {4, QStringLiteral("Mínimo"), 0},
                             {7, QStringLiteral("Conta"), 0}};
        }
    }
    g.Layout().ColumnHeaderHeight = 285;
    // The description, the check box and the title stay in sight while the formats are scrolled
    // sideways.
    g.Layout().FrozenColumns = 3;
    // Sorting is left to cabecalhoClicado(), which adds a third step that returns to the table's
    // own order.
    g.AllowSort = false;
    g.Vista().header()->setSectionsMovable(false);
    if (antigo_) {
        const QPalette p = QApplication::palette();
        g.Modelo().FormatStyles[QStringLiteral("VER")] = {p.color(QPalette::Button), p.color(QPalette::ButtonText)};
    } else {
        // The names "VER" and "VISTO" are how the RowFormat handler below refers to these styles.
        // The older dialog defines no "VISTO", so the handler asks for it in the newer one only.
        g.Modelo().FormatStyles[QStringLiteral("VER")] = {QColor(192, 192, 192), {}};
        g.Modelo().FormatStyles[QStringLiteral("VISTO")] = {QColor(255, 255, 0), {}};
        g.setRecordNavigatorString(QStringLiteral("Linha:|de"));
    }
    connect(&g, &GrelhaLista::RowFormat, this, [this](int row, FormatoLinha* f) {
        // The first cell looks like a heading in each row. In the newer dialog a row whose column
        // is marked visible turns yellow; the absolute value accepts 1 and -1 alike as checked.
        f->EstiloPrimeiraCelula = QStringLiteral("VER");
        if (!antigo_ && std::fabs(numero(GridColunas->Modelo().Value(row, 2))) == 1) f->EstiloLinha = QStringLiteral("VISTO");
    });
    connect(&g, &GrelhaLista::ColumnHeaderClick, this, &frm2004VerColunas::cabecalhoClicado);
    // Called once all the columns have been filled in by direct assignment, and before the table
    // is attached.
    g.Modelo().ColunasAlteradas();
    g.setAllowEdit(true);
    // The grid is given the address of the member, so Tabela is not copied here. After changing it
    // directly, Load() and SeleccionaTodas() call Refetch() to bring the cells up to date.
    g.SetTabela(&Tabela);
}

// An explicit grid wins over the columns of Obj. With neither the result is null, which the loops
// in Load() and Aplicar() test before each step.
ColunasGrelha* frm2004VerColunas::colunas() const { return grid ? grid : (Obj ? &Obj->Columns() : nullptr); }

// Decides which columns get a row. Load() and Aplicar() must use the same test, because the rows
// carry no column number and are paired with the columns by counting. A column whose title is
// emptied here no longer qualifies at the next loading.
bool frm2004VerColunas::Configuravel(const ColunaGrelha& coluna) { return coluna.Width > 0 && !coluna.Caption.trimmed().isEmpty(); }

void frm2004VerColunas::Load() {
    // Set first, so a caller may run Load() before showing the dialog and showEvent() will not
    // fill it a second time.
    carregado_ = true;
    ColunasGrelha* cols = colunas();
    const int fixas = Obj ? Obj->FrozenColumns() : 0;
    SSTab1->setCurrentIndex(0);
    // Setting the tab that is already current sends no signal, so the pages are enabled and
    // disabled by hand here.
    mudaSeparador(0);
    Tabela.Clear();
    int contadas = 0;
    // Goes by position, left to right as the grid shows the columns, and Aplicar() walks the same
    // way. The fields of each row follow ColunasAntigas or ColunasActuais.
    for (int p = 1; cols && p <= cols->Count(); ++p) {
        ColunaGrelha& c = cols->ItemPorPosicao(p);
        if (Configuravel(c)) {
            // The caption becomes the empty tool tip, in the grid, whatever closes the dialog.
            if (c.HeaderToolTip.isEmpty()) c.HeaderToolTip = c.Caption;
            if (antigo_)
                Tabela.AddRow({c.HeaderToolTip, c.Visible ? 1 : 0, c.Caption, c.GroupTotalsPrefix, c.AggregateFunction, c.Format,
                               c.HeaderAlignment, c.TextAlignment});
            else
                Tabela.AddRow({c.HeaderToolTip, c.Visible ? 1 : 0, c.Caption, c.Format, c.GroupPrefix, c.AggregateFunction,
                               c.TotalFormat, c.GroupValueFormat, c.HeaderAlignment, c.TextAlignment});
        }
        // The grid counts frozen columns with the hidden ones, the box only the visible. With 3
        // frozen and the second hidden, the box shows 2; Aplicar() converts back.
        if (c.Visible && p <= fixas) ++contadas;
    }
    MostraSQL();
    GridColunas->Refetch();
    txtFixas->setValue(contadas);
    const int linhas = Obj ? Obj->GridLines() : -1;
    // A value of none of the options selects none.
    for (size_t i = 0; i < OptLinhas.size(); ++i) {
        // A checked radio button in an exclusive group cannot be unchecked by code, so the rule is
        // lifted for the moment of the change.
        OptLinhas[i]->setAutoExclusive(false);
        OptLinhas[i]->setChecked(ValorLinhas[i] == linhas);
        OptLinhas[i]->setAutoExclusive(true);
    }
    // Only style 2 counts as totals shown. Any other style leaves the box unchecked, and Aplicar()
    // then writes 0 in its place.
    chkTotais->setChecked(Obj && Obj->GroupFooterStyle() == 2);
    if (antigo_ && Obj) {
        const PropriedadesImpressao& pp = Obj->Layout().PrinterProperties;
        QString centro = pp.HeaderString(1);
        // The centred title is kept behind a carriage return; a title without one is shown whole.
        if (centro.startsWith(QLatin1Char('\r'))) centro.remove(0, 1);
        txtTituloCentro->setText(centro);
        txtTituloEsquerda->setText(pp.HeaderString(3));
        const bool opcoes[] = {pp.FitColumns, pp.RepeatFrozenCols, pp.RepeatHeaders, pp.TranslateColors, pp.TransparentBackground};
        for (size_t i = 0; i < chkImpressao.size(); ++i) chkImpressao[i]->setChecked(opcoes[i]);
    }
    PreencheOutros();
    if (cmdGuardar) {
        const double dpi = logicalDpiX();
        // On the way in Operacao is the caller's request: 1 offers "&Guardar". Aplicar() and
        // reject() later overwrite it with the outcome.
        cmdGuardar->setVisible(Operacao == 1);
        // Without "&Guardar" the apply button grows by the difference of the two buttons' spans.
        const int altura = Operacao == 1 ? AlturaAplicar : TopoGuardar + AlturaGuardar - TopoAplicar - AlturaAplicar;
        // Without "&Guardar" the height is 4050 + 645 - 3420 - 615 = 660 twips, against 615 with
        // it. Top and width stay the same.
        cmdAplicar->setGeometry(0, PixelsDeTwips(TopoAplicar, dpi), cmdAplicar->width(), PixelsDeTwips(altura, dpi));
    }
}

void frm2004VerColunas::showEvent(QShowEvent* e) {
    // Filled before the base class handles the event, so the dialog appears with its values. Later
    // shows keep what is there unless the caller runs Load() again.
    if (!carregado_) Load();
    QDialog::showEvent(e);
}

void frm2004VerColunas::changeEvent(QEvent* e) {
    if (!antigo_ && e->type() == QEvent::ActivationChange && isActiveWindow()) Globais::AjudaActual = Globais::AjudaGeral;
    QDialog::changeEvent(e);
}

// Runs on each change of tab and once from Load(). Disabled pages leave the Tab order, and their
// shortcuts do not answer while another page is in front.
void frm2004VerColunas::mudaSeparador(int indice) {
    // Only the tab in sight takes the focus.
    for (int i = 0; i < SSTab1->count(); ++i) SSTab1->widget(i)->setEnabled(i == indice);
}

// Sorts the configuration grid by one column, as AllowSort is off. Only the grid's sort keys
// change: Aplicar() reads Tabela by row number, so the table itself must keep the order in which
// Load() filled it.
void frm2004VerColunas::cabecalhoClicado(int colIndex) {
    ColunasGrelha& c = GridColunas->Columns();
    if (colIndex < 1 || colIndex > c.Count() || c.Item(colIndex).Grouped) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 0 means the column is not a sort key. The first click finds 0 and sorts by 1, the second
    // finds 1 and sorts by -1, the third finds -1 and leaves the list of keys empty.
    int ordem = 0;
    const ColeccaoChaves& k = GridColunas->SortKeys();
    for (int i = 1; i <= k.Count(); ++i)
        if (k.Item(i).ColIndex == colIndex) ordem = k.Item(i).SortOrder;
    // Ascending, then descending, then the rows as the table has them.
    ChavesGrelha novas;
    if (ordem == 1)
        novas.Add(colIndex, -1);
    else if (ordem == 0)
        novas.Add(colIndex, 1);
    // All the keys are replaced at once, so a click on another heading drops the earlier sort
    // instead of adding to it.
    GridColunas->SortKeys().Replace(novas);
    QApplication::restoreOverrideCursor();
}

void frm2004VerColunas::Cartao() {
    GrelhaLista& g = *GridColunas;
    // True when the grid is in view 0, the rows, and so is about to change to cards. The value
    // describes the view to come, not the present one.
    const bool cartoes = g.View() == 0;
    // The description column is hidden among the cards and returns with the rows.
    g.Columns().Item(1).Visible = !cartoes;
    g.setView(cartoes ? 1 : 0);
    g.Refresh();
    // The button names the view it leads to, not the one in sight.
    if (cmdCartao) cmdCartao->setText(cartoes ? QStringLiteral("Linhas") : QStringLiteral("Cartão"));
    g.setFocus();
}

// Writes the check field straight into Tabela and refreshes the grid afterwards in one go. The
// columns of the list grid itself are untouched until Aplicar().
void frm2004VerColunas::SeleccionaTodas(bool sim) {
    for (int r = 1; r <= Tabela.RowCount(); ++r) Tabela.setValue(r, 2, sim ? 1 : 0);
    GridColunas->Refetch();
}

// Checks first and writes afterwards: when no column is selected it returns false with the dialog
// open and no setting of the list grid changed. Otherwise it writes the columns, then the settings
// of the whole grid, and closes the dialog.
bool frm2004VerColunas::Aplicar(bool guardar) {
    // Must come before the table is read, or a value still being typed in a cell would be missed.
    GridColunas->ConfirmaEdicao();
    bool algum = false;
    for (int r = 1; r <= Tabela.RowCount() && !algum; ++r) algum = numero(Tabela.Value(r, 2)) != 0;
    if (!algum) {
        shell::presenter().MsgBox(QStringLiteral("Tem de seleccionar, pelo menos, uma coluna."), shell::vbExclamation, windowTitle());
        return false;
    }
    ColunasGrelha* cols = colunas();
    const int n = static_cast<int>(txtFixas->Value());
    int k = 0, visiveis = 0, fixas = 0;
    for (int p = 1; cols && p <= cols->Count(); ++p) {
        ColunaGrelha& c = cols->ItemPorPosicao(p);
        // Same order and same test as in Load(), so the next row belongs to this column. The test
        // runs before the caption is replaced below, and the row count guards against more columns
        // than rows. The columns must not be moved while the dialog is open.
        if (Configuravel(c) && k < Tabela.RowCount()) {
            const QVariantList f = Tabela.Row(++k);
            // Field numbers count from 1, as in the configuration tables. A number past the end
            // gives an empty value.
            const auto campo = [&f](int i) { return f.value(i - 1); };
            // A value the grid does not take for a setting leaves the setting as it is.
            const auto codigoEm = [&](int i, std::initializer_list<int> validos, int& destino) {
                if (const auto v = codigo(campo(i), validos)) destino = *v;
            };
            c.Caption = campo(3).toString();
            if (antigo_) {
                c.GroupTotalsPrefix = campo(4).toString();
                codigoEm(7, Alinhamentos, c.HeaderAlignment);
                codigoEm(8, Alinhamentos, c.TextAlignment);
                codigoEm(5, Funcoes, c.AggregateFunction);
                c.Format = campo(6).toString();
            } else {
                c.GroupPrefix = campo(5).toString();
                codigoEm(9, Alinhamentos, c.HeaderAlignment);
                codigoEm(10, Alinhamentos, c.TextAlignment);
                codigoEm(6, Funcoes, c.AggregateFunction);
                c.Format = campo(4).toString();
                c.GroupValueFormat = campo(8).toString();
                c.TotalFormat = campo(7).toString();
            }
            // Set before the count below, which must use the new visibility and not the one the
            // grid had.
            c.Visible = numero(campo(2)) != 0;
        }
        // The box counts visible columns: the hidden ones before and between them go with them.
        if (c.Visible) ++visiveis;
        // With 2 in the box and the columns visible, hidden, visible, visible, the count of
        // visible ones runs 1, 1, 2, 3 and fixas stops at 3: the hidden column is included. A
        // number above the visible columns freezes all of them.
        if (visiveis <= n) ++fixas;
    }
    txtFixas->setValue(fixas);
    if (Obj) {
        Obj->setFrozenColumns(static_cast<short>(fixas));
        // When no option is checked, because Load() found a value of none of them, the grid's
        // lines stay as they are.
        for (size_t i = 0; i < OptLinhas.size(); ++i)
            if (OptLinhas[i]->isChecked()) Obj->setGridLines(ValorLinhas[i]);
        if (antigo_) {
            PropriedadesImpressao& pp = Obj->Layout().PrinterProperties;
            // The carriage return is put in front each time and Load() removes one, so repeated
            // use does not pile them up.
            pp.setHeaderString(1, QLatin1Char('\r') + txtTituloCentro->text());
            pp.setHeaderString(3, txtTituloEsquerda->text());
            // Pointers, so that the loop can write each switch; the order is that of the check
            // boxes in constroi().
            bool* opcoes[] = {&pp.FitColumns, &pp.RepeatFrozenCols, &pp.RepeatHeaders, &pp.TranslateColors, &pp.TransparentBackground};
            for (size_t i = 0; i < chkImpressao.size(); ++i) *opcoes[i] = chkImpressao[i]->isChecked();
        }
        Obj->setGroupFooterStyle(chkTotais->isChecked() ? 2 : 0);
        EscreveOutros();
        // Last, so that the grid is drawn once with all the settings in place.
        Obj->Refresh();
    }
    // The outcome for the caller, set before the dialog closes: 1 when the layout is also to be
    // saved, 0 when it was only applied. This class does not save it.
    Operacao = guardar ? 1 : 0;
    QDialog::accept();
    return true;
}

// Esc and the window's close button arrive here too, so Operacao does not keep the caller's 1 and
// a cancelled dialog is not taken for a request to save. An import calls the base class directly
// and leaves Operacao alone.
void frm2004VerColunas::reject() {
    Operacao = 0;
    QDialog::reject();
}

void frm2004VerColunas::MostraSQL() {
    // Runs on each loading, so the tools page follows the current Obj; null tells it that there is
    // no grid.
    if (PagFerramentas) PagFerramentas->setGrelha(Obj ? &Obj->Modelo() : nullptr);
}

// The counterpart of EscreveOutros(): the page reads the grid's model on loading and writes to the
// same model on applying. In the older dialog, or without Obj, both do nothing.
void frm2004VerColunas::PreencheOutros() {
    if (PagOutros && Obj) PagOutros->Preenche(Obj->Modelo());
}

void frm2004VerColunas::EscreveOutros() {
    if (PagOutros && Obj) PagOutros->Escreve(Obj->Modelo());
}

}  // namespace views

// The tab "&Outros" of the grid configuration dialog, and the font dialog it opens.
#include "views/forms/PaginaOutros.h"

#include "platform/Conversao.h"
#include "views/GrelhaLogo.h"
#include "views/KV2004RotinasGrelha.h"
#include "views/ModeloGrelha.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace views {

namespace {

// Edits a grid's print titles, print options, fonts, colours and heights on one tab, as a working
// copy. Preenche loads the widgets from the grid and Escreve stores them back; between the two,
// edits stay out of the grid, the fonts waiting in the scratch layout of GrelhaLogo() and the
// colours in cores_. The print options travel as numbered positions of one flags text, which caixa
// maps to check boxes. TipoLetra changes a font through a replaceable function, EscolheFonte
// unless setDialogoFonte put in another, and mostraFontes then refreshes the samples.
DialogoFonte& dialogoFonte() {
    static DialogoFonte d = &EscolheFonte;
    return d;
}

QCheckBox* novaCaixa(const QString& texto, const QString& nome, QWidget* pai) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}

// Both height boxes are built here, so they share one range. The spin box clamps what it is given:
// a height of 6000 is shown as 5000, and Escreve then writes 5000.
QDoubleSpinBox* altura(const QString& nome, QWidget* pai) {
    auto* a = new QDoubleSpinBox(pai);
    a->setObjectName(nome);
    a->setRange(0, 5000);
    a->setDecimals(1);
    a->setSingleStep(15);  // a pixel at the usual screen's 96 dots per inch
    return a;
}

}  // namespace

// An empty function brings back EscolheFonte instead of being stored, because TipoLetra calls
// whatever is held here without testing it, and calling an empty std::function throws.
void setDialogoFonte(DialogoFonte dialogo) { dialogoFonte() = dialogo ? std::move(dialogo) : DialogoFonte(&EscolheFonte); }

// Works on its own copies, the embedded font dialog and escolhida; fonte and cor are written only
// after the dialog is accepted, so cancelling leaves both as they came.
bool EscolheFonte(QFont& fonte, QColor& cor, QWidget* dono) {
    QDialog d(dono);
    d.setWindowTitle(QStringLiteral("Tipo de Letra"));
    auto* fontes = new QFontDialog(fonte, &d);
    fontes->setOptions(QFontDialog::NoButtons);
    // QFontDialog is a window by itself; as a plain widget it sits inside this dialog's layout.
    // Its own buttons are off because the OK and Cancelar below decide for font and colour
    // together.
    fontes->setWindowFlags(Qt::Widget);
    QColor escolhida = cor;
    auto* btCor = new QPushButton(QStringLiteral("&Cor..."), &d);
    const auto mostraCor = [&] { btCor->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(escolhida.name())); };
    mostraCor();
    QObject::connect(btCor, &QPushButton::clicked, &d, [&] {
        const QColor c = QColorDialog::getColor(escolhida, &d, QStringLiteral("Cor do texto"));
        // A cancelled colour dialog returns an invalid colour, and the earlier choice then stands.
        if (c.isValid()) escolhida = c;
        mostraCor();
    });
    auto* botoes = new QDialogButtonBox(&d);
    botoes->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(fontes);
    l->addWidget(btCor);
    l->addWidget(botoes);
    if (d.exec() != QDialog::Accepted) return false;
    const QFont nova = fontes->currentFont();
    // Copied one by one, so that the properties of fonte not listed here keep their values instead
    // of being replaced by those of the dialog's font.
    fonte.setFamily(nova.family());
    fonte.setPointSizeF(nova.pointSizeF());
    fonte.setBold(nova.bold());
    fonte.setItalic(nova.italic());
    fonte.setUnderline(nova.underline());
    fonte.setStrikeOut(nova.strikeOut());
    cor = escolhida;
    return true;
}

PaginaOutros::PaginaOutros(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaOutros"));
    auto* l = new QVBoxLayout(this);

    auto* titulos = new QGridLayout;
    txtTituloCentro = new QLineEdit(this);
    txtTituloCentro->setObjectName(QStringLiteral("txtTituloCentro"));
    // The limit also applies to setText: a longer title from the grid is cut to 60 characters
    // here, 30 in the left title, and Escreve writes back the cut text.
    txtTituloCentro->setMaxLength(60);
    txtTituloCentro->setAlignment(Qt::AlignCenter);
    txtTituloEsquerda = new QLineEdit(this);
    txtTituloEsquerda->setObjectName(QStringLiteral("txtTituloEsquerda"));
    txtTituloEsquerda->setMaxLength(30);
    txtTituloEsquerda->setAlignment(Qt::AlignRight);
    titulos->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Centrado)"), this), 0, 0);
    titulos->addWidget(txtTituloCentro, 0, 1);
    titulos->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Esquerda)"), this), 1, 0);
    titulos->addWidget(txtTituloEsquerda, 1, 1);
    l->addLayout(titulos);

    auto* orientacao = new QGroupBox(QStringLiteral("ORIENTAÇÃO DA PÁGINA"), this);
    optVertical = new QRadioButton(QStringLiteral("Vertical"), orientacao);
    optVertical->setObjectName(QStringLiteral("optVertical"));
    optHorizontal = new QRadioButton(QStringLiteral("Horizontal"), orientacao);
    optHorizontal->setObjectName(QStringLiteral("optHorizontal"));
    optVertical->setChecked(true);
    auto* lo = new QHBoxLayout(orientacao);
    lo->addWidget(optVertical);
    lo->addWidget(optHorizontal);
    l->addWidget(orientacao);

    // Builds the frame for index i, 0 for the headers and 1 for the rows, the same index that
    // Fonte, cores_ and TipoLetra use. alt is a reference to the member pointer, so the caller's
    // height box is set from here.
    const auto quadroFonte = [this](int i, const QString& titulo, QDoubleSpinBox*& alt) {
        auto* q = new QGroupBox(titulo, this);
        auto* g = new QGridLayout(q);
        btTipoLetra[i] = new QPushButton(QStringLiteral("Tipo Letra..."), q);
        btTipoLetra[i]->setObjectName(QStringLiteral("btTipoLetra%1").arg(i));
        lblFonte[i] = new QLabel(QStringLiteral("Tipo de letra actual"), q);
        lblFonte[i]->setObjectName(QStringLiteral("lblFonte%1").arg(i));
        alt = altura(QStringLiteral("txtAltura%1").arg(i), q);
        g->addWidget(btTipoLetra[i], 0, 0);
        g->addWidget(lblFonte[i], 0, 1);
        g->addWidget(new QLabel(QStringLiteral("  Altura "), q), 1, 0);
        g->addWidget(alt, 1, 1);
        // i is captured by value because the click comes long after this call has ended.
        connect(btTipoLetra[i], &QPushButton::clicked, this, [this, i] { TipoLetra(i); });
        return q;
    };
    auto* fontes = new QHBoxLayout;
    QGroupBox* cabecalhos = quadroFonte(0, QStringLiteral("Títulos Colunas"), txtAlturaTitulos);
    chkTitulosVisiveis = novaCaixa(QStringLiteral("Titulos Colunas Visíveis"), QStringLiteral("chkTitulosVisiveis"), cabecalhos);
    // The cast holds because quadroFonte gave the frame a QGridLayout. Rows 0 and 1 are taken
    // there, so the box goes on row 2 across both columns.
    static_cast<QGridLayout*>(cabecalhos->layout())->addWidget(chkTitulosVisiveis, 2, 0, 1, 2);
    fontes->addWidget(cabecalhos);
    fontes->addWidget(quadroFonte(1, QStringLiteral("Linhas de dados "), txtAlturaLinhas));
    l->addLayout(fontes);

    auto* imprimir = new QGroupBox(QStringLiteral("IMPRIMIR"), this);
    auto* gi = new QGridLayout(imprimir);
    chkLinhasGrelha = novaCaixa(QStringLiteral("Linhas de Grelha"), QStringLiteral("chkLinhasGrelha"), imprimir);
    chkIcons = novaCaixa(QStringLiteral("Icons"), QStringLiteral("chkIcons"), imprimir);
    chkLimitesSQL = novaCaixa(QStringLiteral("Limites em SQL"), QStringLiteral("chkLimitesSQL"), imprimir);
    chkPrimeiroGrupo = novaCaixa(QStringLiteral("1º Grupo em Todas as Páginas e Salto de Página"), QStringLiteral("chkPrimeiroGrupo"), imprimir);
    chkSoResumo = novaCaixa(QStringLiteral("Só o Resumo (Grupos)"), QStringLiteral("chkSoResumo"), imprimir);
    chkTotaisGerais = novaCaixa(QStringLiteral("Totais Gerais"), QStringLiteral("chkTotaisGerais"), imprimir);
    int linha = 0;
    // The six boxes take rows 0 to 5 and leave linha at 6, the row of the column headings; the
    // loop below increments first, so the four groups fall on rows 7 to 10.
    for (QCheckBox* c : {chkLinhasGrelha, chkIcons, chkLimitesSQL, chkPrimeiroGrupo, chkSoResumo, chkTotaisGerais}) gi->addWidget(c, linha++, 0, 1, 4);
    gi->addWidget(new QLabel(QStringLiteral("Junto c/ Detalhes"), imprimir), linha, 1);
    gi->addWidget(new QLabel(QStringLiteral("Roda-pé"), imprimir), linha, 2);
    gi->addWidget(new QLabel(QStringLiteral("Linhas"), imprimir), linha, 3);
    for (int g = 0; g < 4; ++g) {
        ++linha;
        gi->addWidget(new QLabel(QStringLiteral(" %1º Grupo ").arg(g + 1), imprimir), linha, 0);
        chkJunto[g] = novaCaixa(QString(), QStringLiteral("chkJunto%1").arg(g), imprimir);
        chkRodape[g] = novaCaixa(QString(), QStringLiteral("chkRodape%1").arg(g), imprimir);
        chkLinhas[g] = novaCaixa(QString(), QStringLiteral("chkLinhas%1").arg(g), imprimir);
        gi->addWidget(chkJunto[g], linha, 1);
        gi->addWidget(chkRodape[g], linha, 2);
        gi->addWidget(chkLinhas[g], linha, 3);
    }
    l->addWidget(imprimir);
    // The first group repeated with a page break, or repeated beside the details: one or the other.
    connect(chkPrimeiroGrupo, &QCheckBox::toggled, this, [this](bool v) {
        // Unticking the other box fires its toggled signal with false, which its handler ignores,
        // so the pair cannot call each other endlessly. Both may be off at once.
        if (v) chkJunto[0]->setChecked(false);
    });
    connect(chkJunto[0], &QCheckBox::toggled, this, [this](bool v) {
        if (v) chkPrimeiroGrupo->setChecked(false);
    });
}

// Maps a position of the flags text to its box; each run of four starts at group 0, so 5 gives
// chkJunto[2] and 22 gives chkRodape[2]. Preenche and Escreve use the result unchecked for the
// positions they list, so a position added to their lists needs a case here too.
QCheckBox* PaginaOutros::caixa(int p) const {
    switch (p) {
    case 2: return chkPrimeiroGrupo;
    case 3: case 4: case 5: case 6: return chkJunto[static_cast<size_t>(p - 3)];
    case 9: return chkLinhasGrelha;
    case 10: return chkSoResumo;
    case 11: return chkTotaisGerais;
    case 12: case 13: case 14: case 15: return chkLinhas[static_cast<size_t>(p - 12)];
    case 18: return chkLimitesSQL;
    case 19: return chkIcons;
    case 20: case 21: case 22: case 23: return chkRodape[static_cast<size_t>(p - 20)];
    default: return nullptr;
    }
}

// Reads the working font from the scratch layout, not from the grid; the two agree after Preenche
// until TipoLetra changes one.
QFont PaginaOutros::Fonte(int i) const { return i == 0 ? GrelhaLogo().HeaderFont : GrelhaLogo().Font; }

void PaginaOutros::Preenche(ModeloGrelha& grelha) {
    const LayoutGrelha& g = grelha.Layout();
    const PropriedadesImpressao& p = g.PrinterProperties;
    txtTituloEsquerda->setText(p.HeaderString(3));
    QString centro = p.HeaderString(1);
    // The title is edited on a single line, so one leading carriage return is dropped before it is
    // shown.
    if (centro.startsWith(QLatin1Char('\r'))) centro.remove(0, 1);
    txtTituloCentro->setText(centro);

    const QString flags = p.HeaderString(2);
    // Clears what an earlier grid left ticked, since the loop further down only ticks boxes. The
    // range takes in positions without a box, hence the null test.
    for (int n = 1; n <= 25; ++n)
        if (QCheckBox* c = caixa(n)) c->setChecked(false);
    (KV2004RotinasGrelha::ColunaActiva(flags, 1) ? optHorizontal : optVertical)->setChecked(true);
    // The order counts when the flags hold both 2 and 3: ticking chkPrimeiroGrupo for 2 comes
    // first, then ticking chkJunto[0] for 3 unticks it, so 3 wins.
    for (const int n : {2, 3, 4, 5, 6, 12, 13, 14, 15, 20, 21, 22, 23, 9, 10, 11, 18, 19})
        if (KV2004RotinasGrelha::ColunaActiva(flags, n)) caixa(n)->setChecked(true);

    txtAlturaLinhas->setValue(g.RowHeight);
    txtAlturaTitulos->setValue(g.ColumnHeaderHeight);
    chkTitulosVisiveis->setChecked(g.ColumnHeaders);

    // The working fonts are the scratch layout's, copied from the grid.
    GrelhaLogo().HeaderFont = g.HeaderFont;
    GrelhaLogo().Font = g.Font;
    // Same order as the fonts, headers then rows. Fonts and colours must both be in place before
    // mostraFontes draws the samples from them.
    cores_ = {g.HeaderForeColor, g.ForeColor};
    mostraFontes();
}

void PaginaOutros::Escreve(ModeloGrelha& grelha) {
    LayoutGrelha& g = grelha.Layout();
    PropriedadesImpressao& p = g.PrinterProperties;
    p.setHeaderString(3, txtTituloEsquerda->text());
    p.setHeaderString(1, txtTituloCentro->text());

    // Starts from the grid's present flags instead of an empty text, so that positions without a
    // control on this tab are carried along.
    QString flags = p.HeaderString(2);
    KV2004RotinasGrelha::DefineColunaActiva(flags, 1, optHorizontal->isChecked());
    for (const int n : {10, 11, 9, 18, 19, 2, 3, 4, 5, 6, 12, 13, 14, 15, 20, 21, 22, 23})
        KV2004RotinasGrelha::DefineColunaActiva(flags, n, caixa(n)->isChecked());
    p.setHeaderString(2, flags);

    g.HeaderFont = Fonte(0);
    g.Font = Fonte(1);
    g.HeaderForeColor = cores_[0];
    g.ForeColor = cores_[1];
    // Whole twips, halves to even.
    g.RowHeight = platform::clng(txtAlturaLinhas->value());
    // The box allows one decimal, so 322.5 is stored as 322 and 323.5 as 324.
    g.ColumnHeaderHeight = platform::clng(txtAlturaTitulos->value());
    g.ColumnHeaders = chkTitulosVisiveis->isChecked();
    // Comes last, once titles, flags, fonts, colours and heights are all in the layout, so the
    // grid is told of the change when it is complete.
    grelha.LayoutAlterado();
}

// The dialog receives copies, so a cancel returns with the working font and colour untouched. An
// accepted choice goes to the scratch layout and cores_ and shows in the sample; the grid gets it
// from Escreve.
void PaginaOutros::TipoLetra(int i) {
    QFont f = Fonte(i);
    QColor c = cores_[static_cast<size_t>(i)];
    if (!dialogoFonte()(f, c, this)) return;
    (i == 0 ? GrelhaLogo().HeaderFont : GrelhaLogo().Font) = f;
    cores_[static_cast<size_t>(i)] = c;
    mostraFontes();
}

void PaginaOutros::mostraFontes() {
    for (int i = 0; i < 2; ++i) {
        const QFont f = Fonte(i);
        QLabel* r = lblFonte[static_cast<size_t>(i)];
        r->setFont(f);
        QPalette pal = r->palette();
        // An invalid colour is not put into the palette, so the label keeps the text colour it
        // already has.
        if (cores_[static_cast<size_t>(i)].isValid()) pal.setColor(QPalette::WindowText, cores_[static_cast<size_t>(i)]);
        r->setPalette(pal);
        // Only the text is rounded, to whole points: a font of 8.25 reads "8 pt." while the sample
        // is still drawn at 8.25.
        r->setText(QStringLiteral("%1 pt. %2").arg(std::lround(f.pointSizeF())).arg(f.family()));
    }
}

}  // namespace views

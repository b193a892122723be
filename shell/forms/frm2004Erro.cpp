// The connection-failure window.
#include "shell/forms/frm2004Erro.h"

#include "shell/Globais.h"
#include "shell/forms/Imagens.h"

#include <QFrame>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A connection string has hardly a blank to break at: it wraps at any character, so that the
// whole string, to its last item, stays in sight in the box.
class EtiquetaLigacao : public QLabel {
public:
    using QLabel::QLabel;
    // Tells the layouts that the height depends on the width, so they ask heightForWidth;
    // showEvent relies on this to make the window taller for a long connection string.
    bool hasHeightForWidth() const override { return true; }
    // Measures the text with the same wrapping flags that paintEvent draws with, less the margins.
    // The 100000 only gives the text room to run down, and qMax keeps the width at 1 or more when
    // the margins take it all.
    int heightForWidth(int largura) const override {
        const int m = contentsMargins().left() + contentsMargins().right();
        const int v = contentsMargins().top() + contentsMargins().bottom();
        return fontMetrics().boundingRect(QRect(0, 0, qMax(1, largura - m), 100000), kQuebra, text()).height() + v;
    }
    // Any width will do: the box gives it the window's width and asks the height for it.
    QSize sizeHint() const override {
        // A starting width of 30 average characters, with the height the text needs at that width:
        // at 8 pixels a character, 240 pixels wide.
        const int largura = fontMetrics().averageCharWidth() * 30;
        return {largura, heightForWidth(largura)};
    }
    // No minimum width, so a long string cannot push the fixed window wider; one line is the least
    // height.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    // Replaces the label's own painting, which breaks lines at words, so the word wrap that estilo
    // sets has no say here. Colour and font still come from the palette and font that estilo gave.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(contentsRect(), kQuebra, text());
    }

private:
    // Shared by measuring and painting: if the two used different flags, the height would not fit
    // the lines drawn and the last ones could be cut off.
    static constexpr int kQuebra = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
};

// Gives an existing label its name, font and white text and hands the same pointer back, so it
// serves both the plain labels of etiqueta and the EtiquetaLigacao built by the constructor.
QLabel* estilo(QLabel* l, const char* nome, int tamanho, bool negrito) {
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

QLabel* etiqueta(QWidget* pai, const char* nome, const QString& texto, int tamanho, bool negrito) {
    return estilo(new QLabel(texto, pai), nome, tamanho, negrito);
}
}  // namespace

frm2004Erro::frm2004Erro(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm2004Erro"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Comunicação com a Base de Dados"));

    lblTitle = etiqueta(this, "lblTitle", QString(), 11, true);
    auto* caixa = new QFrame(this);
    caixa->setObjectName(QStringLiteral("fraOBDC"));
    caixa->setFrameShape(QFrame::Box);
    lblOBDC = estilo(new EtiquetaLigacao(caixa), "lblOBDC", 12, true);
    lblOBDC->setTextFormat(Qt::PlainText);
    auto* lc = new QVBoxLayout(caixa);
    lc->addWidget(lblOBDC);
    Label4 = etiqueta(this, "Label4",
                      QStringLiteral("Canal de comunicação com a Base de Dados não foi encontrada ou está em uso exclusivo."), 10, true);
    // The driver's own reason (no such database, server down, password refused), under the message.
    lblMotivo = etiqueta(this, "lblMotivo", QString(), 9, false);
    // The driver's text is shown letter for letter: characters such as < are not taken as markup.
    lblMotivo->setTextFormat(Qt::PlainText);
    lblMotivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A hidden label takes no room in the layout, so without a reason Label5 follows Label4
    // directly.
    lblMotivo->hide();
    Label5 = etiqueta(this, "Label5", QStringLiteral("Se o problema persistir, contacte os serviços de apoio técnico."), 9, false);
    auto* fabricante = etiqueta(this, "lblFabricante", QStringLiteral("Velmora — Integração de Postos de Venda"), 8, false);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frm2004Erro::cmdOK_Click);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(fabricante, 1);
    botoes->addWidget(cmdOK);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitle);
    l->addWidget(caixa);
    l->addWidget(Label4);
    l->addWidget(lblMotivo);
    l->addWidget(Label5);
    l->addStretch();
    l->addLayout(botoes);
    // The size is fixed before poeFundo, which asks for a picture of the window's current size.
    setFixedSize(kLargura, kAltura);
    poeFundo();

    // Runs after the widgets are built, since it writes into lblTitle.
    Form_Load();
}

// Trims the reason first, so one made only of blanks counts as empty and hides the label; "
// timeout " becomes "Motivo: timeout". Call it before showing the window, because the height is
// worked out in showEvent.
void frm2004Erro::setMotivo(const QString& motivo) {
    const QString texto = motivo.trimmed();
    lblMotivo->setText(texto.isEmpty() ? QString() : QStringLiteral("Motivo: ") + texto);
    lblMotivo->setVisible(!texto.isEmpty());
}

// Must run again after each change of size, as the brush holds a picture made for the size at the
// time of the call.
void frm2004Erro::poeFundo() {
    QPalette p = palette();
    p.setBrush(QPalette::Window, QBrush(Imagens::Fundo(Globais::CodigoFundo, size())));
    setPalette(p);
    setAutoFillBackground(true);
}

void frm2004Erro::showEvent(QShowEvent* e) {
    // As tall as the texts given before showing need, never below the window's own height.
    QLayout* l = layout();
    // The height the layout needs at the window's width, margins included; the plain size hint
    // serves only if no item's height depends on its width.
    const int precisa = l->hasHeightForWidth() ? l->totalHeightForWidth(kLargura) : l->totalSizeHint().height();
    // Texts needing 340 pixels give a window 340 high; texts needing 250 leave it at 300.
    const int altura = qMax(kAltura, precisa);
    // The picture is made anew only when the height changes. A later showing with shorter texts
    // brings the window back down, as the comparison is with the current height.
    if (altura != height()) {
        setFixedSize(kLargura, altura);
        poeFundo();
    }
    QDialog::showEvent(e);
}

QString frm2004Erro::TextoTitulo() {
    return Globais::TituloPrograma + QStringLiteral(" - Versão ") + Globais::Versao(1, 2);
}

void frm2004Erro::Form_Load() { lblTitle->setText(TextoTitulo()); }

void frm2004Erro::cmdOK_Click() { accept(); }

bool frm2004Erro::event(QEvent* e) {
    // Each activation of this window points the program's shared help topic at the general one;
    // the event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

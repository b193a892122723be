// The logo window.
#include "shell/forms/frmLogo.h"

#include "config/ConfigBase.h"
#include "shell/Globais.h"
#include "shell/forms/Imagens.h"

#include <QFrame>
#include <QLabel>

namespace {

// The label starts without text: frmMain::RePaintLogo fills in the title, company and user labels,
// and Form_Resize the signal text.
QLabel* etiqueta(QWidget* pai, const char* nome, int tamanho, bool negrito) {
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// With no frame shape, the filled background is all there is to see, so the line takes its colour
// from the palette's Window role, which Form_Load sets to white.
QFrame* linha(QWidget* pai, const char* nome) {
    auto* l = new QFrame(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    l->setFixedHeight(2);
    return l;
}

}  // namespace

frmLogo::frmLogo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLogo"));
    // Takes no input: clicks and the mouse go to the client area behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);

    // Created before the labels and lines because later siblings stack above earlier ones; created
    // last, the picture would cover them.
    ImgFundo = new QLabel(this);
    ImgFundo->setObjectName(QStringLiteral("ImgFundo"));
    ImgFundo->setScaledContents(true);
    ImgFundo->setPixmap(Imagens::Fundo(Globais::CodigoFundo));

    lblEmpresa = etiqueta(this, "lblEmpresa", 8, true);
    lblMorada = etiqueta(this, "lblMorada", 8, true);
    lblCPostal = etiqueta(this, "lblCPostal", 8, true);
    lblContribuinte = etiqueta(this, "lblContribuinte", 8, true);
    lblUser = etiqueta(this, "lblUser", 9, true);
    lblTitulo = etiqueta(this, "lblTitulo", 16, true);
    lblTitulo->setAlignment(Qt::AlignCenter);
    Line1 = linha(this, "Line1");
    Line2 = linha(this, "Line2");
    lblSinal[0] = etiqueta(this, "lblSinal", 28, true);
    lblSinal[0]->setAlignment(Qt::AlignCenter);

    // Hidden at first; frmMain::Logo applies its remembered euro state right after building this
    // window.
    imgEuro = new QLabel(this);
    imgEuro->setObjectName(QStringLiteral("imgEuro"));
    imgEuro->setPixmap(Imagens::Euro());
    imgEuro->hide();

    // Runs last because it recolours labels and lines that must already exist.
    Form_Load();
}

QString frmLogo::TextoTitulo() {
    return Globais::TituloPrograma + QStringLiteral(" - v") + Globais::Versao(2, 4);
}

void frmLogo::Form_Load() {
    move(0, 0);
    for (QLabel* l : {lblEmpresa, lblMorada, lblCPostal, lblContribuinte, lblUser, lblTitulo, lblSinal[0]}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    for (QFrame* l : {Line1, Line2}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
    }
}

// Safe to repeat: it only places children and never resizes this window, so it cannot set off
// resizeEvent again. frmMain::MDIForm_Resize also calls it directly.
void frmLogo::Form_Resize() {
    lblSinal[0]->setText(Config().Sinalizacao);
    ImgFundo->setGeometry(0, 0, width(), height());
    // The company's lines at the top left, the title framed by the two lines in the middle,
    // the signal text below it, the user at the bottom left and the euro at the bottom right.
    const int w = width(), h = height();
    // Four rows of 18 pixels, with tops at 8, 26, 44 and 62.
    int y = 8;
    for (QLabel* l : {lblEmpresa, lblMorada, lblCPostal, lblContribuinte}) {
        l->setGeometry(12, y, w - 24, 18);
        y += 18;
    }
    // Everything in the middle block hangs on this height. With h = 600 it is 300: upper line at
    // 260, title from 266 to 298, lower line at 302 and signal text from 316, which leaves 4
    // pixels between the title and each line.
    const int meio = h / 2;
    Line1->setGeometry(w / 8, meio - 40, w * 3 / 4, 2);
    lblTitulo->setGeometry(0, meio - 34, w, 32);
    Line2->setGeometry(w / 8, meio + 2, w * 3 / 4, 2);
    lblSinal[0]->setGeometry(0, meio + 16, w, 56);
    lblUser->setGeometry(12, h - 30, w / 2, 20);
    // The 48-pixel box keeps 16 pixels free on the right and below.
    imgEuro->setGeometry(w - 64, h - 64, 48, 48);
}

void frmLogo::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

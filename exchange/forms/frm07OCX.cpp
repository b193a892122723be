// The check of the program's runtime parts.
#include "exchange/forms/frm07OCX.h"

#include "exchange/ComponentesPrograma.h"
#include "shell/forms/Imagens.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs a check once, at the form's first showing, and either closes by itself or stays open with
// the failure. The constructor builds the controls and hides the error part; Form_Load then calls
// the function held in Verificar. An empty answer starts a short timer whose slot sets Ok and
// hides the form, while other text is shown with the error frame and its button. ModoOFF and
// Verificar are read at that first showing, so they must be set before it.
const QColor AzulEscuro(0x00, 0x00, 0x40);
const QColor FundoClaro(0xC6, 0xD8, 0xEC);

QLabel* etiqueta(QWidget* pai, const char* nome, const QString& texto, const QColor& cor, bool negrito) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

}  // namespace

frm07OCX::frm07OCX(QWidget* dono) : QDialog(dono), Verificar(exchange::ComponenteEmFalta) {
    setObjectName(QStringLiteral("frm07OCX"));
    // No control box: the form closes itself, or by its own button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Verificação de componentes"));
    setFixedSize(PixelsDeTwips(7335), PixelsDeTwips(4140));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // The timeout arrives through the event loop, so the form hides after its show event has
    // returned and not in the middle of it.
    Timer1->setInterval(5);
    connect(Timer1, &QTimer::timeout, this, &frm07OCX::Timer1_Timer);

    Label2 = etiqueta(this, "Label2", QStringLiteral("A verificar os componentes da aplicação..."), QColor(0xC0, 0xC0, 0xC0), true);
    LblErro = etiqueta(this, "LblErro", QString(), Qt::white, true);
    // Plain text keeps a description holding "<" or "&" from being taken for markup by the label's
    // automatic format detection.
    LblErro->setTextFormat(Qt::PlainText);

    frErro = new QFrame(this);
    frErro->setObjectName(QStringLiteral("frErro"));
    frErro->setAutoFillBackground(true);
    QPalette pf = frErro->palette();
    pf.setColor(QPalette::Window, FundoClaro);
    frErro->setPalette(pf);
    Label1_0 = etiqueta(frErro, "Label1_0", QStringLiteral("Foram detectados OCX em falta, contacte os seus serviços técnicos de apoio"),
                        Qt::black, false);
    Label1_1 = etiqueta(frErro, "Label1_1", QStringLiteral("Serviços técnicos: consulte o seu revendedor"), Qt::black, true);
    Command1 = new QPushButton(QStringLiteral("Fechar"), frErro);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &frm07OCX::Command1_Click);
    auto* le = new QVBoxLayout(frErro);
    le->addWidget(Label1_0);
    le->addWidget(Label1_1);
    le->addWidget(Command1, 0, Qt::AlignRight);
    // A widget hidden explicitly stays hidden when its parent is shown, so Form_Load has to show
    // the labels and the button as well as the frame.
    for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(Label1_1), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(frErro)})
        w->hide();

    auto* l = new QVBoxLayout(this);
    l->addWidget(Label2);
    l->addWidget(LblErro, 1);
    l->addWidget(frErro);
    poeFundo(false);
}

void frm07OCX::poeFundo(bool alternativo) {
    // The plain look is dark blue; the alternative one lays the dialogs' background picture.
    QPalette p = palette();
    if (alternativo) p.setBrush(QPalette::Window, QBrush(Imagens::Fundo(QStringLiteral("PT"), size())));
    else p.setColor(QPalette::Window, AzulEscuro);
    setPalette(p);
    setAutoFillBackground(true);
}

void frm07OCX::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events come again at each later showing; the flag keeps the first outcome and stops the
    // check from running twice.
    if (carregado_) return;
    carregado_ = true;
    Form_Load();
}

void frm07OCX::Form_Load() {
    if (ModoOFF) {
        for (QLabel* l : {LblErro, Label2}) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(p);
        }
        poeFundo(true);
    }
    // An unset Verificar counts as nothing missing, since calling an empty std::function would
    // throw.
    const QString falta = Verificar ? Verificar() : QString();
    if (!falta.isEmpty()) {
        for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(Label1_1), static_cast<QWidget*>(Command1),
                           static_cast<QWidget*>(frErro)})
            w->show();
        Mensagem = falta;
        LblErro->setText(QStringLiteral("Erro : \r\n") + Mensagem);
        // Leaving before the timer starts is what keeps the form open with its error.
        return;
    }
    Timer1->start();
}

void frm07OCX::Timer1_Timer() {
    Timer1->stop();
    Ok = true;
    hide();
}

void frm07OCX::Command1_Click() {
    Ok = false;
    hide();
}

// The "PROBLEMA GRAVE" message.
#include "exchange/forms/frm07OcxMsg.h"

#include "shell/forms/Imagens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a fatal problem in a fixed-size dialog made of a title band, a message box and an
// explanation band. The constructor builds the controls but leaves the message box empty. The
// first show event calls Form_Load, which lays the background picture and copies Mensagem into the
// box, so the text must be set before showing. The button sets Ok to false and hides the form, and
// the caller reads Ok afterwards.
const QColor AzulEscuro(0x00, 0x00, 0x40);

QLabel* etiqueta(QWidget* pai, const char* nome, const QString& texto, const QColor& cor, bool negrito, int pontos = 0) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(negrito);
    // Zero means keeping the label's own size; Qt does not accept a point size of zero or less.
    if (pontos > 0) f.setPointSizeF(pontos);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

void pinta(QWidget* w, const QColor& cor) {
    // Without auto fill a child label lets its parent's background through, and the Window colour
    // set below would not be seen.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
}

}  // namespace

frm07OcxMsg::frm07OcxMsg(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm07OcxMsg"));
    // No control box: "Abandonar" is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("PROBLEMA GRAVE"));
    setFixedSize(PixelsDeTwips(7815), PixelsDeTwips(3240));

    // The dark band with the picture and the title.
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    pinta(Label3, AzulEscuro);
    // The picture and the title are children of the band label and laid out inside it, so they sit
    // on its dark fill.
    Image1 = new QLabel(Label3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Imagens::Icone(QStringLiteral("!"), QColor(0xC0, 0x00, 0x00), 32));
    Label2 = etiqueta(Label3, "Label2", QStringLiteral("PROBLEMA GRAVE"), Qt::white, true, 13.5);
    auto* banda = new QHBoxLayout(Label3);
    banda->addWidget(Image1);
    banda->addWidget(Label2, 1);

    lblMsg = etiqueta(this, "lblMsg", QString(), Qt::white, true);
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setFrameShape(QFrame::Box);
    // pinta starts from the label's current palette, so the white text colour set by etiqueta is
    // kept.
    pinta(lblMsg, AzulEscuro);
    lblMsg->setMinimumHeight(40);

    // The white band with the explanation and the contact line.
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    pinta(Label4, Qt::white);
    Label1_0 = etiqueta(Label4, "Label1_0",
                        QStringLiteral("O aparecimento deste ecrã significa que foi detectada a falta de, pelo menos, uma componente "
                                       "OCX/DLL fundamental para o bom funcionamento desta aplicação.  Contacte os serviços técnicos "
                                       "do seu revendedor."),
                        Qt::black, false);
    Label1_1 = etiqueta(Label4, "Label1_1", QStringLiteral("Serviços técnicos: consulte o seu revendedor"), Qt::black, true);
    auto* explicacao = new QVBoxLayout(Label4);
    explicacao->addWidget(Label1_0);
    explicacao->addWidget(Label1_1);

    Command1 = new QPushButton(QStringLiteral("Abandonar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(QIcon(Imagens::Icone(QStringLiteral("X"), QColor(0x80, 0x00, 0x00), 16)));
    connect(Command1, &QPushButton::clicked, this, &frm07OcxMsg::Command1_Click);

    auto* l = new QVBoxLayout(this);
    l->addWidget(Label3);
    l->addWidget(lblMsg);
    l->addWidget(Label4, 1);
    l->addWidget(Command1, 0, Qt::AlignRight);
}

void frm07OcxMsg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing loads the form; a Mensagem changed after that does not reach the box
    // through here.
    if (carregado_) return;
    carregado_ = true;
    Form_Load();
}

void frm07OcxMsg::Form_Load() {
    QPalette p = palette();
    // The picture shows around the bands and the message box: those have a Window colour of their
    // own, which a palette set on the parent does not replace.
    p.setBrush(QPalette::Window, QBrush(Imagens::Fundo(QStringLiteral("PT"), size())));
    setPalette(p);
    setAutoFillBackground(true);
    lblMsg->setText(Mensagem);
}

void frm07OcxMsg::Command1_Click() {
    Ok = false;
    hide();
}

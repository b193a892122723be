// The about box.
#include "shell/forms/frmAbout.h"

#include "shell/Globais.h"
#include "shell/Presenter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Builds a small box of fixed size with the program's title, version and contact lines, and closes
// it with "OK". mostrar creates it and runs it modally; the constructor ends with Form_Load, which
// writes the title from the program's global values. While the box is in use, changeEvent watches
// for activation and has Form_Activate set the shared help topic. StartSysInfo and GetKeyValue
// stand apart from this and only give fixed answers.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Acerca de ..."));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont negrito = lblTitle->font();
    negrito.setBold(true);
    // The title is 1.3 times the normal size: 10 points become 13.
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    lblTitle->setFont(negrito);

    auto* lblDescricao = new QLabel(QStringLiteral("Integrador da sede com os postos de venda."), this);
    auto* lblFabricante = new QLabel(QStringLiteral("Velmora — software de gestão"), this);
    auto* lblContacto = new QLabel(QStringLiteral("Para assistência contacte o seu fornecedor."), this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* textos = new QVBoxLayout;
    textos->addWidget(lblTitle);
    textos->addWidget(lblDescricao);
    textos->addSpacing(12);
    textos->addWidget(lblFabricante);
    textos->addWidget(lblContacto);
    textos->addStretch();
    auto* topo = new QHBoxLayout;
    topo->addWidget(Image1);
    topo->addLayout(textos, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(topo);
    geral->addLayout(botoes);
    // The box follows the size of its contents, so the title that Form_Load writes afterwards
    // still fits.
    geral->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void frmAbout::mostrar(QWidget* parent) {
    // The box lives on the stack: exec returns only once it is closed, and it is destroyed right
    // after.
    frmAbout box(parent);
    box.exec();
}

void frmAbout::Form_Load() {
    lblTitle->setText(Globais::TituloPrograma + QStringLiteral(" v") + Globais::Versao(1, 1));
}

void frmAbout::Form_Activate() { Globais::AjudaActual = Globais::AjudaPrograma; }

void frmAbout::changeEvent(QEvent* e) {
    // This event comes both when the window becomes active and when it stops being so; the test
    // keeps only the first, so leaving the box does not set the topic.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QDialog::changeEvent(e);
}

void frmAbout::StartSysInfo() {
    shell::presenter().MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), shell::vbOKOnly,
                              Globais::TituloPrograma);
}

bool frmAbout::GetKeyValue(long, const QString&, const QString&, QString& KeyVal) {
    // Emptied so that a caller ignoring the result does not go on with an old value.
    KeyVal.clear();
    return false;
}

// The error window.
#include "shell/forms/frm2004Msg.h"

#include "shell/KV2004Mensagens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

// Shows a failure on two tabs, the caller's text on one and the error number and system
// description on the other. The widgets themselves hold the data: they start empty, are filled
// from outside, and GravarLog reads them back to write the log entry. Both buttons go through
// fecha, which logs, sets bSair and accepts. The close box bypasses fecha, so it writes no entry
// and leaves bSair as it was.
frm2004Msg::frm2004Msg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm2004Msg"));
    setWindowTitle(QStringLiteral("Ocorrência/Anomalia"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, QColor(128, 128, 0));
    setPalette(fundo);
    setAutoFillBackground(true);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));

    // The pages and their widgets are created without a parent; the layouts and addTab give them
    // one, and with it an owner that deletes them.
    auto* ocorrencia = new QWidget;
    auto* icone = new QLabel;
    icone->setObjectName(QStringLiteral("Image1"));
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icone->setAlignment(Qt::AlignTop);
    lblMsg = new QPlainTextEdit;
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setReadOnly(true);
    auto* contacte = new QLabel(QStringLiteral("Contacte o administrador ou os seus serviços técnicos"));
    contacte->setObjectName(QStringLiteral("lblContacte"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(icone);
    topo->addWidget(lblMsg, 1);
    auto* lo = new QVBoxLayout(ocorrencia);
    lo->addLayout(topo, 1);
    lo->addWidget(contacte);
    tabs->addTab(ocorrencia, QStringLiteral("Ocorrência"));

    auto* sistema = new QWidget;
    auto* rotulo = new QLabel(QStringLiteral(" Erro Nº :"));
    lblnerr = new QLabel;
    lblnerr->setObjectName(QStringLiteral("lblnerr"));
    // The number is kept as text, shown literally, and turned back into a number by GravarLog.
    lblnerr->setTextFormat(Qt::PlainText);
    lblSys = new QPlainTextEdit;
    lblSys->setObjectName(QStringLiteral("lblSys"));
    lblSys->setReadOnly(true);
    auto* numero = new QHBoxLayout;
    numero->addWidget(rotulo);
    numero->addWidget(lblnerr, 1);
    auto* ls = new QVBoxLayout(sistema);
    ls->addLayout(numero);
    ls->addWidget(lblSys, 1);
    tabs->addTab(sistema, QStringLiteral("Informação de Sistema"));

    BTExit = new QPushButton(QStringLiteral("TERMINAR"));
    BTExit->setObjectName(QStringLiteral("BTExit"));
    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter presses "OK", so ending the program takes a deliberate press of "TERMINAR".
    OKButton->setDefault(true);
    connect(BTExit, &QPushButton::clicked, this, [this] { fecha(true); });
    connect(OKButton, &QPushButton::clicked, this, [this] { fecha(false); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BTExit);
    botoes->addWidget(OKButton);
    auto* l = new QVBoxLayout(this);
    l->addWidget(tabs, 1);
    l->addLayout(botoes);
    tabs->setFixedSize(480, 220);
    // The dialog takes its size from its contents and cannot be resized; the tabs' fixed size
    // therefore sets it.
    l->setSizeConstraint(QLayout::SetFixedSize);
}

void frm2004Msg::GravarLog() {
    // Logs what the window holds at this moment; a label that is empty or not a number is logged
    // as error 0.
    KV2004RotinasBase::GravarLogErros(lblMsg->toPlainText(), {lblnerr->text().toLong(), lblSys->toPlainText()});
}

void frm2004Msg::fecha(bool sair) {
    // The entry is written before accept lets the caller go on, and so before the caller can act
    // on bSair.
    GravarLog();
    bSair = sair;
    accept();
}

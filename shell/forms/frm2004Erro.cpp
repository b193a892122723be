// The connection-failure window.
#include "shell/forms/frm2004Erro.h"

#include "shell/Globais.h"
#include "shell/forms/Imagens.h"

#include <QFrame>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* etiqueta(QWidget* pai, const char* nome, const QString& texto, int tamanho, bool negrito) {
    auto* l = new QLabel(texto, pai);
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
}  // namespace

frm2004Erro::frm2004Erro(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm2004Erro"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Comunicação com a  Base de Dados"));

    lblTitle = etiqueta(this, "lblTitle", QString(), 11, true);
    auto* caixa = new QFrame(this);
    caixa->setObjectName(QStringLiteral("fraOBDC"));
    caixa->setFrameShape(QFrame::Box);
    lblOBDC = etiqueta(caixa, "lblOBDC", QString(), 12, true);
    lblOBDC->setTextFormat(Qt::PlainText);
    auto* lc = new QVBoxLayout(caixa);
    lc->addWidget(lblOBDC);
    Label4 = etiqueta(this, "Label4",
                      QStringLiteral("Canal de comunicação com a  Base de Dados não foi encontrada ou está em uso exclusivo."), 10, true);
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
    l->addWidget(Label5);
    l->addStretch();
    l->addLayout(botoes);
    setFixedSize(520, 300);

    QPalette p = palette();
    p.setBrush(QPalette::Window, QBrush(Imagens::Fundo(Globais::CodigoFundo, size())));
    setPalette(p);
    setAutoFillBackground(true);

    Form_Load();
}

QString frm2004Erro::TextoTitulo() {
    return QStringLiteral("%1 - Versão %2.%3.%4")
        .arg(Globais::TituloPrograma)
        .arg(Globais::VersaoMaior)
        .arg(Globais::VersaoMenor)
        .arg(Globais::VersaoRevisao, 2, 10, QLatin1Char('0'));
}

void frm2004Erro::Form_Load() { lblTitle->setText(TextoTitulo()); }

void frm2004Erro::cmdOK_Click() { accept(); }

bool frm2004Erro::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

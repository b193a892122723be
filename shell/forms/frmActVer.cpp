// The data-version window.
#include "shell/forms/frmActVer.h"
#include "shell/KV2004Mensagens.h"

#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/Schema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Tells the user that the data version must be updated and does the update when "OK" is pressed.
// The connection is opened during construction, through Form_Load, and a failure there is kept,
// not shown. OKButton_Click then either reports that failure or creates the index, closes the
// connection and records the version. The window closes in both cases.
frmActVer::frmActVer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmActVer"));
    setWindowTitle(QStringLiteral("Actualizar Versão"));

    Label1 = new QLabel(QStringLiteral("TEM DE ACTUALIZAR VERSÃO"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1->setMinimumSize(280, 60);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label1->setAutoFillBackground(true);
    QPalette cores = Label1->palette();
    // The label is drawn in the selection colours; the filled background set above is what makes
    // the Window colour show.
    cores.setColor(QPalette::Window, cores.color(QPalette::Highlight));
    cores.setColor(QPalette::WindowText, cores.color(QPalette::HighlightedText));
    Label1->setPalette(cores);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &frmActVer::OKButton_Click);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(OKButton);
    auto* geral = new QVBoxLayout(this);
    geral->addWidget(Label1);
    geral->addLayout(botoes);
    geral->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void frmActVer::Form_Load() {
    try {
        cn_.open(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    } catch (const platform::Failure& f) {
        // Catching the failure here lets the window still be built and shown; its number and text
        // wait for OKButton_Click.
        falhaLigacao_ = shell::ErrorInfo{f.Number, f.Description};
    }
}

void frmActVer::OKButton_Click() {
    try {
        // Thrown again so that an earlier connection failure reaches the same handler as a new
        // one, skipping the index and the setting.
        if (falhaLigacao_) throw platform::Failure(falhaLigacao_->Number, falhaLigacao_->Description);
        // The index the schema declares; one that exists already fails the statement.
        schema::createIndex(cn_, QStringLiteral("Documento"), QStringLiteral("ChkPrimOldDocumento"));
        cn_.close();
        // Comes last so that the version is recorded only when the index was created and the
        // connection closed without a failure. The key ends in the installation's identifier,
        // which keeps one entry per installation.
        platform::saveSetting(QStringLiteral("SEDEVERSAO") + Globais::IdInstalacao, QStringLiteral("2.2.3"));
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraErro(QStringLiteral("Falha ao actualizar Versão"), 0, shell::ErrorInfo{f.Number, f.Description});
    }
    // Reached after success and after a reported failure alike, so the dialog's result does not
    // tell whether the update worked.
    accept();
}

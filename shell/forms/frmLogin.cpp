// The login window: fills the engine's check with the typed texts and shows its outcome.
#include "shell/forms/frmLogin.h"

#include "config/ConfigBase.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/forms/EnterComoTab.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Places a control by its position and size in twips.
void coloca(QWidget* w, int esquerda, int topo, int largura, int altura) {
    w->setGeometry(esquerda / 15, topo / 15, largura / 15, altura / 15);
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

frmLogin::frmLogin(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("CONTROLO DE ACESSO"));
    // Fixed, without control box, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(7800 / 15, 4200 / 15);

    lblNomePrograma = rotulo(this, "lblNomePrograma", Globais::TituloAplicacao());
    coloca(lblNomePrograma, 1080, 330, 6465, 345);
    QFont grande = lblNomePrograma->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblNomePrograma->setFont(grande);
    lbNomeCliente = rotulo(this, "lbNomeCliente", QString());
    coloca(lbNomeCliente, 270, 1020, 7260, 375);
    Label6 = rotulo(this, "Label6", QStringLiteral("Nº Série :"));
    coloca(Label6, 270, 1350, 900, 255);
    lbNumSerie = rotulo(this, "lbNumSerie", QString());
    coloca(lbNumSerie, 1170, 1350, 3000, 255);
    lbMensErro = rotulo(this, "lbMensErro", QString());
    lbMensErro->setAlignment(Qt::AlignCenter);
    lbMensErro->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    coloca(lbMensErro, 270, 1920, 7125, 315);

    const char* nomes[] = {"lblLabels(0)", "lblLabels(1)", "lblLabels(2)"};
    const QString textos[] = {QStringLiteral("&Utilizador :"), QStringLiteral("Senha :"), QStringLiteral("&Data :")};
    const int posicoes[][2] = {{1590, 2610}, {1590, 2940}, {1890, 3300}};
    for (int i = 0; i < 3; ++i) {
        lblLabels[i] = new QLabel(textos[i], this);
        lblLabels[i]->setObjectName(QString::fromLatin1(nomes[i]));
        coloca(lblLabels[i], posicoes[i][0], posicoes[i][1], 1500, 285);
    }

    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    coloca(txtUsername, 3120, 2580, 1185, 315);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // One "*" per character, narrow enough that the box shows a whole password.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    coloca(txtPassword, 3120, 2940, 1185, 315);

    // The picker lies under the date box: only its drop-down button shows beside it. The
    // keyboard passes it by (its own box cannot be seen): the date is typed in the date box,
    // the calendar is opened with the mouse.
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setFocusPolicy(Qt::ClickFocus);
    DTPicker1->setDateRange(QDate(ControloAcesso::AnoMinimoTrabalho, 1, 1), QDate(ControloAcesso::AnoMaximoTrabalho, 12, 31));
    calendario_ = new QCalendarWidget(DTPicker1);
    DTPicker1->setCalendarWidget(calendario_);
    // Months and week days in Portuguese, whatever the desktop's language; the week starts on
    // Monday, as in Portugal.
    const QLocale portugues(QLocale::Portuguese, QLocale::Portugal);
    DTPicker1->setLocale(portugues);
    calendario_->setLocale(portugues);
    calendario_->setFirstDayOfWeek(Qt::Monday);
    coloca(DTPicker1, 3120, 3300, 1185, 285);
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setInputMask(QStringLiteral("00-00-0000;_"));
    coloca(txtData, 3150, 3330, 885, 240);
    // Wide enough for the whole date in this platform's font, the picker's button beside it.
    const int largura = qMax(txtData->width(), txtData->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 10);
    txtData->resize(largura, qMax(txtData->height(), txtData->fontMetrics().height() + 4));
    DTPicker1->resize(largura + 24, qMax(DTPicker1->height(), txtData->height() + 4));
    txtData->raise();
    lblLabels[0]->setBuddy(txtUsername);
    lblLabels[1]->setBuddy(txtPassword);
    lblLabels[2]->setBuddy(txtData);

    cmdOK = new QPushButton(QStringLiteral("&Entrar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    coloca(cmdOK, 6090, 2280, 1335, 735);
    cmdCancel = new QPushButton(QStringLiteral("&Abandonar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    coloca(cmdCancel, 6090, 3060, 1335, 705);
    // Enter in a box moves on; on a button it presses that button only.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    setTabOrder(txtUsername, txtPassword);
    setTabOrder(txtPassword, txtData);
    setTabOrder(txtData, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    new EnterComoTab(this);
    for (QWidget* w : {static_cast<QWidget*>(txtUsername), static_cast<QWidget*>(txtPassword),
                       static_cast<QWidget*>(txtData), static_cast<QWidget*>(DTPicker1)})
        w->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    // A date typed again after a correction is checked afresh by "&Entrar" (Alt+E leaves the
    // focus in the box, so no leaving checks it first).
    connect(txtData, &QLineEdit::textEdited, this, [this] { dataPorCorrigir_ = false; });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);
    connect(calendario_, &QCalendarWidget::clicked, this, &frmLogin::DTPicker1_CloseUp);
    connect(calendario_, &QCalendarWidget::activated, this, &frmLogin::DTPicker1_CloseUp);

    // Opening: connection, alternative connection string, dialect, company data, main window.
    controlo_.Abrir();
    txtData->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    ModoEcra(true);
    lbNumSerie->setText(Globais::IdInstalacao);
    ConfigBase& cfg = Config();
    cfg.DesignacaoEmpresa = controlo_.Empresa.DesignacaoEmpresa;
    cfg.ContribuinteEmpresa = controlo_.Empresa.ContribuinteEmpresa;
    cfg.EnderecoEmpresa = controlo_.Empresa.EnderecoEmpresa;
    cfg.CPostalEmpresa = controlo_.Empresa.CPostalEmpresa;
    cfg.MoedaBaseEmpresa = controlo_.Empresa.MoedaBaseEmpresa;
    lbNomeCliente->setText(cfg.DesignacaoEmpresa);
    txtUsername->setFocus();
}

frmLogin::~frmLogin() { controlo_.Fechar(); }

bool frmLogin::Mostra(QWidget* dono) {
    frmLogin f(dono);
    f.exec();
    return f.Ok();
}

void frmLogin::ModoEcra(bool entrada) {
    cmdOK->setText(QStringLiteral("&Entrar"));
    lbMensErro->setVisible(!entrada);
    cmdOK->setEnabled(entrada);
    cmdOK->setVisible(entrada);
    for (QWidget* w : {static_cast<QWidget*>(txtUsername), static_cast<QWidget*>(txtPassword),
                       static_cast<QWidget*>(txtData), static_cast<QWidget*>(DTPicker1)})
        w->setVisible(entrada);
    for (QLabel* l : lblLabels) l->setVisible(entrada);
}

void frmLogin::MostraErroAcesso(const QString& texto) {
    lbMensErro->setText(texto);
    ModoEcra(false);
}

void frmLogin::cmdOK_Click() {
    // A date box left wrong takes the focus back instead of the click, as it does on leaving.
    if (dataPorCorrigir_) {
        txtData->setFocus();
        return;
    }
    QString data = txtData->text();
    if (!ControloAcesso::ValidaDataTrabalho(data)) {
        CorrigeData(data);
        return;
    }
    switch (controlo_.Entrar(txtUsername->text(), txtPassword->text(), txtData->text())) {
    case ControloAcesso::Resultado::Admitido:
    case ControloAcesso::Resultado::Esgotado:
        hide();
        break;
    case ControloAcesso::Resultado::Recusado:
        // The message box has closed: the login is the window that takes the keys again.
        activateWindow();
        txtUsername->setFocus();
        break;
    case ControloAcesso::Resultado::FalhaGeral:
        MostraErroAcesso(ControloAcesso::TextoFalhaGeral);
        cmdCancel->setFocus();
        break;
    case ControloAcesso::Resultado::BaseIlegivel:
        MostraErroAcesso(ControloAcesso::TextoBaseIlegivel);
        cmdCancel->setFocus();
        break;
    case ControloAcesso::Resultado::EsquemaRecusado:
        MostraErroAcesso(controlo_.TextoErro);
        cmdCancel->setFocus();
        break;
    }
}

void frmLogin::reject() {
    controlo_.Abandonar();
    hide();
}

void frmLogin::CorrigeData(const QString& corrigida) {
    txtData->setText(corrigida);
    shell::presenter().MsgBox(ControloAcesso::TextoDataInvalida, shell::vbExclamation, ControloAcesso::TituloMensagens);
    // The message box has closed: the login takes the keys again, in the date box.
    activateWindow();
    txtData->setFocus();
}

void frmLogin::DTPicker1_CloseUp(const QDate& data) {
    txtData->setText(data.toString(QStringLiteral("dd-MM-yyyy")));
    txtData->setFocus();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtUsername || watched == txtPassword) {
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (watched == txtData) {
            QTimer::singleShot(0, txtData, [this] { txtData->setCursorPosition(0); });
        } else if (watched == DTPicker1) {
            // The picker opens on the box's date.
            try {
                DTPicker1->setDate(ControloAcesso::DataDoTexto(txtData->text()));
            } catch (const platform::Failure&) {
                // A year the picker cannot show: the box keeps its text.
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtData) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Another window or the picker's calendar taking the focus is not leaving the box.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && isVisible() && txtData->isVisible()) {
            QString data = txtData->text();
            dataPorCorrigir_ = !ControloAcesso::ValidaDataTrabalho(data);
            if (dataPorCorrigir_) {
                txtData->setText(data);
                // Said and given back once the focus has settled, not inside its move.
                QTimer::singleShot(0, txtData, [this, data] { CorrigeData(data); });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

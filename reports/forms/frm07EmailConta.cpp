// The mail account dialog.
#include "reports/forms/frm07EmailConta.h"

#include "platform/Settings.h"
#include "reports/forms/BotoesDialogo.h"
#include "reports/forms/ContaEmail.h"
#include "reports/forms/EnvioCorreio.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Where the account may allow a password without encryption.
bool semCifraPossivel(platform::SegurancaSmtp s) {
    return s == platform::SegurancaSmtp::Nenhuma || s == platform::SegurancaSmtp::Automatica;
}

// The security box's items, in order, as the settings write them.
const platform::SegurancaSmtp Segurancas[] = {platform::SegurancaSmtp::StartTls, platform::SegurancaSmtp::Tls,
                                              platform::SegurancaSmtp::Nenhuma, platform::SegurancaSmtp::Automatica};
constexpr int NumSegurancas = 4;

// The warnings of a connection without encryption.
const QString AvisoSenhaLegivel = QStringLiteral("Atenção: sem cifra, a palavra-passe e as mensagens passam legíveis na rede.");
const QString AvisoSenhaRecusada = QStringLiteral(
    "Atenção: sem cifra a palavra-passe não é enviada, e o envio é recusado. Escolha STARTTLS ou TLS, ou permita-o expressamente.");
const QString AvisoLegivel = QStringLiteral("Atenção: sem cifra, as mensagens passam legíveis na rede.");
// ... and of one encrypted only when the server offers it.
const QString AvisoTalvezSenhaLegivel = QStringLiteral(
    "Atenção: se o servidor não oferecer STARTTLS, a palavra-passe e as mensagens passam legíveis na rede.");
const QString AvisoTalvezLegivel = QStringLiteral("Atenção: se o servidor não oferecer STARTTLS, as mensagens passam legíveis na rede.");

// A blank security as the rule it applies: STARTTLS when the server offers it; required where a
// password is sent and may not go in clear.
const QString AutomaticaSeOferecido = QStringLiteral("Automática: STARTTLS se oferecido");
const QString AutomaticaObrigatorio = QStringLiteral("Automática: STARTTLS obrigatório");

}  // namespace

frm07EmailConta::frm07EmailConta(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm07EmailConta"));
    setWindowTitle(QStringLiteral("Conta de Correio"));
    setModal(true);

    txtServidor = new QLineEdit(this);
    txtServidor->setObjectName(QStringLiteral("txtServidor"));
    txtPorta = new QSpinBox(this);
    txtPorta->setObjectName(QStringLiteral("txtPorta"));
    txtPorta->setRange(0, 65535);
    txtPorta->setSpecialValueText(QStringLiteral("Habitual"));
    cbSeguranca = new QComboBox(this);
    cbSeguranca->setObjectName(QStringLiteral("cbSeguranca"));
    cbSeguranca->addItems({QStringLiteral("STARTTLS (porta 587)"), QStringLiteral("TLS (porta 465)"),
                           QStringLiteral("Nenhuma: sem cifra (porta 25)"), AutomaticaSeOferecido});
    txtUtilizador = new QLineEdit(this);
    txtUtilizador->setObjectName(QStringLiteral("txtUtilizador"));
    txtUtilizador->setPlaceholderText(QStringLiteral("em branco: sem autenticação"));
    txtSenha = new QLineEdit(this);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setEchoMode(QLineEdit::Password);
    txtSenha->setPlaceholderText(QStringLiteral("só para o teste; nunca é guardada"));
    txtRemetente = new QLineEdit(this);
    txtRemetente->setObjectName(QStringLiteral("txtRemetente"));
    txtTempo = new QSpinBox(this);
    txtTempo->setObjectName(QStringLiteral("txtTempo"));
    txtTempo->setRange(5, 3600);
    txtTempo->setSuffix(QStringLiteral(" s"));
    chkSemCifra = new QCheckBox(QStringLiteral("Permitir enviar a palavra-passe sem cifra"), this);
    chkSemCifra->setObjectName(QStringLiteral("chkSemCifra"));
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setTextFormat(Qt::PlainText);
    lblAviso->setWordWrap(true);
    lblAviso->setStyleSheet(QStringLiteral("color: #b00000;"));
    btTestar = new QPushButton(QStringLiteral("&Testar Ligação"), this);
    btTestar->setObjectName(QStringLiteral("btTestar"));
    btTestar->setAutoDefault(false);
    lblTeste = new QLabel(this);
    lblTeste->setObjectName(QStringLiteral("lblTeste"));
    lblTeste->setTextFormat(Qt::PlainText);
    lblTeste->setWordWrap(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Servidor:"), txtServidor);
    campos->addRow(QStringLiteral("&Porta:"), txtPorta);
    campos->addRow(QStringLiteral("Seg&urança:"), cbSeguranca);
    campos->addRow(QStringLiteral("&Utilizador:"), txtUtilizador);
    campos->addRow(QStringLiteral("Palavra-&passe:"), txtSenha);
    campos->addRow(QStringLiteral("&Remetente:"), txtRemetente);
    campos->addRow(QStringLiteral("Te&mpo de espera:"), txtTempo);
    campos->addRow(chkSemCifra);
    // The warning's place is kept for the longest warning (a hidden copy of each keeps its
    // size), so that nothing below it moves when one appears or changes.
    auto* zonaAviso = new QGridLayout;
    zonaAviso->setContentsMargins(0, 0, 0, 0);
    zonaAviso->addWidget(lblAviso, 0, 0, Qt::AlignTop);
    for (const QString& texto : {AvisoSenhaLegivel, AvisoSenhaRecusada, AvisoLegivel, AvisoTalvezSenhaLegivel, AvisoTalvezLegivel}) {
        auto* reserva = new QLabel(texto, this);
        reserva->setTextFormat(Qt::PlainText);
        reserva->setWordWrap(true);
        QSizePolicy p = reserva->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        reserva->setSizePolicy(p);
        reserva->hide();
        zonaAviso->addWidget(reserva, 0, 0, Qt::AlignTop);
    }
    campos->addRow(zonaAviso);
    // The test's outcome wraps beside the button, which stays where it is.
    auto* linhaTeste = new QHBoxLayout;
    linhaTeste->addWidget(btTestar, 0, Qt::AlignTop);
    linhaTeste->addWidget(lblTeste, 1);
    campos->addRow(linhaTeste);

    auto* botoes = reports::forms::BotoesConfirmarCancelar(this, QStringLiteral("&Guardar"), QStringLiteral("btGuardar"), btGuardar,
                                                           btCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(botoes);
    setMinimumWidth(460);

    connect(cbSeguranca, &QComboBox::currentIndexChanged, this, [this] { actualizaAviso(); });
    connect(txtUtilizador, &QLineEdit::textChanged, this, [this] { actualizaAviso(); });
    connect(chkSemCifra, &QCheckBox::toggled, this, [this] { actualizaAviso(); });
    connect(btTestar, &QPushButton::clicked, this, &frm07EmailConta::Testar);
    // A test's outcome is of the settings it was made with: any change clears it.
    for (QLineEdit* e : {txtServidor, txtUtilizador, txtSenha, txtRemetente})
        connect(e, &QLineEdit::textChanged, this, &frm07EmailConta::limpaTeste);
    for (QSpinBox* e : {txtPorta, txtTempo}) connect(e, &QSpinBox::valueChanged, this, &frm07EmailConta::limpaTeste);
    connect(cbSeguranca, &QComboBox::currentIndexChanged, this, &frm07EmailConta::limpaTeste);
    connect(chkSemCifra, &QCheckBox::toggled, this, &frm07EmailConta::limpaTeste);
    Preencher(QString());
}

void frm07EmailConta::Preencher(const QString& perfil) {
    perfil_ = perfil.trimmed();
    setWindowTitle(perfil_.isEmpty() ? QStringLiteral("Conta de Correio") : QStringLiteral("Conta de Correio - %1").arg(perfil_));
    const platform::ContaSmtp c = ContaEmail::Ler(perfil_);
    txtServidor->setText(c.servidor);
    // A stored port out of range is not shown as another: the box shows the usual one, and the
    // line below the fields says what was stored.
    txtPorta->setValue(c.porta >= 1 && c.porta <= 65535 ? c.porta : 0);
    // The security as saved: a blank one stays "Automática" (the send reads it as STARTTLS
    // required where a user is given), and is saved blank again.
    const platform::SegurancaSmtp seguranca =
        ContaEmail::Seguranca(platform::getSetting(ContaEmail::Chave(perfil_, ContaEmail::ChaveSeguranca)).toString());
    for (int i = 0; i < NumSegurancas; ++i)
        if (Segurancas[i] == seguranca) cbSeguranca->setCurrentIndex(i);
    txtUtilizador->setText(c.utilizador);
    txtSenha->clear();
    // The sender as the settings hold it; when blank, the user's own address is sent.
    txtRemetente->setText(platform::getSetting(ContaEmail::Chave(perfil_, ContaEmail::ChaveRemetente)).toString().trimmed());
    txtRemetente->setPlaceholderText(UserFact().Email.trimmed().isEmpty()
                                         ? QString()
                                         : QStringLiteral("em branco: %1").arg(UserFact().Email.trimmed()));
    txtTempo->setValue(c.tempoEspera);
    chkSemCifra->setChecked(c.permitirSemCifra);
    // What the stored keys hold that no account can use stays until they are saved.
    lblTeste->setText(ContaEmail::ProblemaDefinicoes(perfil_));
    resultadoTeste_ = false;
    actualizaAviso();
}

platform::ContaSmtp frm07EmailConta::Conta() const {
    platform::ContaSmtp c = ContaEmail::Ler(perfil_);  // the time-outs' other parts
    c.servidor = txtServidor->text().trimmed();
    c.porta = txtPorta->value();
    c.seguranca = Segurancas[std::max(0, cbSeguranca->currentIndex())];
    c.utilizador = txtUtilizador->text().trimmed();
    c.remetente = txtRemetente->text().trimmed();
    c.permitirSemCifra = semCifraPossivel(c.seguranca) && chkSemCifra->isChecked();
    c.tempoEspera = txtTempo->value();
    c.senha = txtSenha->text();
    return c;
}

void frm07EmailConta::mostraTeste(const QString& texto) {
    antesDoTexto();
    lblTeste->setText(texto);
    resultadoTeste_ = true;
    ajustaAltura(true);
}

void frm07EmailConta::limpaTeste() {
    if (!resultadoTeste_) return;
    resultadoTeste_ = false;
    antesDoTexto();
    lblTeste->clear();
    ajustaAltura(true);
}

void frm07EmailConta::antesDoTexto() {
    // The height the dialog goes back to when the texts need less: the one it has, unless it
    // stands at the height the last text gave it.
    if (height() != alturaDada_) alturaAntes_ = height();
}

void frm07EmailConta::ajustaAltura(bool textoMudou) {
    // The height the texts need at the dialog's width, wrapped; the dialog grows to it and is
    // never made smaller than it. A new text of the test's outcome gives back what the dialog
    // grew for, down to the height it had before (the user's own height stays).
    QLayout* l = layout();
    if (!l) return;
    // The nested layouts keep the heights they worked out for the texts before.
    l->activate();
    const int precisa = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalMinimumSize().height();
    if (minimumHeight() != precisa) setMinimumHeight(precisa);
    int altura = height();
    if (textoMudou) altura = qMax(precisa, alturaAntes_);
    else if (altura < precisa) altura = precisa;
    if (altura != height()) resize(width(), altura);
    if (textoMudou) alturaDada_ = altura;
}

void frm07EmailConta::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    ajustaAltura();
}

void frm07EmailConta::actualizaAviso() {
    const platform::SegurancaSmtp seguranca = Segurancas[std::max(0, cbSeguranca->currentIndex())];
    chkSemCifra->setEnabled(semCifraPossivel(seguranca));
    const bool comUtilizador = !txtUtilizador->text().trimmed().isEmpty();
    for (int i = 0; i < NumSegurancas; ++i)
        if (Segurancas[i] == platform::SegurancaSmtp::Automatica)
            cbSeguranca->setItemText(i, comUtilizador && !chkSemCifra->isChecked() ? AutomaticaObrigatorio : AutomaticaSeOferecido);
    QString aviso;
    if (seguranca == platform::SegurancaSmtp::Nenhuma)
        aviso = !comUtilizador ? AvisoLegivel : chkSemCifra->isChecked() ? AvisoSenhaLegivel : AvisoSenhaRecusada;
    else if (seguranca == platform::SegurancaSmtp::Automatica && !comUtilizador)
        aviso = AvisoTalvezLegivel;
    // With a user and no permission, STARTTLS is required: nothing goes in clear.
    else if (seguranca == platform::SegurancaSmtp::Automatica && chkSemCifra->isChecked())
        aviso = AvisoTalvezSenhaLegivel;
    lblAviso->setText(aviso);
    lblAviso->setVisible(!aviso.isEmpty());
}

QString frm07EmailConta::verifica() const {
    const platform::ContaSmtp c = Conta();
    if (c.servidor.isEmpty()) return QStringLiteral("Indique o servidor de correio.");
    platform::MensagemSmtp nada;
    platform::ContaSmtp semUtilizador = c;
    semUtilizador.utilizador.clear();
    if (c.remetente.isEmpty()) semUtilizador.remetente = UserFact().Email.trimmed();
    if (semUtilizador.remetente.isEmpty()) semUtilizador.remetente = QStringLiteral("remetente@exemplo.pt");
    // The server's name and the sender, checked as a send checks them.
    const platform::ResultadoSmtp r = platform::verificaEnvio(semUtilizador, nada, false);
    return r.ok() ? QString() : r.descricao;
}

void frm07EmailConta::accept() {
    const QString erro = verifica();
    if (!erro.isEmpty()) {
        KV2004RotinasBase::MostraInfo(erro, QStringLiteral("Velmora"), 4, 0, nullptr);
        return;
    }
    platform::ContaSmtp c = Conta();
    ContaEmail::Gravar(perfil_, c);
    // A password typed for the test serves this run's sends; it is kept in memory only.
    if (!c.utilizador.isEmpty() && !c.senha.isEmpty()) ContaEmail::GuardaSenha(perfil_, c, c.senha);
    txtSenha->clear();
    QDialog::accept();
}

void frm07EmailConta::Testar() {
    const QString erro = verifica();
    if (!erro.isEmpty()) {
        mostraTeste(erro);
        return;
    }
    platform::ContaSmtp c = Conta();
    if (!c.utilizador.isEmpty() && c.senha.isEmpty()) c.senha = ContaEmail::SenhaGuardada(perfil_, c);
    if (!c.utilizador.isEmpty() && c.senha.isEmpty()) {
        mostraTeste(QStringLiteral("Escreva a palavra-passe para testar a autenticação."));
        return;
    }
    mostraTeste(QStringLiteral("A testar..."));
    const platform::ResultadoSmtp r =
        reports::forms::EmSegundoPlano(this, QStringLiteral("A testar a ligação ao servidor %1...").arg(c.servidor),
                                       [c](platform::ControloEnvio* k) { return platform::testarLigacaoSmtp(c, k); });
    mostraTeste(r.ok() ? QStringLiteral("Ligação estabelecida: o servidor aceitou a conta.") : r.descricao);
}

bool frm07EmailConta::Configurar(QWidget* dono, const QString& perfil) {
    frm07EmailConta d(dono);
    d.Preencher(perfil);
    return d.exec() == QDialog::Accepted;
}

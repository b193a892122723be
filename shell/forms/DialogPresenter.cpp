// The real dialogs behind the engine's messages.
#include "shell/forms/DialogPresenter.h"
#include "shell/forms/JanelaLote.h"

#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/frm2004Info.h"
#include "shell/forms/frm2004Msg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

// Shows the engine's messages as modal dialogs and turns the operator's answer into the value the
// engine expects. Each dialog is built on the stack, filled, run with exec and then read, so a
// call returns only once its dialog is closed. This method picks their parent: the window set for
// the presenter, then the active one, then the program's main window; an owner named in MostraInfo
// goes before them. Help pages go to the desktop and batch choices to an installed opener, without
// a dialog built here.
QWidget* DialogPresenter::dono() const {
    if (janelaPrincipal_) return janelaPrincipal_.data();
    if (QWidget* activa = QApplication::activeWindow()) return activa;
    // The operator is in another program: the dialog still belongs to the main window, and is
    // centred on it, rather than standing alone on the desktop.
    return dynamic_cast<QWidget*>(shell::janelaPrincipal());
}

bool DialogPresenter::MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro) {
    frm2004Msg janela(dono());
    janela.lblMsg->setPlainText(texto);
    janela.lblnerr->setText(QString::number(erro.Number));
    janela.lblSys->setPlainText(erro.Description);
    janela.BTExit->setVisible(modo == 1);
    janela.exec();
    // bSair counts only in mode 1, where the exit button is offered; other modes answer false.
    return modo == 1 && janela.bSair;
}

bool DialogPresenter::MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId) {
    return MostraInfo(mensagem, caption, tipo, helpId, nullptr);
}

bool DialogPresenter::MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId, QObject* owner) {
    // The cast gives null both for a null owner and for one that is not a widget; dono() then
    // chooses the parent.
    QWidget* pai = qobject_cast<QWidget*>(owner);
    frm2004Info dialogo(pai ? pai : dono());
    dialogo.EcraTipo = tipo;
    dialogo.Mensagem = mensagem;
    dialogo.helpID = helpId;
    dialogo.setWindowTitle(caption);
    dialogo.exec();
    return dialogo.bContinua;
}

int DialogPresenter::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    QMessageBox caixa(dono());
    caixa.setText(texto);
    caixa.setWindowTitle(titulo.isEmpty() ? Globais::TituloAplicacao() : titulo);
    // The style packs two choices into one number: these bits select the icon and the low four the
    // buttons. With the Visual Basic values, vbYesNo + vbQuestion is 4 + 32 = 36; 36 & 0x70 gives
    // 32 and 36 & 0x0F gives 4.
    switch (estilo & 0x70) {
    case shell::vbCritical: caixa.setIcon(QMessageBox::Critical); break;
    case shell::vbQuestion: caixa.setIcon(QMessageBox::Question); break;
    case shell::vbExclamation: caixa.setIcon(QMessageBox::Warning); break;
    case shell::vbInformation: caixa.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (estilo & 0x0F) {
    case shell::vbOKCancel: caixa.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case shell::vbYesNo: caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: caixa.setStandardButtons(QMessageBox::Ok); break;
    }
    // A short text would give a box narrower than its title bar needs, and the window system
    // would cut the title ("Contr… esso"): the box is made wide enough for the whole title
    // beside the title bar's icon and buttons.
    if (auto* grelha = qobject_cast<QGridLayout*>(caixa.layout())) {
        QFont negrito = caixa.font();
        negrito.setBold(true);
        const QFontMetrics m(negrito);
        // A title 200 pixels wide in a font 16 high needs 200 + 64 + 24 = 288.
        const int largura = m.horizontalAdvance(caixa.windowTitle()) + 4 * m.height() + 24;
        // An empty item in a new last row, spanning all the columns, forces the width while its
        // own height is 0. The layout takes ownership of it.
        grelha->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grelha->rowCount(), 0, 1,
                        grelha->columnCount());
        // A text taller than the screen leaves room for would push the buttons off it: it then
        // scrolls in the text's place, two thirds of the screen high, every line within reach.
        QLabel* rotulo = caixa.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QScreen* ecra = caixa.screen();
        // qt_msgbox_label is the name Qt gives its inner text label. If it is not found the index
        // is -1 and the box keeps its ordinary text.
        const int indice = rotulo ? grelha->indexOf(rotulo) : -1;
        if (ecra && indice >= 0) {
            const QRect livre = ecra->availableGeometry();
            // A free area of 1920 by 1040 gives a text width of 500, as half the screen would be
            // 960, and a greatest height of 693.
            const int larguraTexto = qMin(livre.width() / 2, 500);
            const int alturaMaxima = livre.height() * 2 / 3;
            // A trial label with the same font and format measures the wrapped height. It has no
            // parent yet, so it must either go into the scroll area, which then owns it, or be
            // deleted below.
            auto* texto = new QLabel(rotulo->text());
            texto->setObjectName(QStringLiteral("TextoComprido"));
            texto->setFont(rotulo->font());
            texto->setTextFormat(rotulo->textFormat());
            texto->setWordWrap(true);
            texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (texto->heightForWidth(larguraTexto) > alturaMaxima) {
                int linha = 0, coluna = 0, linhas = 1, colunas = 1;
                // The scroll area takes over the exact cell and span of the hidden label, so the
                // icon and the buttons keep their places.
                grelha->getItemPosition(indice, &linha, &coluna, &linhas, &colunas);
                rotulo->hide();
                // A scroll area does not resize its content by default, so the label needs its
                // full height here for the last lines to be reachable.
                texto->resize(larguraTexto, texto->heightForWidth(larguraTexto));
                auto* rolo = new QScrollArea(&caixa);
                rolo->setObjectName(QStringLiteral("RoloTexto"));
                rolo->setFrameShape(QFrame::NoFrame);
                rolo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                rolo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                rolo->setWidget(texto);
                // The scroll bar is permanently shown, so its width is added to leave the text the
                // width it was measured for.
                rolo->setFixedSize(larguraTexto + rolo->verticalScrollBar()->sizeHint().width(), alturaMaxima);
                grelha->addWidget(rolo, linha, coluna, linhas, colunas);
            } else {
                delete texto;
            }
        }
    }
    const std::pair<QMessageBox::StandardButton, const char*> textos[] = {
        {QMessageBox::Yes, "&Sim"}, {QMessageBox::No, "&Não"}, {QMessageBox::Cancel, "Cancelar"}};
    // button() gives null for a button the box does not have, so only those chosen above are
    // renamed; they exist only after setStandardButtons.
    for (const auto& [botao, texto] : textos)
        if (QAbstractButton* b = caixa.button(botao)) b->setText(QString::fromUtf8(texto));
    // Closing the box with Esc or from the title bar comes back as its escape button: Cancel
    // beside OK, No beside Yes, or the lone OK.
    switch (caixa.exec()) {
    case QMessageBox::Yes: return shell::vbYes;
    case QMessageBox::No: return shell::vbNo;
    case QMessageBox::Cancel: return shell::vbCancel;
    default: return shell::vbOK;
    }
}

void DialogPresenter::MostraAjuda(const QString& ficheiro, long topico) {
    const QString pagina = KV2004RotinasBase::PaginaAjuda(ficheiro, topico);
    if (pagina.isEmpty()) return;
    const QUrl url = QUrl::fromLocalFile(pagina);
    // When abrirNoDesktop is set it replaces the desktop service; the result of either is not
    // used.
    abrirNoDesktop ? abrirNoDesktop(url) : QDesktopServices::openUrl(url);
}

shell::RespostaLote DialogPresenter::EscolheLote(const shell::PedidoLote& pedido) {
    if (JanelaLote* j = janelaLote()) return j->EscolheLote(pedido);
    return {};
}

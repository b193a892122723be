// The view manager dialog.
#include "views/forms/frm2004Layout.h"

#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/EnterComoTab.h"
#include "views/LayoutGrelha.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace views {

namespace {

const QString TituloMensagens = QStringLiteral("Controlo de Vistas");

// Selects the whole name when the box takes the focus.
class SelecionaAoEntrar : public QObject {
public:
    using QObject::QObject;
    // The selection waits for the event loop because the handling that follows the focus event,
    // such as the mouse press that gave the focus, would undo it. With the box as context object,
    // the call is dropped if the box is destroyed first.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* caixa = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, caixa, &QLineEdit::selectAll);
        return false;
    }
};

}  // namespace

frm2004Layout::frm2004Layout(QWidget* parent) : frm2004Layout(false, parent) {}

// antigo_ has to be set before constroi, which reads it for the names and texts.
frm2004Layout::frm2004Layout(bool antigo, QWidget* parent) : QDialog(parent), antigo_(antigo), vistas_(antigo) { constroi(); }

frm2004Layout::~frm2004Layout() = default;

void frm2004Layout::constroi() {
    setObjectName(antigo_ ? QStringLiteral("frmLayout") : QStringLiteral("frm2004Layout"));
    setWindowTitle(antigo_ ? QStringLiteral("Vistas") : QStringLiteral(" Gestão de Vistas"));
    setModal(true);

    lblTitulo = new QLabel(antigo_ ? QStringLiteral("Vista na Grelha") : QStringLiteral("Gestão de Vistas da Grelha"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAutoFillBackground(true);
    lblTitulo->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e79; color: white; font-weight: bold; padding: 8px; }"));

    auto* quadro = new QGroupBox(QStringLiteral(" Nome da Vista "), this);
    quadro->setObjectName(QStringLiteral("Frame1"));
    auto* lq = new QVBoxLayout(quadro);
    if (!antigo_) {
        auto* rotulo = new QLabel(QStringLiteral(" NOME PARA A VISTA"), quadro);
        rotulo->setObjectName(QStringLiteral("lblNome"));
        lq->addWidget(rotulo);
    }
    txtVista = new QLineEdit(quadro);
    txtVista->setObjectName(QStringLiteral("txtVista"));
    // The limit also cuts text set by code, so a longer name that Load puts here is shortened to
    // 20 characters.
    txtVista->setMaxLength(20);
    // The filter is a child of the box and is deleted with it.
    txtVista->installEventFilter(new SelecionaAoEntrar(txtVista));
    lq->addWidget(txtVista);

    auto* linha = new QHBoxLayout;
    // The position in this list is the case number in clicado and the index that Load uses to
    // disable buttons, so the order must be kept in step with both.
    const QString textos[] = {QStringLiteral("&Actualizar"), QStringLiteral("&Eliminar"), QStringLiteral("&Nova"),
                              QStringLiteral("Cancelar")};
    for (int i = 0; i < 4; ++i) {
        botao[i] = new QPushButton(textos[i], this);
        botao[i]->setObjectName(QStringLiteral("botao%1").arg(i));
        botao[i]->setAutoDefault(false);
        linha->addWidget(botao[i]);
        connect(botao[i], &QPushButton::clicked, this, [this, i] { clicado(i); });
    }

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitulo);
    l->addWidget(quadro);
    l->addLayout(linha);
    new EnterComoTab(this);
}

// Sets the use back to 0, so a use meant for the new form has to be given after this call.
void frm2004Layout::setmyIdForm(qint32 valor) {
    idForm_ = valor;
    uso_ = 0;
}

bool frm2004Layout::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !antigo_) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

void frm2004Layout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!carregado_) {
        // Raised before Load, so a second show event does not load again.
        carregado_ = true;
        Load();
    }
}

// An exception other than platform::Failure carries no number and is shown with 0.
void frm2004Layout::falha(const std::exception& e) {
    shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
    KV2004RotinasBase::MostraErro(QStringLiteral("FALHA NA GESTÃO DE VISTAS"), 0, erro);
}

// Sets the buttons by the number of views, then opens the connection that the later actions use.
// With no views, no current id and a fixed name in the newer dialog, Actualizar and Eliminar are
// off, the name is locked and Nova stays on, so that the first view can be made.
void frm2004Layout::Load() {
    try {
        if (!myObj) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("A lista de vistas não está definida."));
        txtVista->setText(myObj->Text());
        idActual_ = platform::clng(platform::val(myObj->BoundText()));
        const int n = myObj->VisibleCount();
        const auto trava = [this] {
            txtVista->setReadOnly(true);
            txtVista->setEnabled(false);
            txtVista->setFocusPolicy(Qt::NoFocus);
        };
        if (n <= 1) {
            if (n <= 0) botao[1]->setEnabled(false);
            if (idActual_ == 0) botao[0]->setEnabled(false);
            if (bFixa && !antigo_) {
                txtVista->setText(NomeVista);
                if (n > 0) botao[2]->setEnabled(false);
                trava();
            }
        } else if (bFixa && !antigo_) {
            // With several views and a fixed name, the text taken from the list stays; only
            // renaming and adding are shut off.
            botao[2]->setEnabled(false);
            trava();
        }
        if (LocalUser.trimmed().isEmpty()) LocalUser = UserFact().CODIGO;

        vistas_.IdForm = idForm_;
        vistas_.Uso = uso_;
        vistas_.Dono = LocalUser;
        if (antigo_) {
            vistas_.Abre(Globais::LigacaoEmpresa);
        } else {
            // The newer dialog chooses the connection by AppStatus and then changes its database
            // if BaseDadosDono gives one for Dono; an empty answer leaves the connection as
            // chosen.
            QString ligacao = AppStatus ? Globais::LigacaoAlternativa : Globais::LigacaoEmpresa;
            const QString base = BaseDadosDono(Dono);
            if (!base.isEmpty()) ligacao = LigacaoBaseDados(ligacao, base);
            vistas_.Abre(ligacao, Globais::TempoLigacao, Globais::TempoComando);
        }
    } catch (const std::exception& e) {
        falha(e);
        // Nothing can be saved without the connection: the dialog closes unchanged.
        for (QPushButton* b : botao) b->setEnabled(b == botao[3]);
        // Queued because Load runs inside showEvent: the dialog finishes showing before it is
        // closed.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Repeated before each store operation, so that changes made to these fields since Load take
// effect.
void frm2004Layout::acertaVistas() {
    vistas_.IdForm = idForm_;
    vistas_.Uso = uso_;
    vistas_.Dono = LocalUser;
}

// Returns false only when Actualiza refuses; failures are raised. The list is enabled for the
// saving and gets its former state back if an exception passes through.
bool frm2004Layout::GravaVista(bool novo) {
    if (!myGrelha || !myObj) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("A grelha ou a lista de vistas não está definida."));
    const QByteArray bytes = BytesLayout(myGrelha->LayoutString());
    const bool activa = myObj->Enabled();
    if (!activa) myObj->setEnabled(true);
    try {
        acertaVistas();
        if (!novo) return vistas_.Actualiza(idActual_, bytes, txtVista->text());
        // Assigned only when the insertion succeeds, so after a failure the former view is still
        // the current one. clicado uses the new id to select the view.
        idActual_ = vistas_.Insere(bytes, txtVista->text());
        return true;
    } catch (...) {
        myObj->setEnabled(activa);
        throw;
    }
}

// Selects the first row, or id 0 with the list disabled when there are none. After a deletion that
// choice stands; after a saving clicado replaces it with the saved view's id.
void frm2004Layout::CarregaVistas() {
    acertaVistas();
    const auto linhas = vistas_.Lista();
    myObj->setRowSource(linhas);
    myObj->setListField(QStringLiteral("Desclayout"));
    myObj->setBoundColumn(QStringLiteral("IdLayout"));
    if (linhas.empty()) {
        myObj->setEnabled(false);
        myObj->setText(QString());
        myObj->setBoundText(QStringLiteral("0"));
    } else {
        myObj->setEnabled(true);
        myObj->setBoundText(linhas.front().text(QStringLiteral("IdLayout")));
    }
}

void frm2004Layout::clicado(int i) {
    try {
        switch (i) {
        case 0:
            // Without a current view nothing is saved, yet the dialog still closes as accepted
            // below.
            if (idActual_ <= 0) break;
            if (GravaVista(false)) {
                CarregaVistas();
                myObj->setBoundText(QString::number(idActual_));
            } else {
                shell::presenter().MsgBox(QStringLiteral("Não Pode Actualizar! Vista do Sistema."), shell::vbInformation, TituloMensagens);
            }
            break;
        case 1: {
            acertaVistas();
            if (vistas_.Elimina(idActual_)) CarregaVistas();
            else shell::presenter().MsgBox(QStringLiteral("Não Pode Eliminar! Vista do Sistema."), shell::vbInformation, TituloMensagens);
            break;
        }
        case 2: {
            bool gravada = false;
            try {
                gravada = GravaVista(true);
            } catch (const std::exception& e) {
                // The newer dialog leaves the failure to the outer handler, which shows it once.
                // The older one shows it here and goes on to the message that nothing was
                // inserted.
                if (!antigo_) throw;
                falha(e);
            }
            if (!gravada) {
                shell::presenter().MsgBox(QStringLiteral("Vista não inserida."), shell::vbInformation, TituloMensagens);
                break;
            }
            CarregaVistas();
            // The new view is shown by its id: names may repeat.
            myObj->setText(txtVista->text());
            myObj->setBoundText(QString::number(idActual_));
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    // The other buttons close the dialog as accepted even after a refusal or a failure message, so
    // acceptance does not tell the caller that something was saved.
    if (i == 3) reject();
    else accept();
}

// accept and reject both end here, so the connection is closed on either way out. The fields are
// reset before QDialog::done, which emits the signals the caller may act on.
void frm2004Layout::done(int r) {
    vistas_.Fecha();
    LocalUser.clear();
    if (!antigo_) AppStatus = false;
    QDialog::done(r);
}

}  // namespace views

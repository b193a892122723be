// The export window of a previewed report.
#include "reports/forms/frm07Export.h"

#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"
#include "reports/FiltrosExportacao.h"
#include "reports/Relatorio.h"
#include "reports/forms/TiposExportacao.h"
#include "reports/forms/VisorRelatorio.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/Presenter.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/ProgressoWidgets.h"
#include "shell/forms/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace reports::forms {

namespace {

// Runs the modal export of a previewed report to one file, optionally zipped and mailed. The
// caller fills the public fields before showing the window, and the first show turns them into a
// proposed path and control states. Confirming then goes through the stages in order: the run's
// file names, leave to overwrite, the page selection, the export filter, packing, mailing. The
// stages hand work on through members, so ExportarMapa must have set the pages and the file names
// before the later ones run. A stage that fails shows its message and leaves the window open for
// another try.
int px(double twips) { return PixelsDeTwips(twips); }

// A function-local static is built on first use, so an installer running during start-up finds it
// ready whatever the order of initialisation. It starts empty, which btAdress_Click tests before
// calling it.
LivroEnderecos& livroEnderecos() {
    static LivroEnderecos l;
    return l;
}

// The bar's percentage through its adapter, and its text beside the percentage.
class ProgressoBarraTexto : public ProgressoBarra {
public:
    explicit ProgressoBarraTexto(QProgressBar* barra) : ProgressoBarra(barra), barra_(barra) {}
    void setText(const QString& text) override {
        // The bar itself replaces %p with the current percentage each time it paints, so the text
        // needs setting only when the wording changes.
        if (barra_) barra_->setFormat(text + QStringLiteral("  %p%"));
    }

private:
    // The guarded pointer turns null when the bar is destroyed, and setText then does nothing.
    QPointer<QProgressBar> barra_;
};

// Places a new control in its parent, with the position and size given in twips, and returns it
// under its own type so that a caller can store it directly. The Qt parent owns the control from
// here on.
template <class W>
W* em(QWidget* pai, int left, int top, int width, int height, W* w) {
    w->setParent(pai);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

// A field's background: the system's window background when it can be typed in, the window's
// own colour when not.
void fundo(QWidget* w, bool activo) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(activo ? QPalette::Base : QPalette::Window));
    w->setPalette(p);
}

// A whole number of pages from a field's value, rounded to the nearest (a half to the even
// neighbour) and kept within the range a page count can take.
long long paginaDoValor(double v) {
    // NaN fails the comparison and takes the low end together with minus infinity. As a first page
    // that is later raised to 1; as a last page it leaves an empty range.
    if (!std::isfinite(v)) return v > 0 ? (1LL << 40) : -(1LL << 40);
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined. With the usual rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(std::clamp(v, -1e12, 1e12)));
}

}  // namespace

// Replaces whatever was installed before; passing an empty function brings back the "not
// available" message.
void setLivroEnderecos(LivroEnderecos livro) { livroEnderecos() = std::move(livro); }

// Builds the controls only. The public fields are still at their defaults here, since the caller
// sets them after construction, so whatever depends on them waits for Form_Load.
frm07Export::frm07Export(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm07Export"));
    setWindowTitle(QStringLiteral("Exportar"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(Largura), px(Altura));
    setModal(true);

    frFundo = em(this, 0, 0, 6720, 3480, new QFrame);
    frFundo->setObjectName(QStringLiteral("frFundo"));
    LblFundo = em(frFundo, 0, 0, 6720, 3480, new QLabel);
    LblFundo->setObjectName(QStringLiteral("LblFundo"));
    LblFundo->setFrameStyle(QFrame::Box | QFrame::Plain);

    lblTitulo = em(frFundo, 60, 60, 6600, 360, new QLabel(QStringLiteral("EXPORTAR MAPA")));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblTitulo->setAutoFillBackground(true);
    {
        QPalette p = lblTitulo->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Window));
        lblTitulo->setPalette(p);
    }

    BtFile = em(frFundo, 60, 510, 420, 330, new QToolButton);
    BtFile->setObjectName(QStringLiteral("BtFile"));
    BtFile->setIcon(QIcon(Imagens::Icone(QStringLiteral("..."), QColor(0x55, 0x55, 0x55), 16)));
    BtFile->setToolTip(QStringLiteral("Escolher o ficheiro"));
    lblFile = em(frFundo, 540, 510, 6120, 330, new QLabel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblFile->setAutoFillBackground(true);
    lblFile->setBackgroundRole(QPalette::Base);

    const char* opcoes[] = {"Todas as Páginas", "Da Página ", "Pagina Actual"};
    for (int i = 0; i < 3; ++i) {
        // The tops fall at 960, 1320 and 1680. The middle button is narrower because the page
        // range shares its row: it ends at 1380 and PagInf starts at 1400.
        OptPag[i] = em(frFundo, 60, 960 + 360 * i, i == 1 ? 1320 : 2400, 300, new QRadioButton(QString::fromUtf8(opcoes[i])));
        OptPag[i]->setObjectName(QStringLiteral("OptPag%1").arg(i));
        connect(OptPag[i], &QRadioButton::clicked, this, [this] { OptPag_Click(); });
    }
    PagInf = em(frFundo, 1400, 1320, 600, 300, new CaixaNumerica);
    PagInf->setObjectName(QStringLiteral("PagInf"));
    auto* lblA = em(frFundo, 2030, 1320, 200, 300, new QLabel(QStringLiteral("a")));
    lblA->setAlignment(Qt::AlignCenter);
    PagSup = em(frFundo, 2260, 1320, 600, 300, new CaixaNumerica);
    PagSup->setObjectName(QStringLiteral("PagSup"));

    ChkZIP = em(frFundo, 60, 2100, 3300, 300, new QCheckBox(QStringLiteral("Ficheiro em formato compactado (ZIP)")));
    ChkZIP->setObjectName(QStringLiteral("ChkZIP"));

    chkMail = em(frFundo, 3480, 960, 3000, 300, new QCheckBox(QStringLiteral("Enviar por E-Mail")));
    chkMail->setObjectName(QStringLiteral("chkMail"));
    connect(chkMail, &QCheckBox::clicked, this, [this] { chkMail_Click(); });
    frMail = em(frFundo, 3480, 1320, 3180, 1080, new QFrame);
    frMail->setObjectName(QStringLiteral("frMail"));
    ListAdress = em(frMail, 0, 0, 2700, 1080, new QListWidget);
    ListAdress->setObjectName(QStringLiteral("ListAdress"));
    btAdress = em(frMail, 2760, 0, 420, 330, new QToolButton);
    btAdress->setObjectName(QStringLiteral("btAdress"));
    btAdress->setIcon(QIcon(Imagens::Icone(QStringLiteral("@"), QColor(0x00, 0x66, 0x99), 16)));
    btAdress->setToolTip(QStringLiteral("Lista de Endereços"));

    Barra = em(frFundo, 60, 2520, 6600, 330, new QProgressBar);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setTextVisible(true);
    progresso_ = std::make_unique<ProgressoBarraTexto>(Barra);
    progresso_->setRange(0, 100);

    const char* botoes[] = {"Confirmar", "Abandonar"};
    for (int i = 0; i < 2; ++i) {
        Botao[i] = em(frFundo, 3960 + 1380 * i, 2940, 1320, 420, new QPushButton(QString::fromLatin1(botoes[i])));
        Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
        // Without this, Enter pressed in another control could trigger one of these buttons
        // through the dialog's default-button handling, and so start an export.
        Botao[i]->setAutoDefault(false);
        // The index is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
    }
    LblFundo->lower();

    connect(BtFile, &QToolButton::clicked, this, [this] { BtFile_Click(); });
    connect(btAdress, &QToolButton::clicked, this, [this] { btAdress_Click(); });
}

// Defined here and not in the header, where platform::Progress is only forward declared: the
// unique_ptr needs the complete type to delete it.
frm07Export::~frm07Export() = default;

void frm07Export::Instala() {
    setJanelaExportacao([](const PedidoExportacao& p) {
        // The window lives on the stack for the length of exec(), so Folhas must stay valid until
        // that returns. The fields are filled first because showing the window runs Form_Load,
        // which reads them.
        frm07Export f(frmMain::instancia());
        f.Folhas = p.Folhas;
        f.Directo = p.Directo;
        f.MailAdress = p.MailAdress;
        f.NomeFicheiro = p.NomeFicheiro;
        f.PagActual = p.PagActual;
        f.TipoExport = p.TipoExport;
        f.exec();
    });
}

QString frm07Export::PastaPropostas() {
    const QString configurada = Config().DirFiles.trimmed();
    // A configured folder counts only if it exists. Otherwise the documents folder is used, or the
    // home folder when the system names none, and it is created if needed.
    if (!configurada.isEmpty() && QFileInfo(configurada).isDir()) return configurada;
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty()) documentos = QDir::homePath();
    QDir().mkpath(documentos);
    return documentos;
}

// Creates the mail object on first use and keeps it for the window's life, so recipients and typed
// details survive from one attempt to the next.
Cls07Email& frm07Export::email() {
    if (!email_) email_ = std::make_unique<Cls07Email>();
    return *email_;
}

// Turns the caller's fields into the window's starting state. Confirm begins disabled and is
// enabled only once there is a file path, from direct mode, from a long enough proposed name or
// from the save dialog.
void frm07Export::Form_Load() {
    jaActivado_ = false;
    // The kind's title and extension.
    const TipoExportacao* tipo = TipoExportacaoDe(Tipo());
    if (tipo) {
        lblTitulo->setText(tipo->Titulo);
        // The extension is appended to the public field itself, so a second pass would add it
        // twice. The carregada_ flag in showEvent keeps this to one run.
        NomeFicheiro += tipo->Extensao;
    } else {
        lblTitulo->setText(QStringLiteral("EXPORTAR SEM DEFINIÇÃO"));
    }
    email().TipoMail = 0;
    Botao[0]->setEnabled(false);
    OptPag[0]->setChecked(true);
    chkMail->setChecked(false);
    ChkZIP->setChecked(false);
    // The handlers are called by hand because setChecked() does not emit clicked(), and the
    // enabled states and backgrounds would otherwise not match the boxes.
    OptPag_Click();
    chkMail_Click();
    PagInf->setValue(1);
    PagSup->setValue(Folhas ? Folhas->Pages().Count() : 0);
    lblFile->clear();
    ListAdress->clear();
    Barra->hide();
    email().Iniciar();
    // A bare name lands in a folder the user can write to; the label shows the whole path.
    const auto proposto = [](const QString& nome) {
        // An absolute name is kept as it is; any other is joined to the folder from
        // PastaPropostas.
        return QFileInfo(nome).isAbsolute() ? nome : QDir(PastaPropostas()).filePath(nome);
    };
    if (Directo) {
        if (!MailAdress.trimmed().isEmpty()) email().AddAdress(0, MailAdress);
        listaEnderecos(QStringLiteral(" "));
        // The direct mode always has a file: the proposed name, or one named after the kind.
        const QString nome = QFileInfo(NomeFicheiro).completeBaseName().trimmed().isEmpty()
                                 ? QStringLiteral("Documento") + (tipo ? tipo->Extensao : QString())
                                 : NomeFicheiro;
        // NomeFicheiro already carries the extension here, so an empty proposal is the bare
        // extension. Its complete base name is empty, and "Documento" takes its place.
        ficheiroExport_ = proposto(nome);
        lblFile->setText(ficheiroExport_);
        chkMail->setChecked(true);
        chkMail_Click();
        Botao[0]->setEnabled(true);
    }
    // The length includes the extension appended above. With a four-character extension, a
    // one-letter name (5 in all) proposes nothing and a two-letter name (6) does. In direct mode a
    // shorter name keeps the path set just before.
    if (NomeFicheiro.size() > 5 && !NomeFicheiro.trimmed().isEmpty()) {
        ficheiroExport_ = proposto(NomeFicheiro);
        lblFile->setText(ficheiroExport_);
        Botao[0]->setEnabled(true);
    }
}

void frm07Export::Form_Activate() {
    // Activation comes again whenever the user returns to the window, so the focus moves to
    // Confirm only on the first one and is not pulled away from the user later.
    if (Directo && !jaActivado_) Botao[0]->setFocus();
    jaActivado_ = true;
}

void frm07Export::showEvent(QShowEvent* e) {
    // The guard makes a later show of the same window keep what the user chose. Loading comes
    // before the base handler so that the controls are filled when the window appears.
    if (!carregada_) {
        carregada_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
    Form_Activate();
}

void frm07Export::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // This event is sent on losing activation as well as on gaining it, so the active state has to
    // be checked.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frm07Export::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Centres the fixed-size frame in the window: at the normal size that leaves 60 twips at each
    // side, (6840 - 6720) / 2, and 225 above and below, (3930 - 3480) / 2.
    frFundo->move((width() - frFundo->width()) / 2, (height() - frFundo->height()) / 2);
    LblFundo->setGeometry(0, 0, frFundo->width(), frFundo->height());
}

void frm07Export::OptPag_Click() {
    const bool intervalo = OptPag[1]->isChecked();
    PagInf->setEnabled(intervalo);
    fundo(PagInf, intervalo);
    // PagSup copies both its enabled state and its palette from PagInf, so the two range fields
    // cannot differ.
    PagSup->setEnabled(PagInf->isEnabled());
    PagSup->setPalette(PagInf->palette());
}

void frm07Export::chkMail_Click() {
    const bool mail = chkMail->isChecked();
    frMail->setEnabled(mail);
    btAdress->setEnabled(mail);
    fundo(ListAdress, mail);
}

void frm07Export::BtFile_Click() { Botao[0]->setEnabled(EscolherFicheiro(Tipo())); }

bool frm07Export::EscolherFicheiro(const QString& tipo) {
    const TipoExportacao* t = TipoExportacaoDe(tipo);
    if (!t) return false;
    QString filtro = t->Filtro;
    long indice = 1;
    // The dialog asks about overwriting itself, which is why PodeSubstituir does not ask again for
    // the path chosen here.
    long flags = KV2004CommonDlg::FlagsFicheiros | KV2004CommonDlg::OFN_OVERWRITEPROMPT;
    // The dialog receives the current path and title and works on these members. A title that is
    // not empty later tells PodeSubstituir that the path came from here.
    if (!KV2004CommonDlg::DialogoGravarFicheiro(ficheiroExport_, tituloExport_, true, filtro, indice, QString(),
                                                t->TituloDialogo, t->ExtensaoDefeito, this, flags))
        return false;
    lblFile->setText(ficheiroExport_);
    return true;
}

// Rebuilds the visible list from the mail object, which holds the real recipients. The lists are
// numbered from 0 (Para, Cc, Bcc) but the addresses within each from 1.
void frm07Export::listaEnderecos(const QString& separador) {
    ListAdress->clear();
    const char* prefixos[] = {"Para:", "Cc:", "Bcc:"};
    for (int lista = 0; lista < 3; ++lista)
        for (int n = 1; n <= email().AdressCount(lista); ++n)
            ListAdress->addItem(QString::fromLatin1(prefixos[lista]) + separador + email().GetAdress(lista, n));
}

void frm07Export::btAdress_Click() {
    if (!livroEnderecos()) {
        shell::presenter().MsgBox(frmMain::TextoIndisponivel, shell::vbInformation, QString());
        return;
    }
    livroEnderecos()(email());
    // A cancelled address book leaves the shown list alone.
    if (email().Ok) listaEnderecos(QString());
}

void frm07Export::Botao_Click(int index) {
    if (index == 0) {
        // A failed or declined export returns here with the window still open and Ok unchanged, so
        // the user can correct something and confirm again.
        if (!ExportarMapa()) return;
        Ok = true;
        hide();
        done(QDialog::Accepted);
    } else {
        Ok = false;
        hide();
        done(QDialog::Rejected);
    }
}

void frm07Export::mostraBarra(int percentagem, const QString& texto) {
    progresso_->setValue(percentagem);
    progresso_->setText(texto);
    // The export runs inside the click handler, so the bar is refreshed explicitly at each step
    // and does not wait for the event loop.
    progresso_->refresh();
}

bool frm07Export::ExportarMapa() {
    // Both buttons stay disabled during the run, so neither a second export nor a cancel can be
    // started from them. Each way out of this method must enable them again.
    Botao[0]->setEnabled(false);
    Botao[1]->setEnabled(false);
    bool resultado = false;
    try {
        const bool zipar = ChkZIP->isChecked();
        // A file the user did not confirm in the save dialog is replaced only when the user says so.
        FicheirosDoProcesso(zipar);
        // Permission is asked before anything is written. The archive is asked about only when
        // packing, and only if the first answer was yes.
        if (!PodeSubstituir(ficheiroGravado_) || (zipar && !PodeSubstituir(arquivo_))) {
            Botao[0]->setEnabled(true);
            Botao[1]->setEnabled(true);
            return false;
        }
        Barra->show();
        const QString copiar = QStringLiteral(" Copiar Páginas ");
        // Thrown inside the try block so that it reaches the user through the same message as
        // other export failures.
        if (!Folhas) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Sem páginas para exportar"));
        const Paginas& todas = Folhas->Pages();
        const int n = todas.Count();
        if (OptPag[0]->isChecked()) {
            // The full set is used in place, without copying pages, and is the only selection
            // passed on with its report; the other two go with a null report.
            folhasExport_ = &todas;
            relatorioExport_ = Folhas->Report();
            mostraBarra(25, copiar);
        } else if (OptPag[2]->isChecked()) {
            mostraBarra(25, copiar);
            apoio_.Clear();
            // PagActual counts from 1 and Item from 0. A page outside the document leaves the
            // selection empty.
            if (PagActual >= 1 && PagActual <= n) apoio_.Insert(0, todas.Item(PagActual - 1));
            folhasExport_ = &apoio_;
            relatorioExport_ = nullptr;
        } else {
            mostraBarra(0, copiar);
            long long ultima = paginaDoValor(PagSup->Value());
            long long primeira = paginaDoValor(PagInf->Value());
            // Limits the range to the pages that exist, which also keeps the later casts to int
            // within range.
            if (primeira < 1) primeira = 1;
            if (ultima > n) ultima = n;
            apoio_.Clear();
            long long k = 0;
            // Walking backwards and inserting at the front leaves the pages in ascending order.
            // For 3 to 5 it inserts 5, 4, 3, ending as 3, 4, 5, with the bar at 33, 66 and 100.
            // When the first page is beyond the last, the loop never runs, so the division below
            // cannot meet a zero.
            for (long long p = ultima; p >= primeira; --p) {
                ++k;
                mostraBarra(static_cast<int>(k * 100 / (ultima - primeira + 1)), copiar);
                apoio_.Insert(0, todas.Item(static_cast<int>(p - 1)));
            }
            folhasExport_ = &apoio_;
            relatorioExport_ = nullptr;
        }
        // With packing still to come the bar stops at 80; the packing step then restarts it from 0
        // for its own progress.
        mostraBarra(zipar ? 80 : 100, QStringLiteral(" Gravar Ficheiro ... "));
        repaint();
        // A file that could not be packed is said, and neither it nor anything else is mailed.
        if (ExportarFormato(Tipo()) && (!zipar || CompactarFicheiro())) {
            // When packing, CompactarFicheiro has already chosen the file to mail.
            if (!zipar) ficheiroMail_ = ficheiroGravado_;
            Barra->hide();
            resultado = true;
            // The mail's outcome replaces the export's, so a message that could not be sent keeps
            // the window open although the file is written.
            if (chkMail->isChecked()) resultado = EnviarMail(ficheiroMail_);
        }
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA NO PROCESSO DE EXPORTAÇÃO"), 0, shell::ErrorInfo{f.Number, f.Description});
        resultado = false;
    } catch (const std::exception& e) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA NO PROCESSO DE EXPORTAÇÃO"), 0,
                                      shell::ErrorInfo{0, QString::fromLocal8Bit(e.what())});
        resultado = false;
    }
    // Reached after success, after a failed stage and after either catch, so the window is usable
    // again in each case.
    Botao[0]->setEnabled(true);
    Botao[1]->setEnabled(true);
    return resultado;
}

bool frm07Export::ExportarFormato(const QString& tipo) {
    try {
        // An empty result still counts as success but is not remembered as written. Only
        // platform::Failure is handled here; another exception goes up to ExportarMapa, which
        // reports it.
        if (!ExportaFicheiro(tipo, ficheiroGravado_, *folhasExport_, relatorioExport_).isEmpty())
            gravados_ << ficheiroGravado_;
        return true;
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXPORTAR FICHEIRO"), 0, shell::ErrorInfo{f.Number, f.Description});
        return false;
    }
}

QString frm07Export::NomeArquivo(const QString& ficheiro) {
    // Only the file name's extension is replaced; a name without one gets ".zip" added.
    const QString extensao = QFileInfo(ficheiro).suffix();
    // The extra 1 removes the dot: "mapa.pdf" loses four characters and becomes "mapa.zip", and
    // "mapa" becomes "mapa.zip" too. "mapa.zip" would give itself, so the next line turns it into
    // "mapa.zip.zip".
    const QString arquivo = (extensao.isEmpty() ? ficheiro : ficheiro.chopped(extensao.size() + 1)) + QStringLiteral(".zip");
    return arquivo == ficheiro ? ficheiro + QStringLiteral(".zip") : arquivo;
}

// Works out both paths of the run without touching ficheiroExport_, so a retry with the ZIP box
// changed starts again from the user's own choice. Without packing arquivo_ stays empty.
void frm07Export::FicheirosDoProcesso(bool zipar) {
    QString ficheiro = ficheiroExport_;
    arquivo_.clear();
    const TipoExportacao* tipo = TipoExportacaoDe(Tipo());
    const QString nome = QFileInfo(ficheiro).fileName();
    // The length test leaves out a file called just ".zip", which would have no name left once
    // those four characters are removed.
    if (zipar && tipo && nome.size() > 4 && nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        // A name that ends in ".zip" names the archive; the file packed in it takes the kind's
        // extension in its place, so the two never share a path.
        arquivo_ = ficheiro;
        ficheiro = ficheiro.chopped(4) + tipo->Extensao;
    }
    ficheiroGravado_ = FicheiroDoTipo(Tipo(), ficheiro);
    // Derived from the final export path, not from the chosen one, so the archive sits beside the
    // file that is really written.
    if (zipar && arquivo_.isEmpty()) arquivo_ = NomeArquivo(ficheiroGravado_);
}

// Tells whether a path may be written, asking the user only when a file is there that nothing has
// yet cleared for replacement.
bool frm07Export::PodeSubstituir(const QString& caminho) {
    const QFileInfo fi(caminho);
    if (caminho.isEmpty() || !fi.exists() || fi.isDir()) return true;  // a folder in the way fails when written, and is said
    // The match is on the exact path. A name derived from the chosen one, such as the archive
    // beside it, was not confirmed in the dialog and is still asked about.
    if (!tituloExport_.isEmpty() && caminho == ficheiroExport_) return true;  // confirmed in the save dialog
    // Lets a retry, for instance after the mail failed, overwrite this window's own output without
    // a question.
    if (gravados_.contains(caminho)) return true;
    return shell::presenter().MsgBox(QStringLiteral("O ficheiro %1 já existe.\nDeseja substituí-lo?")
                                         .arg(QDir::toNativeSeparators(caminho)),
                                     shell::vbYesNo + shell::vbQuestion, QStringLiteral("Exportar")) == shell::vbYes;
}

bool frm07Export::CompactarFicheiro() {
    if (ficheiroGravado_.trimmed().isEmpty()) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0,
                                      shell::ErrorInfo{ErroFicheiroExportacao, QStringLiteral("Nome de ficheiro em falta")});
        return false;
    }
    // No page to write left no file: there is nothing to pack, and the run is done.
    if (!QFileInfo::exists(ficheiroGravado_)) {
        ficheiroMail_ = ficheiroGravado_;
        return true;
    }
    // The archive is written beside its place and renamed: an older one stays until the new one
    // is whole, and a failure leaves it as it was.
    QString erro;
    if (!ZiparFicheiro(arquivo_, ficheiroGravado_, erro)) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0,
                                      shell::ErrorInfo{ErroFicheiroExportacao, erro});
        return false;
    }
    gravados_ << arquivo_;
    // The unpacked file goes only after the archive is in place, so a failed packing leaves the
    // export on disk.
    QFile::remove(ficheiroGravado_);
    ficheiroMail_ = arquivo_;
    return true;
}

// Packs one file into a new archive. On false, erro holds the text to show; the caller does the
// showing.
bool frm07Export::ZiparFicheiro(const QString& arquivo, const QString& ficheiro, QString& erro) {
    QFile origem(ficheiro);
    // The source is opened first, so an unreadable file ends the attempt before any archive is
    // begun.
    if (!origem.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(QDir::toNativeSeparators(ficheiro), origem.errorString());
        return false;
    }
    // The one entry is the file's bare name: never a folder or a way out of one.
    const QString item = QFileInfo(ficheiro).fileName();
    try {
        FicheiroSeguro destinoArquivo(arquivo);
        bool ok = false;
        QString razao;
        {
            // The archive is built at the temporary path. The enclosing block destroys the entry
            // and the archive objects before conclui() runs, so neither still holds the file when
            // it is put in place.
            QuaZip zip(destinoArquivo.caminhoTemporario());
            if (!zip.open(QuaZip::mdCreate)) {
                erro = DescricaoErroBiblioteca(arquivo, QStringLiteral("erro %1 do arquivo").arg(zip.getZipError()));
                return false;
            }
            QuaZipFile destino(&zip);
            // The entry takes its name from item and its date and time from the file on disk.
            ok = destino.open(QIODevice::WriteOnly, QuaZipNewInfo(item, ficheiro));
            // QuaZip reports no progress of its own: the file goes in chunks, each reported.
            const qint64 total = origem.size();
            qint64 escritos = 0;
            mostraBarra(0, item);
            while (ok && !origem.atEnd()) {
                const QByteArray bloco = origem.read(256 * 1024);
                // An empty read alone is not a failure, so the device's error is checked too. Its
                // text is kept now because the fallback further down looks only at the archive's
                // side.
                if (bloco.isEmpty() && origem.error() != QFileDevice::NoError) {
                    ok = false;
                    razao = origem.errorString();
                } else if (destino.write(bloco) != bloco.size()) {
                    ok = false;
                }
                escritos += bloco.size();
                // A file of 1 MiB goes in four chunks and shows 25, 50, 75 and 100. The test on
                // total guards the division against a size reported as zero.
                mostraBarra(total > 0 ? static_cast<int>(escritos * 100 / total) : 100, item);
            }
            if (destino.isOpen()) {
                // Closing the entry finishes its compressed data and can fail by itself, so its
                // error is checked even when each write succeeded.
                destino.close();
                ok = ok && destino.getZipError() == 0;
            }
            zip.close();
            // Closing the archive writes its central directory, without which it cannot be read;
            // an error here fails the whole packing.
            ok = ok && zip.getZipError() == 0;
            if (!ok && razao.isEmpty()) {
                const QIODevice* io = zip.getIoDevice();
                // "Unknown error" is the text a Qt device gives when no error was set, so the
                // archive's error number is shown in its place.
                razao = io && !io->errorString().isEmpty() && io->errorString() != QLatin1String("Unknown error")
                            ? io->errorString()
                            : QStringLiteral("erro %1 do arquivo").arg(zip.getZipError());
            }
        }
        if (!ok) {
            erro = DescricaoErroBiblioteca(arquivo, razao);
            return false;
        }
        // Reached only when the entry and the archive both closed without error; the returns above
        // leave the destination path untouched.
        destinoArquivo.conclui();
        return true;
    } catch (const platform::Failure& f) {
        erro = f.Description;
        return false;
    }
}

// Mails the written file as the attachment. True lets the window close, both when the message was
// sent and when the user cancelled it; false keeps the window open.
bool frm07Export::EnviarMail(const QString& ficheiro) {
    try {
        Cls07Email& e = email();
        e.TipoMail = 0;
        e.MapiProfile.clear();
        e.MapiSenha.clear();
        const QString assunto = QStringLiteral(" ENVIAR ") + KV2004RotinasBase::ProcuraFicheiro(ficheiro);
        QString anexo = ficheiro, anexo2;
        const bool enviada = e.EnviarDocumentoMail(assunto, QStringLiteral("Documento em anexo"), anexo, anexo2);
        // The recipients the user typed in the message window are the object's now.
        listaEnderecos(Directo ? QStringLiteral(" ") : QString());
        if (enviada) {
            QStringList destinatarios;
            for (int lista = 0; lista < 3; ++lista)
                for (int n = 1; n <= e.AdressCount(lista); ++n) destinatarios << e.GetAdress(lista, n).trimmed();
            // Drops addresses that are blank after trimming, so the confirmation has no stray
            // commas.
            destinatarios.removeAll(QString());
            KV2004RotinasBase::MostraInfo(QStringLiteral("Mensagem enviada para %1.").arg(destinatarios.join(QStringLiteral(", "))),
                                          QStringLiteral("Velmora"), 1, 0, nullptr);
            return true;
        }
        // Giving up the message is the user's choice and not a failure: the export itself is
        // complete, so no error is shown.
        if (e.UserCancel()) return true;
        // Nothing left: the window stays open, the file written, so that what the message names
        // (a recipient, the account) can be mended and the file sent again with what was typed.
        KV2004RotinasBase::MostraInfo(e.Mensagem, QStringLiteral("Velmora"), 1, 0, nullptr);
        return false;
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("Enviar Mail:") + f.Description, QStringLiteral("Velmora"), 1, 0, nullptr);
        return false;
    } catch (const std::exception& x) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("Enviar Mail:") + QString::fromLocal8Bit(x.what()), QStringLiteral("Velmora"), 1,
                                      0, nullptr);
        return false;
    }
}

}  // namespace reports::forms

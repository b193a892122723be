// The exchange settings dialog.
#include "exchange/forms/frmCFGSede.h"

#include "exchange/DefinicoesTroca.h"
#include "exchange/forms/EscolhaFicheiroTroca.h"
#include "shell/Globais.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/CaixaNumerica.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lets a supervisor edit the paths, ZIP options, document lists and SQL wait time of the data
// exchange. The constructor builds the controls and loads the saved values at once. Both ways of
// showing the dialog, exec and setVisible, ask Permitido first. The file buttons change only the
// boxes and their colours; nothing is stored until OKButton_Click, which checks the wait time and
// then writes the settings one after the other through DefinicoesTroca.
template <class W>
W* nomeia(W* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
}  // namespace

frmCFGSede::frmCFGSede(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCFGSede"));
    setWindowTitle(QStringLiteral("Configurar ligações de Importação"));
    setModal(true);

    Label3 = nomeia(new QLabel(QStringLiteral("CONFIGURAR A IMPORTAÇÃO/EXPORTAÇÃO DE DADOS"), this), "Label3");
    QFont negrito = Label3->font();
    negrito.setBold(true);
    Label3->setFont(negrito);
    imgHelp = nomeia(new QToolButton(this), "imgHelp");
    imgHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    imgHelp->setAutoRaise(true);
    imgHelp->setToolTip(QStringLiteral("Ajuda"));

    Label2 = nomeia(new QLabel(QStringLiteral(" IMPORTAÇÃO de Dados >"), this), "Label2");
    TxtImp = nomeia(new QLineEdit(this), "TxtImp");
    btImp = nomeia(new QPushButton(QStringLiteral("..."), this), "btImp");
    chkOp1 = nomeia(new QCheckBox(QStringLiteral("Pesquisa Ficheiros ZIP"), this), "chkOp(1)");
    Label1 = nomeia(new QLabel(QStringLiteral(" EXPORTAÇÃO de Dados >"), this), "Label1");
    txtExp = nomeia(new QLineEdit(this), "txtExp");
    btExp = nomeia(new QPushButton(QStringLiteral("..."), this), "btExp");
    chkOp0 = nomeia(new QCheckBox(QStringLiteral("Ficheiro ZIP automático"), this), "chkOp(0)");
    for (QPushButton* b : {btImp, btExp}) {
        // A focused auto-default button would take the Enter key for itself; with this off, Enter
        // still goes to the default button, "Gravar".
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    }
    TxtImp->setMinimumWidth(TxtImp->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36);

    Label4 = nomeia(new QLabel(QStringLiteral(" DOCUMENTOS A IMPORTAR :"), this), "Label4");
    ImportTxt = nomeia(new QPlainTextEdit(this), "ImportTxt");
    Label5 = nomeia(new QLabel(QStringLiteral(" DOCUMENTOS A EXPORTAR :"), this), "Label5");
    ExportTxt = nomeia(new QPlainTextEdit(this), "ExportTxt");
    for (QPlainTextEdit* t : {ImportTxt, ExportTxt}) {
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab goes on to the next control instead of putting a tab character into the list.
        t->setTabChangesFocus(true);
        // The height includes the frame and the margins: with a line spacing of 16 pixels it is
        // 112, a little less than seven full lines of text.
        t->setFixedHeight(t->fontMetrics().lineSpacing() * 7);
    }

    Label6 = nomeia(new QLabel(QStringLiteral("Tempo Máximo de Espera do SQL"), this), "Label6");
    TimeConn = nomeia(new CaixaNumerica(this), "TimeConn");
    TimeConn->setFixedWidth(TimeConn->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    auto* lblSeg = nomeia(new QLabel(QStringLiteral("Seg."), this), "lblSeg");

    OKButton = nomeia(new QPushButton(QStringLiteral("Gravar"), this), "OKButton");
    CancelButton = nomeia(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    HelpButton = nomeia(new QPushButton(QStringLiteral("Ajuda"), this), "HelpButton");
    OKButton->setDefault(true);
    CancelButton->setAutoDefault(false);
    HelpButton->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Label3, 1);
    topo->addWidget(imgHelp);

    auto* ficheiros = new QGridLayout;
    ficheiros->addWidget(Label2, 0, 0, 1, 3);
    ficheiros->addWidget(TxtImp, 1, 0);
    ficheiros->addWidget(btImp, 1, 1);
    ficheiros->addWidget(chkOp1, 1, 2);
    ficheiros->addWidget(Label1, 2, 0, 1, 3);
    ficheiros->addWidget(txtExp, 3, 0);
    ficheiros->addWidget(btExp, 3, 1);
    ficheiros->addWidget(chkOp0, 3, 2);

    auto* listas = new QGridLayout;
    listas->addWidget(Label4, 0, 0);
    listas->addWidget(Label5, 0, 1);
    listas->addWidget(ImportTxt, 1, 0);
    listas->addWidget(ExportTxt, 1, 1);

    auto* tempo = new QHBoxLayout;
    tempo->addWidget(Label6);
    tempo->addWidget(TimeConn);
    tempo->addWidget(lblSeg);
    tempo->addStretch();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(OKButton);
    botoes->addWidget(CancelButton);
    botoes->addWidget(HelpButton);

    auto* geral = new QVBoxLayout(this);
    geral->addLayout(topo);
    geral->addLayout(ficheiros);
    geral->addLayout(listas);
    geral->addLayout(tempo);
    geral->addLayout(botoes);
    // A fixed border: the dialog keeps the size of its contents.
    geral->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmCFGSede::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmCFGSede::CancelButton_Click);
    connect(HelpButton, &QPushButton::clicked, this, &frmCFGSede::HelpButton_Click);
    connect(imgHelp, &QToolButton::clicked, this, &frmCFGSede::HelpButton_Click);
    connect(btImp, &QPushButton::clicked, this, &frmCFGSede::btImp_Click);
    connect(btExp, &QPushButton::clicked, this, &frmCFGSede::btExp_Click);

    // Comes last because it fills the controls made above. The values are therefore those saved
    // when the dialog was made, not when it is shown.
    Form_Load();
}

// Read afresh at each call, so a change of operator counts from the next attempt to show the
// dialog.
bool frmCFGSede::Permitido() { return UserFact().Supervisor; }

// Answers true after telling the operator why, and false without a message when the dialog may go
// on.
bool frmCFGSede::recusa() {
    if (Permitido()) return false;
    // Owned by the dialog's parent, because the dialog itself is not on screen when it is refused.
    KV2004RotinasBase::MostraInfo(QStringLiteral("Só um supervisor pode configurar as ligações de importação e exportação."),
                                  windowTitle(), 2, 0, parentWidget());
    return true;
}

int frmCFGSede::exec() {
    // QDialog::exec shows the dialog and then waits until it is hidden. If only setVisible
    // refused, that wait would begin with no visible dialog to end it, so the question is asked
    // before.
    if (recusa()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmCFGSede::setVisible(bool visivel) {
    // show() and open() reach here; exec() has asked already and only goes on for a supervisor.
    if (visivel && !Permitido()) {
        recusa();
        setResult(QDialog::Rejected);
        return;
    }
    // Hiding gets here without the supervisor check, so an open dialog can still be closed if the
    // operator's rank has changed meanwhile.
    QDialog::setVisible(visivel);
}

void frmCFGSede::Form_Load() {
    // Each step stands alone: one that cannot be done leaves its control as it is.
    TxtImp->setText(DefinicoesTroca::FicheiroImportacao());
    txtExp->setText(DefinicoesTroca::FicheiroExportacao());
    // The box numbers run against the order on screen: chkOp0 belongs to the export row, the
    // second one, and chkOp1 to the import row.
    chkOp0->setChecked(DefinicoesTroca::ZipExportacao());
    chkOp1->setChecked(DefinicoesTroca::ZipImportacao());
    // Must follow the two path texts, since the colours are worked out from what the boxes hold.
    VerificarFicheiros();
    ImportTxt->setPlainText(DefinicoesTroca::LerLista(DefinicoesTroca::FicheiroListaImportar));
    ExportTxt->setPlainText(DefinicoesTroca::LerLista(DefinicoesTroca::FicheiroListaExportar));
    TimeConn->setValue(Globais::TempoLigacao);
}

// The help setting is shared through Globais, so it is set again at each activation and not just
// once when the dialog opens.
void frmCFGSede::Form_Activate() { Globais::AjudaActual = Globais::AjudaPrograma; }

void frmCFGSede::changeEvent(QEvent* e) {
    // The same event comes when the window loses activation; isActiveWindow lets only the gain
    // through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QDialog::changeEvent(e);
}

// Yellow marks a path whose file was not found. It is only a hint and does not stop the saving;
// typing in a box does not recolour it, as this runs on loading and after a file was picked.
void frmCFGSede::VerificarFicheiros() {
    for (QLineEdit* caixa : {TxtImp, txtExp}) {
        QPalette p = caixa->palette();
        // Taken from the application's palette and not from the box, which may be yellow from an
        // earlier check and could then never turn back.
        const QColor janela = QApplication::palette(caixa).color(QPalette::Base);
        // The trim serves the test only: the box keeps its text as typed.
        p.setColor(QPalette::Base, KV2004RotinasBase::ExisteFicheiro(caixa->text().trimmed()) ? janela : QColor(Qt::yellow));
        caixa->setPalette(p);
    }
}

void frmCFGSede::btImp_Click() {
    QString caminho = TxtImp->text();
    // The ZIP box as it stands now, saved or not, decides between archives and databases. The
    // chosen file must exist, as existente is left at its default.
    if (!EscolhaFicheiroTroca::EscolherFicheiro(caminho, chkOp1->isChecked(), this)) return;
    TxtImp->setText(caminho);
    VerificarFicheiros();
}

void frmCFGSede::btExp_Click() {
    // The export file is always the database itself; its ZIP option zips it after the export.
    QString caminho = txtExp->text();
    if (!EscolhaFicheiroTroca::EscolherFicheiro(caminho, false, this)) return;
    txtExp->setText(caminho);
    VerificarFicheiros();
}

void frmCFGSede::OKButton_Click() {
    // A wait time the database cannot take is refused before anything is saved.
    const QString erro = DefinicoesTroca::ErroTempoEspera(TimeConn->text());
    if (!erro.isEmpty()) {
        KV2004RotinasBase::MostraInfo(erro, windowTitle(), 4, 0, this);
        // The dialog stays open with the other edits kept, and the selected text lets the operator
        // type straight over the refused value.
        TimeConn->setFocus();
        TimeConn->selectAll();
        return;
    }
    const int tempo = DefinicoesTroca::TempoEspera(TimeConn->text());
    // The saving starts here, one setting at a time and with no way back, which is why the only
    // refusal comes before it.
    DefinicoesTroca::GravarFicheiroImportacao(TxtImp->text());
    DefinicoesTroca::GravarFicheiroExportacao(txtExp->text());
    DefinicoesTroca::GravarZipExportacao(chkOp0->isChecked());
    DefinicoesTroca::GravarZipImportacao(chkOp1->isChecked());
    DefinicoesTroca::AplicarTempo(tempo);
    // A list that cannot be written is skipped: the dialog still closes, as every saving step.
    DefinicoesTroca::GravarLista(DefinicoesTroca::FicheiroListaImportar, ImportTxt->toPlainText());
    DefinicoesTroca::GravarLista(DefinicoesTroca::FicheiroListaExportar, ExportTxt->toPlainText());
    accept();
}

// The edits live only in the controls, so rejecting needs no undo.
void frmCFGSede::CancelButton_Click() { reject(); }

void frmCFGSede::HelpButton_Click() {
    QString ficheiro;
    // Uses the dialog's own topic, not the shared one that Form_Activate sets; both help buttons
    // lead here.
    KV2004RotinasBase::MostraAjuda(this, TopicoAjuda, ficheiro);
}

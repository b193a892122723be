// The company picker.
#include "shell/forms/Frm2004Entrada.h"

#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/forms/Imagens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Lets the operator pick a company from a text file and leaves the chosen connection in myOBDC.
// The constructor only builds the controls; the first show starts a short timer, whose handler
// reads the list, the title and the background. The caller runs exec and then reads bSaida, which
// is true from the moment the list is prepared until OKButton_Click clears it. Rows of List1 and
// entries of lista_.Empresas share the same index, so the list must not be sorted or filtered
// separately.
Frm2004Entrada::Frm2004Entrada(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("Frm2004Entrada"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LblEmp = new QLabel(this);
    LblEmp->setObjectName(QStringLiteral("LblEmp"));
    QFont fe(QStringLiteral("Liberation Sans"));
    fe.setPointSizeF(13.5);
    fe.setBold(true);
    LblEmp->setFont(fe);
    QPalette pe = LblEmp->palette();
    pe.setColor(QPalette::WindowText, Qt::white);
    LblEmp->setPalette(pe);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont fl(QStringLiteral("Liberation Sans"));
    fl.setPointSize(12);
    fl.setBold(true);
    List1->setFont(fl);
    QPalette pl = List1->palette();
    pl.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    List1->setPalette(pl);

    // Alt+S and Alt+A press the buttons.
    OKButton = new QPushButton(QStringLiteral("&Seleccionar"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abandonar"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(OKButton);
    botoes->addWidget(CancelButton);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LblEmp);
    l->addWidget(List1, 1);
    l->addLayout(botoes);
    // The size is fixed before the background is made below, because that picture is requested at
    // size().
    setFixedSize(420, 320);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    // Fires once, 10 ms after being started, so the list is read from the event loop and not
    // inside the show event.
    Timer1->setSingleShot(true);
    ImageList1.insert(QStringLiteral("PT"), QIcon(Imagens::Fundo(QStringLiteral("PT"), size())));

    connect(Timer1, &QTimer::timeout, this, &Frm2004Entrada::Timer1_Timer);
    connect(OKButton, &QPushButton::clicked, this, &Frm2004Entrada::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &Frm2004Entrada::CancelButton_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Frm2004Entrada::List1_DblClick);
}

void Frm2004Entrada::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!carregado_) {
        // Showing the same dialog again does not start the timer, so the list and the selected row
        // stay as they were.
        carregado_ = true;
        Timer1->start();
    }
}

bool Frm2004Entrada::event(QEvent* e) {
    // Set on each activation, so coming back from another window restores the general help.
    if (e->type() == QEvent::WindowActivate) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

void Frm2004Entrada::Timer1_Timer() {
    Timer1->stop();
    PreparaEcra();
}

void Frm2004Entrada::PreparaEcra() {
    // Any way out other than a choice counts as giving up.
    bSaida = true;
    LerListaEmpresas();
    LblEmp->setText(lista_.Cabecalho);
    setWindowTitle(lista_.Titulo);
    // An index still inside the list replaces the first row selected by LerListaEmpresas; with
    // three companies, 4 is ignored and row 0 stays selected.
    if (myIndice >= 0 && myIndice < List1->count()) List1->setCurrentRow(myIndice);

    // An unknown background code gives a null icon, and the dialog then keeps its ordinary
    // palette.
    const QIcon fundo = ImageList1.value(Globais::CodigoFundo);
    if (!fundo.isNull()) {
        QPalette p = palette();
        p.setBrush(QPalette::Window, QBrush(fundo.pixmap(size())));
        setPalette(p);
        setAutoFillBackground(true);
    }
    QPalette pl = List1->palette();
    // The list takes the button's colour as its own background, so it stays a plain area over the
    // picture.
    pl.setColor(QPalette::Base, OKButton->palette().color(QPalette::Button));
    List1->setPalette(pl);
}

void Frm2004Entrada::LerListaEmpresas() {
    lista_.LerListaEmpresas(platform::inProgramFolder(QStringLiteral("GrupoKV.txt")));
    // Emptied before refilling, so a repeated read does not double the rows.
    List1->clear();
    for (const ListaEmpresas::Empresa& e : lista_.Empresas) List1->addItem(e.Nome);
    if (List1->count() > 0) List1->setCurrentRow(0);
}

void Frm2004Entrada::OKButton_Click() {
    OKButton->setEnabled(false);
    CancelButton->setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Paints at once instead of waiting for the event loop, so the disabled buttons are visible
    // before the dialog closes.
    repaint();
    const int i = List1->currentRow();
    myOBDC = (i >= 0 && i < lista_.Empresas.size()) ? lista_.Empresas.at(i).Ligacao : QString();
    bSaida = false;
    // With no row selected i is -1, which is stored as 0, so the kept index is not negative.
    myIndice = static_cast<short>(i < 0 ? 0 : i);
    accept();
}

void Frm2004Entrada::CancelButton_Click() {
    bSaida = true;
    reject();
}

// A double click takes the same path as the button, with the clicked row as the current one.
void Frm2004Entrada::List1_DblClick() { OKButton_Click(); }

// The preview control of a list grid's own printout.
#include "reports/forms/PrevisaoGrelha.h"

#include "platform/Conversao.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004RotinasForms.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace reports::forms {

PrevisaoGrelha::PrevisaoGrelha(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("grPrev"));
    Barra = new QToolBar(this);
    Barra->setObjectName(QStringLiteral("BarraPrevisao"));
    Barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    NumPag = new QLineEdit(QStringLiteral("1"), this);
    NumPag->setObjectName(QStringLiteral("NumPag"));
    NumPag->setAlignment(Qt::AlignCenter);
    NumPag->setFixedWidth(PixelsDeTwips(555));
    PagDe = new QLineEdit(QStringLiteral("de"), this);
    PagDe->setReadOnly(true);
    PagDe->setEnabled(false);
    PagDe->setFrame(false);
    PagDe->setAlignment(Qt::AlignCenter);
    PagDe->setFixedWidth(PixelsDeTwips(255));
    MaxPag = new QLineEdit(QStringLiteral("0"), this);
    MaxPag->setObjectName(QStringLiteral("MaxPag"));
    MaxPag->setReadOnly(true);
    MaxPag->setEnabled(false);
    MaxPag->setAlignment(Qt::AlignCenter);
    MaxPag->setFixedWidth(PixelsDeTwips(555));

    QAction* configurar = Barra->addAction(QStringLiteral("&Configurar Página"));
    configurar->setObjectName(QStringLiteral("CONFIGURAR"));
    QAction* imprimir = Barra->addAction(QStringLiteral("&Imprimir"));
    imprimir->setObjectName(QStringLiteral("IMPRIMIR"));
    Barra->addSeparator();
    frm2004ArPreview::AcaoDeControlos(Barra, {NumPag, PagDe, MaxPag})->setObjectName(QStringLiteral("NUMPAG"));
    Barra->addSeparator();
    QAction* fechar = Barra->addAction(QStringLiteral("&Fechar"));
    fechar->setObjectName(QStringLiteral("FECHAR"));

    Visor = new VisorRelatorio(this);
    Visor->setObjectName(QStringLiteral("Visor"));
    Visor->setZoom(-1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Barra);
    l->addWidget(Visor, 1);

    connect(configurar, &QAction::triggered, this, &PrevisaoGrelha::Configurar);
    connect(imprimir, &QAction::triggered, this, [this] { Imprimir(); });
    connect(fechar, &QAction::triggered, this, &PrevisaoGrelha::Fechar);
    connect(Visor, &VisorRelatorio::PageChanged, this, &PrevisaoGrelha::mostraPagina);
    // Runs on Enter as well as when the focus leaves. The box counts from 1 and the viewer from 0,
    // so page 3 is index 2. The box is written again afterwards, so it shows the viewer's real
    // page whatever was typed.
    connect(NumPag, &QLineEdit::editingFinished, this, [this] {
        const int n = frm2004ArPreview::PaginaDoTexto(NumPag->text(), Visor->Pages().Count());
        Visor->setCurrentPage(n - 1);
        mostraPagina();
    });
}

// The page box moves to its page when the focus leaves it, which the window's hiding as the base
// class goes would do.
PrevisaoGrelha::~PrevisaoGrelha() { KV2004RotinasForms::DesligaFilhos(this); }

// Finds the action by the object name the constructor gave it; nullptr for an unknown key.
QAction* PrevisaoGrelha::Botao(const QString& chave) const { return Barra->findChild<QAction*>(chave); }

void PrevisaoGrelha::MostraPaginas(const Paginas& paginas, views::GrelhaLista* grelha) {
    // A guarded pointer: it turns null if the grid is destroyed first, and Configurar and Imprimir
    // then work without making the pages again.
    grelha_ = grelha;
    // Read before setPages, since the new pages may move the viewer from its place.
    const int actual = Visor->CurrentPage();
    Visor->setPages(paginas);
    // Shown again after a change of settings: the same page stays in sight where it still exists.
    Visor->setCurrentPage(actual);
    MaxPag->setText(QString::number(paginas.Count()));
    mostraPagina();
}

void PrevisaoGrelha::mostraPagina() { NumPag->setText(QString::number(Visor->CurrentPage() + 1)); }

void PrevisaoGrelha::Configurar() {
    // A scratch printer for the dialog: Printer changes only after the user accepts, so a
    // cancelled set-up leaves it as it was and tells the window nothing.
    QPrinter impressora(QPrinter::HighResolution);
    if (!Printer.DeviceName.isEmpty()) impressora.setPrinterName(Printer.DeviceName);
    // The sheet upright in points (twips / 20), turned as the printer has it.
    const bool deitada = Printer.Orientation == 2;
    // QPageSize wants the upright sheet, with the turn given apart. A landscape A4 of 16838 by
    // 11906 twips is swapped to 11906 by 16838, which is 595.3 by 841.9 points.
    const int largura = deitada ? Printer.PaperHeight() : Printer.PaperWidth();
    const int altura = deitada ? Printer.PaperWidth() : Printer.PaperHeight();
    impressora.setPageSize(QPageSize(QSizeF(largura / 20.0, altura / 20.0), QPageSize::Point));
    impressora.setPageOrientation(deitada ? QPageLayout::Landscape : QPageLayout::Portrait);
    const bool aceite = DialogoPagina ? DialogoPagina(impressora) : QPageSetupDialog(&impressora, this).exec() == QDialog::Accepted;
    if (!aceite) return;
    // An empty name from the dialog keeps the printer chosen before.
    if (!impressora.printerName().isEmpty()) Printer.DeviceName = impressora.printerName();
    const QSizeF papel = impressora.pageLayout().pageSize().size(QPageSize::Point);
    const int novaLargura = qRound(papel.width() * 20), novaAltura = qRound(papel.height() * 20);
    // Another paper: its whole sheet counts as printable; the same paper keeps the printer's own.
    if (std::abs(novaLargura - largura) > 20 || std::abs(novaAltura - altura) > 20) Printer.setPaperSize(novaLargura, novaAltura);
    Printer.Orientation = impressora.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // Must come before PrintPreview: the window writes the grid's print settings in answer to it,
    // and the pages are then made from them. The other way round they would show the old settings.
    emit Notificacao();
    if (grelha_) grelha_->PrintPreview(*this);
}

bool PrevisaoGrelha::Imprimir() {
    emit Notificacao();
    // The pages are made again before Visor->Pages() is read below, so the paper gets the settings
    // as they are now and not those of the last preview.
    if (grelha_) grelha_->PrintPreview(*this);
    QString erro;
    if (ImprimeEm(Printer, Visor->Pages(), window()->windowTitle(), true, erro)) return true;
    // A false result with no text in erro ends quietly, without the error window.
    if (!erro.isEmpty()) KV2004RotinasBase::MostraErro(erro, 0);
    return false;
}

}  // namespace reports::forms

// The message and question dialog. Its measures are kept in twips, as its layout was drawn,
// and converted at 15 twips to a pixel (96 dpi).
#include "shell/forms/frm2004Info.h"

#include "shell/KV2004Mensagens.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

namespace {
// Integer division drops any remainder, so measures that are multiples of 15 convert exactly: 1125
// twips are 75 pixels, 375 are 25 and 75 are 5.
constexpr int px(int twips) { return twips / 15; }
constexpr int kLarguraBotao = px(1125);
constexpr int kAlturaBotao = px(375);
constexpr int kEntreBotoes = px(75);

// The message's hard lines: split at CRLF, else at CR, else at LF.
QStringList linhasDuras(const QString& texto) {
    // Only one kind of break is used per text: with a CRLF anywhere, a lone LF stays inside its
    // line, so "a\r\nb\nc" gives "a" and "b\nc". CRLF is tested before CR, or each following line
    // would begin with a stray LF. An empty text gives one empty line.
    if (texto.contains(QStringLiteral("\r\n"))) return texto.split(QStringLiteral("\r\n"));
    if (texto.contains(QLatin1Char('\r'))) return texto.split(QLatin1Char('\r'));
    return texto.split(QLatin1Char('\n'));
}

// The lines a hard line takes wrapped at word boundaries within a width, as the label wraps it.
int linhasAoLargo(const QString& linha, const QFont& fonte, int largura) {
    QTextLayout disposicao(linha, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    disposicao.setTextOption(opcao);
    int linhas = 0;
    disposicao.beginLayout();
    // Each line needs its width set before the next is created, since the width decides where the
    // next one starts. An invalid line marks the end of the text.
    for (QTextLine l = disposicao.createLine(); l.isValid(); l = disposicao.createLine()) {
        l.setLineWidth(largura);
        ++linhas;
    }
    disposicao.endLayout();
    // Even an empty hard line counts as one, so blank lines in the message keep their height.
    return qMax(1, linhas);
}

QIcon iconeBotao(const QWidget* w, const QString& chave) {
    return w->style()->standardIcon(chave == QLatin1String("NO") ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogOkButton);
}
}  // namespace

frm2004Info::frm2004Info(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm2004Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblFundo = new QFrame(this);
    lblFundo->setObjectName(QStringLiteral("lblFundo"));
    lblFundo->setFrameShape(QFrame::StyledPanel);
    QPalette azul = lblFundo->palette();
    azul.setColor(QPalette::Window, QColor(198, 216, 236));
    lblFundo->setPalette(azul);
    lblFundo->setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(300), px(360), 32, 32);
    Imghelp = new QLabel(this);
    Imghelp->setObjectName(QStringLiteral("Imghelp"));
    // Placed 40 pixels below the top of Image1, which is 32 high, leaving 8 pixels between the two
    // icons.
    Imghelp->setGeometry(px(300), px(360) + 40, 32, 32);
    Imghelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(24, 24));

    LblMsg = new QLabel(this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setTextFormat(Qt::PlainText);
    LblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont negrito = LblMsg->font();
    negrito.setBold(true);
    LblMsg->setFont(negrito);
    // A message taller than the tallest the dialog shows scrolls inside this area.
    scrMsg = new QScrollArea(this);
    scrMsg->setObjectName(QStringLiteral("scrMsg"));
    scrMsg->setFrameShape(QFrame::NoFrame);
    scrMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept on so that the bar's width, which AjustaJanela adds to the area, is really taken by the
    // bar.
    scrMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area takes no focus, so the keyboard stays with the buttons.
    scrMsg->setFocusPolicy(Qt::NoFocus);
    scrMsg->viewport()->setAutoFillBackground(false);
    scrMsg->hide();

    frBt = new QFrame(this);
    frBt->setObjectName(QStringLiteral("frBt"));
    // Room for three buttons, 3 * 75 + 2 * 5 = 235 pixels, in places starting at 0, 80 and 160.
    // btSim has the second and BtNao the third; Prepara picks the place of BtHelp.
    frBt->resize(3 * kLarguraBotao + 2 * kEntreBotoes, kAlturaBotao);
    btSim = new QPushButton(frBt);
    btSim->setObjectName(QStringLiteral("btSim"));
    btSim->setGeometry(kLarguraBotao + kEntreBotoes, 0, kLarguraBotao, kAlturaBotao);
    BtNao = new QPushButton(frBt);
    BtNao->setObjectName(QStringLiteral("BtNao"));
    BtNao->setGeometry(2 * (kLarguraBotao + kEntreBotoes), 0, kLarguraBotao, kAlturaBotao);
    // BtNao is also the "OK" button of a plain message, so Enter has a default button in every
    // kind of dialog.
    BtNao->setDefault(true);
    BtHelp = new QPushButton(QStringLiteral("Ajuda"), frBt);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BtHelp->resize(kLarguraBotao, kAlturaBotao);
    setTabOrder(btSim, BtNao);
    setTabOrder(BtNao, BtHelp);

    lblLinha = new QLabel(this);
    lblLinha->setObjectName(QStringLiteral("lblLinha"));
    RefL = new QLabel(this);
    RefL->setObjectName(QStringLiteral("RefL"));
    // RefL is 443 by 33 pixels: the widest a message may be before it wraps, and the least height
    // it gets.
    RefL->setGeometry(0, 0, px(6645), px(495));
    RefB = new QLabel(this);
    RefB->setObjectName(QStringLiteral("RefB"));
    // RefB is 251 by 215 pixels at (68, 24): the message's position, its least width and the
    // greatest height shown without scrolling.
    RefB->setGeometry(px(1020), px(360), px(3765), px(3225));
    // These labels are never shown; only their sizes, position and fonts are read, which works
    // while they are hidden.
    for (QLabel* medida : {lblLinha, RefL, RefB}) medida->hide();

    connect(btSim, &QPushButton::clicked, this, [this] {
        bContinua = true;
        accept();
    });
    connect(BtNao, &QPushButton::clicked, this, [this] {
        // Both answers close the dialog with accept, so the result of exec does not tell them
        // apart: the caller must read bContinua, which is also false after the "OK" of a plain
        // message.
        bContinua = false;
        accept();
    });
    connect(BtHelp, &QPushButton::clicked, this, [this] {
        QString ficheiro;
        KV2004RotinasBase::MostraAjuda(this, helpID, ficheiro);
    });

    // The dialog sees every key before its controls do.
    installEventFilter(this);
    // Reaches the widgets that exist at this moment, nested ones included, so this belongs after
    // the last one is created; a widget added later would get its keys unfiltered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

QString frm2004Info::ChaveIcone(long tipo) {
    switch (tipo) {
    case 1: return QStringLiteral("INFORMAR");
    case 2: return QStringLiteral("EXCLAMAR");
    case 3:
    case 5: return QStringLiteral("QUESTIONAR");
    case 4: return QStringLiteral("PARAR");
    default: return QString();
    }
}

// Works in a fixed order: the measuring fonts, the message's size, the window's layout, then icon,
// buttons and keys. Marking itself as done at the start keeps showEvent from running it a second
// time.
void frm2004Info::Prepara() {
    preparado_ = true;
    lblLinha->setFont(LblMsg->font());
    RefL->setFont(LblMsg->font());
    // The letters stay off until the code below turns on those whose buttons are shown.
    teclaA_ = teclaS_ = teclaN_ = false;

    // The message sized to its own text first, then kept between the two references.
    const QFontMetrics fm(LblMsg->font());
    const QStringList linhas = linhasDuras(Mensagem);
    int largura = 0;
    // The widest hard line decides whether the message fits on unwrapped lines.
    for (const QString& l : linhas) largura = qMax(largura, fm.horizontalAdvance(l));
    LblMsg->setWordWrap(false);
    LblMsg->setText(linhas.join(QLatin1Char('\n')));
    LblMsg->resize(largura, linhas.size() * fm.lineSpacing());
    // A message 600 pixels wide is wrapped to 443, one of 300 keeps its width, and one of 100 is
    // widened to 251.
    if (LblMsg->width() > RefL->width())
        AjustaMensagem();
    else if (LblMsg->width() < RefB->width())
        LblMsg->resize(RefB->width(), LblMsg->height());
    // A message taller than RefB keeps its height: it scrolls (AjustaJanela).
    if (LblMsg->height() < RefL->height())
        LblMsg->resize(LblMsg->width(), RefL->height());
    // Needs the final size of LblMsg, as the buttons, the background and the dialog are all placed
    // from it.
    AjustaJanela();

    const QString chave = ChaveIcone(EcraTipo);
    Image1->setProperty("chave", chave);
    // In the order of EcraTipo, which counts from 1, hence the index EcraTipo - 1 below.
    const QStyle::StandardPixmap icones[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                             QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxCritical,
                                             QStyle::SP_MessageBoxQuestion};
    // An empty key means a kind outside 1 to 5, so this test also keeps the index within the
    // array; such a dialog shows no icon.
    if (!chave.isEmpty()) Image1->setPixmap(style()->standardIcon(icones[EcraTipo - 1]).pixmap(32, 32));

    const bool ajuda = helpID >= 1;
    Imghelp->setVisible(ajuda);
    BtHelp->setVisible(ajuda);
    teclaA_ = ajuda;

    const bool pergunta = EcraTipo == 3 || EcraTipo == 5;
    if (pergunta) {
        BtNao->setText(QStringLiteral("&Não"));
        BtNao->setIcon(iconeBotao(this, QStringLiteral("NO")));
        btSim->setText(QStringLiteral("&Sim"));
        btSim->setIcon(iconeBotao(this, QStringLiteral("OK")));
        btSim->show();
        // Only a question answers to S and N; in a plain message N must not press the button that
        // then reads "OK".
        teclaS_ = teclaN_ = true;
    } else {
        BtNao->setText(QStringLiteral("OK"));
        BtNao->setIcon(iconeBotao(this, QStringLiteral("OK")));
        btSim->hide();
    }
    // In a question the help button goes left of btSim, at 80 - 75 - 5 = 0; otherwise it takes the
    // place of the hidden btSim, at 80.
    if (ajuda)
        BtHelp->move(pergunta ? btSim->x() - BtHelp->width() - kEntreBotoes : btSim->x(), btSim->y());
    // A plain message and a question of type 5 start on BtNao; type 3 gets no focus from here.
    if (EcraTipo == 5 || !pergunta) BtNao->setFocus();
}

void frm2004Info::AjustaMensagem() {
    // Prepara copies the message's font to lblLinha and RefL, so the lines are counted in the font
    // they are shown in, provided Prepara has run first.
    const QFontMetrics fm(lblLinha->font());
    int linhas = 0;
    const QStringList duras = linhasDuras(Mensagem);
    // Counted as the words wrap: a line cut between words takes more than its width divided.
    for (const QString& l : duras)
        linhas += fm.horizontalAdvance(l) > RefL->width() ? linhasAoLargo(l, lblLinha->font(), RefL->width()) : 1;
    LblMsg->setWordWrap(true);
    LblMsg->setText(duras.join(QLatin1Char('\n')));
    // One extra pixel is allowed between lines: four lines with a spacing of 16 give 4 * 16 + 3 =
    // 67.
    LblMsg->resize(RefL->width(), linhas * fm.lineSpacing() + (linhas - 1) * px(15));
}

void frm2004Info::AjustaJanela() {
    QRect msg;
    if (LblMsg->height() > RefB->height()) {
        // Beyond the tallest height the message is shown in RefB's height and scrolls: every
        // line stays within reach, and the dialog within the screen.
        scrMsg->setWidget(LblMsg);
        // Keeps the label at the size worked out for it; a resizable one would be fitted to the
        // area instead.
        scrMsg->setWidgetResizable(false);
        // Must follow setWidget, which turns the label's background filling on.
        LblMsg->setAutoFillBackground(false);  // on the dialog's background, as unscrolled
        // The bar's width is added so that it stands beside the text and does not cover it.
        scrMsg->setGeometry(RefB->x(), RefB->y(), LblMsg->width() + scrMsg->verticalScrollBar()->sizeHint().width(),
                            RefB->height());
        scrMsg->show();
        msg = scrMsg->geometry();
    } else {
        LblMsg->move(RefB->pos());
        msg = LblMsg->geometry();
    }
    // The buttons line up with the message's right edge, 2 pixels below it. For the smallest
    // message, 251 by 33 at (68, 24), the frame lands at x 319 - 235 = 84 and y 59.
    frBt->move(msg.x() + msg.width() - frBt->width(), msg.y() + msg.height() + px(30));
    lblFundo->setGeometry(px(60), px(60), msg.x() + msg.width() + px(120) - px(60),
                          frBt->y() + frBt->height() + px(120) - px(60));
    lblFundo->lower();
    // Leaves 4 pixels around the background on each side: the smallest message gives a background
    // of 323 by 88 and a dialog of 331 by 96.
    setFixedSize(lblFundo->width() + px(120), lblFundo->height() + px(120));
}

// Returns true for A, S and N even when their button is not in use, so the caller swallows the
// key; any other text returns false and goes on its way.
bool frm2004Info::tecla(const QString& letra) {
    if (letra == QLatin1String("A")) {
        if (teclaA_) BtHelp->click();
    } else if (letra == QLatin1String("S")) {
        if (teclaS_) btSim->click();
    } else if (letra == QLatin1String("N")) {
        if (teclaN_) BtNao->click();
    } else {
        return false;
    }
    return true;
}

bool frm2004Info::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Shift is let through and the text is made upper case, so "s" and "S" act alike. With
        // Control, Alt or Meta the key passes, which leaves Alt+S and Alt+N to the buttons' own
        // mnemonics.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            tecla(k->text().toUpper()))
            return true;
        // F1 opens the dialog's help topic, as the help button does.
        if (k->key() == Qt::Key_F1) {
            // Without a help topic F1 does nothing, yet it is still swallowed.
            if (teclaA_) BtHelp->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm2004Info::showEvent(QShowEvent* event) {
    // If Prepara was already called, showing does not lay out again, so fields changed after that
    // need another call to it.
    if (!preparado_) Prepara();
    QDialog::showEvent(event);
}

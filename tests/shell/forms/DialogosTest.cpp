// The error window, the message dialog, message boxes and help, driven as a user would.
#include "common/RecordingPresenter.h"
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/DialogPresenter.h"
#include "shell/forms/frm2004Info.h"
#include "shell/forms/frm2004Msg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {
// Runs `acao` on the modal window once it is up; closes it if it never is driven.
void quandoAberto(std::function<void(QWidget*)> acao) {
    // The function holds a shared pointer to itself, which keeps it alive between timer shots,
    // after quandoAberto has long returned.
    auto tentar = std::make_shared<std::function<void(int)>>();
    *tentar = [acao, tentar](int resta) {
        // Looks for the modal window every 10 ms with a falling count, so 300 tries give it about
        // three seconds to appear.
        if (QWidget* w = QApplication::activeModalWidget()) {
            acao(w);
        } else if (resta > 0) {
            QTimer::singleShot(10, [tentar, resta] { (*tentar)(resta - 1); });
        } else {
            // Gives up with a failure and closes what is modal, because the call that opened such
            // a window would otherwise not return and the whole run would hang.
            ADD_FAILURE() << "no modal window";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isModal()) w->close();
        }
    };
    // Returns at once, before anything has run: call it ahead of the line that opens the dialog,
    // whose event loop fires the shot. The callers' lambdas capture locals by reference, so the
    // dialog has to be opened while those are still in scope.
    QTimer::singleShot(0, [tentar] { (*tentar)(300); });
}

// Finds the button by object name, so renaming one in a window breaks the tests. A failed ASSERT
// leaves just this helper: the click is skipped and the caller carries on.
void clica(QWidget* janela, const char* nome) {
    QPushButton* b = janela->findChild<QPushButton*>(nome);
    ASSERT_NE(b, nullptr) << nome;
    b->click();
}

// Reads the log as Latin-1 lines. A missing file gives an empty list, which is how a test sees
// that nothing was logged. The text ends in CRLF, so "a", CRLF, "b", CRLF splits into "a", "b" and
// an empty piece, and the last one is dropped.
QStringList linhasLog(const QTemporaryDir& dir) {
    QFile f(dir.filePath("LOG_ERROS_KV.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromLatin1(f.readAll());
    QStringList l = t.split(QStringLiteral("\r\n"));
    l.removeLast();  // after the last CRLF
    return l;
}

// Installs the real DialogPresenter, so MostraErro, MostraInfo and MsgBox open true modal windows
// for quandoAberto to drive. The log goes to a temporary folder and its clock is stopped at one
// moment, which lets whole entries be compared word by word.
class Dialogos : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("VELMORA_HOME", dir.path().toUtf8());
        KV2004RotinasBase::RelogioLog = [] { return QDateTime(QDate(2010, 3, 25), QTime(14, 5, 9)); };
        UserFact().CODIGO.clear();
        shell::setPresenter(&dialogos);
    }
    void TearDown() override {
        // The presenter is a member of the fixture, so the shell has to let go of it before it is
        // destroyed.
        shell::setPresenter(nullptr);
        qunsetenv("VELMORA_HOME");
        KV2004RotinasBase::RelogioLog = [] { return QDateTime::currentDateTime(); };
        UserFact().CODIGO.clear();
    }
    QTemporaryDir dir;
    DialogPresenter dialogos;
};
}  // namespace

TEST_F(Dialogos, ErrorWindowButtonsAnswersAndLogEntries) {
    // Mode 0 offers OK alone and mode 1 adds BTExit. "expected" is MostraErro's answer, true just
    // for BTExit, and "entradas" is the number of log entries the case leaves.
    struct Case { int modo; const char* botao; bool terminarVisivel; bool expected; int entradas; };
    const Case cases[] = {
        {0, "OKButton", false, false, 1},
        {1, "BTExit", true, true, 1},
        {1, "OKButton", true, false, 1},
        {1, nullptr, true, false, 0},  // the close box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.botao ? c.botao : "close box") + " mode " + std::to_string(c.modo));
        // Each case starts without a log, so the line count at the end belongs to that case alone.
        QFile::remove(dir.filePath("LOG_ERROS_KV.txt"));
        bool terminarVisivel = false;
        QString titulo;
        // The title and the button's visibility are copied while the window is up, as it is closed
        // by the time MostraErro returns.
        quandoAberto([&](QWidget* w) {
            titulo = w->windowTitle();
            terminarVisivel = w->findChild<QPushButton*>("BTExit")->isVisible();
            if (c.botao) clica(w, c.botao); else w->close();
        });
        EXPECT_EQ(KV2004RotinasBase::MostraErro(QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS"), c.modo), c.expected);
        EXPECT_EQ(titulo, "Ocorrência/Anomalia");
        EXPECT_EQ(terminarVisivel, c.terminarVisivel);
        // An entry with a one-line message takes 9 lines, so the buttons leave 9 * 1 = 9. The
        // close box leaves 9 * 0 = 0, as linhasLog answers an empty list when there is no file.
        EXPECT_EQ(linhasLog(dir).size(), 9 * c.entradas);
    }
}

TEST_F(Dialogos, ErrorWindowShowsTheFailureAndLogsItLineByLine) {
    UserFact().CODIGO = QStringLiteral("ANA");
    QString numero, descricao, texto;
    quandoAberto([&](QWidget* w) {
        numero = w->findChild<QLabel*>("lblnerr")->text();
        descricao = w->findChild<QPlainTextEdit*>("lblSys")->toPlainText();
        texto = w->findChild<QPlainTextEdit*>("lblMsg")->toPlainText();
        clica(w, "OKButton");
    });
    KV2004RotinasBase::MostraErro(QStringLiteral("Falhou a leitura"), 0, {3146, QStringLiteral("ODBC--call failed")});
    EXPECT_EQ(texto, "Falhou a leitura");
    EXPECT_EQ(numero, "3146");
    EXPECT_EQ(descricao, "ODBC--call failed");
    const QString x80(80, QLatin1Char('x'));
    // The date is written month first and the time follows with no space between: 25 March 2010 at
    // 14:05:09 becomes 03-25-201014:05:09. The description stands right after the error number,
    // and an empty line ends the entry.
    EXPECT_EQ(linhasLog(dir), QStringList({x80, Globais::TituloAplicacao(), "", "03-25-201014:05:09", "USER:ANA",
                                           "Falhou a leitura", "ERRO:3146", "ODBC--call failed", ""}));

    // Before a login, with no failure and a message of two lines.
    QFile::remove(dir.filePath("LOG_ERROS_KV.txt"));
    UserFact().CODIGO.clear();
    quandoAberto([&](QWidget* w) { clica(w, "OKButton"); });
    // Without a third argument the failure counts as number 0 with an empty description.
    KV2004RotinasBase::MostraErro(QStringLiteral("linha um\r\nlinha dois"), 0);
    // The line break in the message splits it into two log lines, so this entry has 10 lines
    // instead of 9; the user and the description keep their places although both are empty.
    EXPECT_EQ(linhasLog(dir), QStringList({x80, Globais::TituloAplicacao(), "", "03-25-201014:05:09", "USER:",
                                           "linha um", "linha dois", "ERRO:0", "", ""}));
}

TEST_F(Dialogos, ErrorWindowWorksWhenTheLogCannotBeWritten) {
    // A folder that does not exist, so the log cannot be opened. The window still has to come up
    // and BTExit still has to answer true.
    qputenv("VELMORA_HOME", dir.filePath("nao/existe").toUtf8());
    quandoAberto([&](QWidget* w) { clica(w, "BTExit"); });
    EXPECT_TRUE(KV2004RotinasBase::MostraErro(QStringLiteral("x"), 1));
}

TEST_F(Dialogos, QuestionAnswersByButtonKeyOrCloseBox) {
    struct Case { long tipo; std::function<void(QWidget*)> acao; const char* nome; bool expected; };
    auto tecla = [](Qt::Key k) {
        // The key goes to BtNao even when it is S, which shows that the answer follows the key and
        // not the button that has the focus.
        return [k](QWidget* w) { QTest::keyClick(w->findChild<QPushButton*>("BtNao"), k); };
    };
    // Just the yes button and S answer true; refusing, closing the window and the OK of kind 1 all
    // answer false, so a caller goes on only after a clear yes. Kind 5 asks like kind 3 but has
    // the focus on BtNao, so a bare Enter refuses.
    const Case cases[] = {
        {3, [](QWidget* w) { clica(w, "btSim"); }, "Sim", true},
        {3, tecla(Qt::Key_S), "key s", true},
        {3, [](QWidget* w) { clica(w, "BtNao"); }, "Nao", false},
        {3, tecla(Qt::Key_N), "key n", false},
        {3, [](QWidget* w) { w->close(); }, "close box", false},
        {5, [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }, "Enter on kind 5", false},
        {1, [](QWidget* w) { clica(w, "BtNao"); }, "OK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        quandoAberto([&](QWidget* w) { c.acao(w); });
        EXPECT_EQ(KV2004RotinasBase::MostraInfo(QStringLiteral("Continuar?"), QStringLiteral("Importação"), c.tipo, 0), c.expected);
    }
}

TEST_F(Dialogos, InformationSwallowsSAndNAndHidesHelp) {
    testsupport::RecordingPresenter ajuda;  // records any help opened
    // Opened with show instead of a modal run, so the test keeps control and can send the keys
    // itself. No helpID is set, which is why the help button and its picture are expected to be
    // hidden and A to open nothing.
    frm2004Info d;
    d.EcraTipo = 1;
    d.Mensagem = QStringLiteral("Exportação concluída");
    d.show();
    for (Qt::Key k : {Qt::Key_S, Qt::Key_N, Qt::Key_A}) {
        // Built by hand because sendEvent answers whether the key was taken, which QTest::keyClick
        // does not tell. The text is in lower case, as typed without Shift.
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k)).toLower());
        EXPECT_TRUE(QApplication::sendEvent(d.BtNao, &ev));
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.bContinua);
    EXPECT_FALSE(d.BtHelp->isVisibleTo(&d));
    EXPECT_FALSE(d.Imghelp->isVisibleTo(&d));
    EXPECT_EQ(ajuda.count("ajuda"), 0);
}

TEST_F(Dialogos, KindsIconsButtonsAndHelp) {
    // For each kind: the key of its picture, whether the yes button shows, and the caption of
    // BtNao, which serves as the OK button in the kinds that ask nothing.
    struct Case { long tipo; const char* icone; bool sim; const char* nao; };
    const Case cases[] = {{1, "INFORMAR", false, "OK"},  {2, "EXCLAMAR", false, "OK"}, {3, "QUESTIONAR", true, "&Não"},
                          {4, "PARAR", false, "OK"},     {5, "QUESTIONAR", true, "&Não"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        testsupport::RecordingPresenter ajuda;
        // The help file comes from this global and the topic from helpID; both have to turn up in
        // the recorded call.
        Globais::AjudaActual = QStringLiteral("/p/Velmora.chm");
        frm2004Info d;
        d.EcraTipo = c.tipo;
        d.helpID = 10004;
        d.Mensagem = QStringLiteral("Mensagem");
        d.show();
        // The picture's key is kept as a property on the label, so the test can compare a name
        // instead of pixels.
        EXPECT_EQ(d.Image1->property("chave").toString(), c.icone);
        EXPECT_EQ(d.btSim->isVisibleTo(&d), c.sim);
        if (c.sim) EXPECT_EQ(d.btSim->text(), "&Sim");
        EXPECT_EQ(d.BtNao->text(), QString::fromUtf8(c.nao));
        // Enter goes to the focused button, so this fixes what it does: refuse on kind 5, OK on
        // the kinds with a single button. Kind 3 is left out of the check.
        if (c.tipo == 5 || !c.sim) EXPECT_EQ(d.focusWidget(), d.BtNao);
        EXPECT_TRUE(d.BtHelp->isVisibleTo(&d) && d.Imghelp->isVisibleTo(&d));
        EXPECT_EQ(d.BtHelp->y(), d.btSim->y());
        // Help stands 5 pixels to the left of the yes button or, when that is hidden, in its
        // place. With btSim at 100 and a help button 60 wide, it is at 100 - 60 - 5 = 35 on a
        // question and at 100 otherwise.
        EXPECT_EQ(d.BtHelp->x(), c.sim ? d.btSim->x() - d.BtHelp->width() - 5 : d.btSim->x());
        // The letter A opens the help and leaves the dialog open, so the question can still be
        // answered afterwards.
        QTest::keyClick(d.BtNao, Qt::Key_A);
        ASSERT_EQ(ajuda.count("ajuda"), 1);
        EXPECT_EQ(ajuda.entries[0].text, "/p/Velmora.chm");
        EXPECT_EQ(ajuda.entries[0].number, 10004);
        EXPECT_TRUE(d.isVisible());
    }
}

TEST_F(Dialogos, MessageSizeBetweenTheNarrowestAndTheWidestAndTallest) {
    auto mostra = [](frm2004Info& d, const QString& m) {
        d.Mensagem = m;
        d.show();
    };
    frm2004Info curto;
    mostra(curto, QStringLiteral("Concluído"));
    // RefB and RefL serve as measures for the message: RefB gives the narrowest width and the
    // tallest height, RefL the widest width and the height of a short message.
    const int larguraMin = curto.RefB->width(), larguraMax = curto.RefL->width();
    EXPECT_EQ(larguraMin, 251);
    EXPECT_EQ(larguraMax, 443);
    EXPECT_EQ(curto.LblMsg->geometry(), QRect(68, 24, larguraMin, curto.RefL->height()));
    // The buttons 2 pixels below the message, right-aligned with it; the background 8 pixels around.
    EXPECT_EQ(curto.frBt->geometry().right(), curto.LblMsg->geometry().right());
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it
    // and + 2 the gap.
    EXPECT_EQ(curto.frBt->y(), curto.LblMsg->geometry().bottom() + 1 + 2);
    // The background starts at 4, so its width is the message's right edge plus the margin less
    // that start: 68 + 251 + 8 - 4 = 323.
    EXPECT_EQ(curto.lblFundo->geometry(), QRect(4, 4, 68 + larguraMin + 8 - 4, curto.frBt->geometry().bottom() + 1 + 8 - 4));
    // Leaves 4 pixels of dialog on every side of the background, so here the dialog is 323 + 8 =
    // 331 wide.
    EXPECT_EQ(curto.size(), curto.lblFundo->size() + QSize(8, 8));

    // A long line wraps at the widest width; the dialog grows downwards.
    const QFontMetrics fm(curto.LblMsg->font());
    // Grows word by word until it passes twice the widest width, 2 * 443 = 886 pixels. It then no
    // longer fits on two lines, hence the three lines in the height checked below.
    QString longa;
    while (fm.horizontalAdvance(longa) <= 2 * larguraMax) longa += QStringLiteral("palavra ");
    frm2004Info comprido;
    mostra(comprido, longa);
    EXPECT_EQ(comprido.LblMsg->width(), larguraMax);
    EXPECT_EQ(comprido.LblMsg->height(), 3 * fm.lineSpacing() + 2);
    EXPECT_TRUE(comprido.LblMsg->wordWrap());
    EXPECT_GT(comprido.height(), curto.height());
    // All the extra width comes from the message: 443 - 251 = 192 pixels.
    EXPECT_EQ(comprido.width(), curto.width() + larguraMax - larguraMin);

    // Beyond the tallest height the message scrolls in RefB's height.
    frm2004Info enorme;
    // Twenty times a text of more than two widths makes over 40 lines, well past RefB's height.
    mostra(enorme, longa.repeated(20));
    EXPECT_EQ(enorme.LblMsg->width(), larguraMax);
    EXPECT_GT(enorme.LblMsg->height(), enorme.RefB->height());
    // The scroll area takes RefB's place and height, while the label inside it keeps its full
    // height.
    EXPECT_EQ(enorme.scrMsg->geometry().topLeft(), enorme.RefB->pos());
    EXPECT_EQ(enorme.scrMsg->height(), enorme.RefB->height());
}

// Every line of a message can be read, whatever its length: a message whose words wrap onto more
// lines than its width divided by the widest line (four lines of the mail's "Nada foi enviado."),
// hard lines among wrapped ones, and one far taller than the dialog, which scrolls to its last
// line with the dialog inside the screen.
TEST_F(Dialogos, AMessageShowsEveryLineAtAnyLength) {
    // Not shown: it lends its font and its widest width, so the texts can be sized before the
    // dialogs under test exist.
    frm2004Info medida;
    const QFontMetrics fm(medida.LblMsg->font());
    const int larguraMax = medida.RefL->width();
    // A word a little wider than half a line: two never share one.
    QString larga;
    while (fm.horizontalAdvance(larga) <= larguraMax * 11 / 20) larga += QLatin1Char('m');
    const QString envio = QStringLiteral(
        "(M-002)ENVIO MAIL:Não foi possível ligar ao servidor de correio 127.0.0.1 na porta 25: o servidor não está "
        "acessível (desligado, porta errada ou ligação bloqueada). Nada foi enviado.");
    // As two wide words do not fit on one line, each takes its own: with a width of 443 a word has
    // at least 244 pixels, and two have 488. The mixed case therefore needs 1 line before the
    // first hard break, 3 wrapped ones and 1 for "fim", 5 in all.
    const struct {
        const char* nome;
        QString mensagem;
        int linhasMinimas;
    } casos[] = {
        {"envio de correio", envio, 2},
        {"quatro palavras largas", QStringList(4, larga).join(QLatin1Char(' ')), 4},
        {"linhas duras e largas", larga + QStringLiteral("\r\n") + QStringList(3, larga).join(QLatin1Char(' ')) +
                                      QStringLiteral("\r\nfim"), 5},
        {"muito comprida", QStringList(60, larga).join(QLatin1Char(' ')), 60},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        frm2004Info d;
        d.Mensagem = c.mensagem;
        d.show();
        QLabel* l = d.LblMsg;
        // Makes sure that the text really wraps onto that many lines; otherwise the checks below
        // would pass on a message that is too easy.
        ASSERT_GE(l->heightForWidth(l->width()), c.linhasMinimas * fm.height());
        // The label as high as its wrapped lines.
        EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        const QRect botoes = d.frBt->geometry();
        // The message either fits and lies in the dialog itself or sits in the scroll area. Either
        // way it has to end above the buttons, which would otherwise cover its last line.
        if (d.scrMsg->isVisible()) {
            // Scrolled, the whole label is reachable and the dialog fits the screen.
            EXPECT_EQ(l->parentWidget(), d.scrMsg->viewport());
            // The range has to be exactly what does not fit: a label 1000 high in a viewport of
            // 300 needs 700, and at that position the last line is in view.
            EXPECT_EQ(d.scrMsg->verticalScrollBar()->maximum(), l->height() - d.scrMsg->viewport()->height());
            EXPECT_GE(d.scrMsg->viewport()->width(), l->width());
            EXPECT_TRUE(d.rect().contains(d.scrMsg->geometry()));
            EXPECT_LT(d.scrMsg->geometry().bottom(), botoes.top());
            EXPECT_LE(d.frameGeometry().height(), d.screen()->availableGeometry().height());
        } else {
            EXPECT_TRUE(d.rect().contains(l->geometry()));
            EXPECT_LT(l->geometry().bottom(), botoes.top());
        }
    }
}

TEST_F(Dialogos, MessageBoxAnswers) {
    // "estilo" joins the set of buttons and the icon in one number; "expected" is the code that
    // MsgBox answers for the button pressed.
    struct Case { int estilo; QMessageBox::StandardButton botao; int expected; };
    const Case cases[] = {{shell::vbOKOnly | shell::vbInformation, QMessageBox::Ok, shell::vbOK},
                          {shell::vbYesNo | shell::vbQuestion, QMessageBox::Yes, shell::vbYes},
                          {shell::vbYesNo | shell::vbQuestion, QMessageBox::No, shell::vbNo},
                          {shell::vbOKCancel, QMessageBox::Cancel, shell::vbCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estilo);
        // Asked for by standard button and not by caption, so the test holds in any language.
        quandoAberto([&](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(c.botao)->click(); });
        EXPECT_EQ(shell::presenter().MsgBox(QStringLiteral("Gravar?"), c.estilo, QString()), c.expected);
    }
}

TEST_F(Dialogos, AMessageBoxIsWideEnoughForItsWholeTitle) {
    // The third case has a title longer than its message, where the text alone would give too
    // narrow a box.
    const struct {
        const char* texto;
        const char* titulo;
    } casos[] = {
        {"Utilizador inválido!", "Controlo de Acesso"},
        {"Esgotou o número de tentativas.", "Controlo de Acesso"},
        {"Ok", "Um título bastante mais comprido do que a mensagem"},
    };
    for (const auto& c : casos) {
        const QString titulo = QString::fromUtf8(c.titulo);
        int largura = 0, precisa = 0;
        quandoAberto([&](QWidget* w) {
            // The title in a bold face, beside a title bar's icon and three buttons.
            QFont f = w->font();
            f.setBold(true);
            const QFontMetrics m(f);
            precisa = m.horizontalAdvance(titulo) + 4 * 16;
            largura = w->width();
            w->close();
        });
        shell::presenter().MsgBox(QString::fromUtf8(c.texto), shell::vbCritical, titulo);
        // Both widths stay at 0 if the box is not driven, and 0 >= 0 would pass; such a run fails
        // through quandoAberto's own report instead.
        EXPECT_GE(largura, precisa) << c.titulo;
    }
}

// A message box of any length stays on the screen with every line of its text within reach: a
// text taller than the screen scrolls above the buttons.
TEST_F(Dialogos, AMessageBoxOfAnyLengthFitsTheScreenWithEveryLineInReach) {
    QStringList palavras;
    // The words are numbered, so a text that was cut short or repeated cannot equal the original.
    for (int i = 0; i < 600; ++i) palavras << QStringLiteral("palavra%1").arg(i);
    const struct {
        const char* nome;
        QString texto;
        bool rola;
    } casos[] = {
        {"curto", QStringLiteral("Utilizador inválido!"), false},
        {"algumas linhas", palavras.mid(0, 40).join(QLatin1Char(' ')), false},
        {"mais alto do que o ecrã", palavras.join(QLatin1Char(' ')), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Tells that the checks in the lambda ran at all, since they count for nothing if no box
        // comes up.
        bool visto = false;
        quandoAberto([&](QWidget* w) {
            visto = true;
            EXPECT_LE(w->frameGeometry().height(), w->screen()->availableGeometry().height());
            // The scroll area is expected just for the text taller than the screen. In the other
            // cases the text is in QMessageBox's own label, which Qt names qt_msgbox_label.
            const auto* rolo = w->findChild<QScrollArea*>(QStringLiteral("RoloTexto"));
            EXPECT_EQ(rolo != nullptr, c.rola);
            QLabel* texto = rolo ? qobject_cast<QLabel*>(rolo->widget()) : w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(texto, nullptr);
            EXPECT_EQ(texto->text(), c.texto);
            EXPECT_GE(texto->height(), texto->heightForWidth(texto->width()));
            // Taken in the window's coordinates, since the button and the text or scroll area can
            // have different parents and their own positions could not be compared.
            const QRect botoes(w->findChild<QPushButton*>()->mapTo(w, QPoint(0, 0)), w->findChild<QPushButton*>()->size());
            if (rolo) {
                EXPECT_TRUE(rolo->isVisible());
                EXPECT_EQ(rolo->verticalScrollBar()->maximum(), texto->height() - rolo->viewport()->height());
                EXPECT_GE(rolo->viewport()->width(), texto->width());
                EXPECT_LT(rolo->mapTo(w, QPoint(0, rolo->height())).y(), botoes.bottom());
            } else {
                EXPECT_TRUE(w->rect().contains(QRect(texto->mapTo(w, QPoint(0, 0)), texto->size())));
            }
            w->close();
        });
        shell::presenter().MsgBox(c.texto, shell::vbInformation, QString());
        EXPECT_TRUE(visto);
    }
}

TEST_F(Dialogos, WithNoWindowActiveTheDialogsBelongToTheMainWindow) {
    // A real widget, so that it can be the parent of a dialog, which also implements the main
    // window's interface with empty methods.
    struct Principal : QWidget, shell::JanelaPrincipal {
        void MudaTitulo(const QString&) override {}
        void MostraEuro(bool) override {}
    } principal;
    shell::setJanelaPrincipal(&principal);
    // The rule under test holds when no window is active, so a window left open by something else
    // has to stop the test here.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const std::function<void()> chamadas[] = {
        [] { KV2004RotinasBase::MostraErro(QStringLiteral("(TESTE)"), 0); },
        [] { KV2004RotinasBase::MostraInfo(QStringLiteral("Aviso"), QString(), 1); },
        [] { shell::presenter().MsgBox(QStringLiteral("Aviso"), shell::vbInformation, QString()); },
    };
    for (const auto& chamada : chamadas) {
        QWidget* dono = nullptr;
        // The parent is read before closing, as the dialog may be gone once the call returns.
        quandoAberto([&](QWidget* w) {
            dono = w->parentWidget();
            w->close();
        });
        chamada();
        EXPECT_EQ(dono, &principal);
    }
    // principal is a local, so the shell's pointer to it has to be cleared before the test ends.
    shell::setJanelaPrincipal(nullptr);
}

TEST_F(Dialogos, HelpOpensAnExistingFileWithTheDesktopViewerAndNothingOtherwise) {
    QList<QUrl> abertos;
    // Records the address in place of the desktop call, so no viewer starts; true reports that the
    // file was opened.
    dialogos.abrirNoDesktop = [&](const QUrl& url) { abertos << url; return true; };
    QFile f(dir.filePath("Velmora.chm"));
    // Created empty, since the file's existence is what decides and not its content.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString ficheiro = dir.filePath("Velmora.chm");
    KV2004RotinasBase::MostraAjuda(nullptr, 10004, ficheiro);
    QString falta = dir.filePath("falta.chm");
    KV2004RotinasBase::MostraAjuda(nullptr, 10004, falta);
    // Two calls and one address: the missing file was passed over without reaching the desktop.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QUrl::fromLocalFile(dir.filePath("Velmora.chm")));
}

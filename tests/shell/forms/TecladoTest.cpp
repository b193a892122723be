// Synthetic keys reaching the control with the focus, and Enter moving the focus on.
#include "platform/Failure.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/cls2004Keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A control that records the key events it receives.
class Gravador : public QWidget {
public:
    // A plain QWidget has no focus policy; with StrongFocus this one takes the focus by Tab and by
    // click, as an input control does.
    Gravador() { setFocusPolicy(Qt::StrongFocus); }
    QStringList eventos;

protected:
    // Takes key events here, ahead of QWidget's own handling, so that Tab or arrow keys would be
    // recorded too. Other events must still reach the base class, or showing and focusing the
    // widget would not work.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            // An S pressed with Alt gives "down S alt 's'"; a released arrow key, with no text and
            // no modifier, gives just "up Down".
            eventos << QStringLiteral("%1 %2%3%4")
                           .arg(e->type() == QEvent::KeyPress ? "down" : "up")
                           .arg(QKeySequence(k->key()).toString())
                           .arg(k->modifiers() & Qt::AltModifier ? " alt" : "")
                           .arg(k->text().isEmpty() ? QString() : " '" + k->text() + "'");
            // Marks the key as handled, so it does not travel on to a parent widget.
            return true;
        }
        return QWidget::event(e);
    }
};

// Only an active window can hand the keyboard focus to its control, hence the wait before
// setFocus. ASSERT_TRUE needs a void function and leaves only this helper: the calling test goes
// on with the failure recorded.
void activa(QWidget& janela, QWidget* foco) {
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    foco->setFocus();
    QCoreApplication::processEvents();
}
}  // namespace

TEST(Teclado, PressKeyVKSendsPressAndReleaseAsAsked) {
    Gravador g;
    activa(g, &g);
    struct Case { bool hold; bool release; QStringList expected; };
    // Hold alone leaves the key down, release alone only lets it up, and neither gives a full
    // keystroke. Key code 40 is expected to arrive as Qt's Down key.
    const Case cases[] = {{true, false, {"down Down"}}, {false, true, {"up Down"}}, {false, false, {"down Down", "up Down"}}};
    for (const Case& c : cases) {
        // One recorder serves all three cases, so the events of the previous one must go first.
        g.eventos.clear();
        Keyboard().PressKeyVK(40, c.hold, c.release, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.eventos.join("|").toStdString(), c.expected.join("|").toStdString()) << c.hold << c.release;
    }
}

TEST(Teclado, PressKeyVKAbove255IsAnOverflow) {
    try {
        Keyboard().PressKeyVK(256);
        // Reached only when the call returns without throwing.
        FAIL() << "no failure";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrOverflow);
    }
}

TEST(Teclado, PressAltkeyHoldsAltAroundTheKey) {
    Gravador g;
    activa(g, &g);
    Keyboard().PressAltkey('S');
    QCoreApplication::processEvents();
    // The letter arrives as lowercase text although 'S' was passed. Alt is reported down a second
    // time before it goes up, and its release no longer carries the modifier.
    EXPECT_EQ(g.eventos.join("|").toStdString(), "down Alt alt|down S alt 's'|up S alt 's'|down Alt alt|up Alt");
}

TEST(Teclado, PressStringTypesIntoTheFocusedField) {
    QLineEdit campo;
    activa(campo, &campo);
    Keyboard().PressString(QStringLiteral("Olá, Ana 7"), true);
    // An empty string is accepted and adds nothing to the field.
    Keyboard().PressString(QString(), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.text(), "Olá, Ana 7");
    // They start as true so that the check below proves GetLockStatus writes all three.
    bool caps = true, num = true, scroll = true;
    Keyboard().GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps || num || scroll || Keyboard().IsLockStatus());
}

TEST(Teclado, EnterMovesTheFocusOnAndTypesNothing) {
    QWidget form;
    auto* codigo = new QLineEdit(&form);
    auto* senha = new QLineEdit(&form);
    auto* notas = new QPlainTextEdit(&form);
    auto* l = new QVBoxLayout(&form);
    l->addWidget(codigo);
    l->addWidget(senha);
    l->addWidget(notas);
    new EnterComoTab(&form);
    bool enterChegou = false;
    // QLineEdit emits returnPressed when it handles Enter itself; a flag still false shows that
    // the key was taken before it got there.
    QObject::connect(codigo, &QLineEdit::returnPressed, [&] { enterChegou = true; });
    activa(form, codigo);
    codigo->setText(QStringLiteral("ANA"));

    QTest::keyClick(codigo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), senha);
    EXPECT_FALSE(enterChegou);
    // Key_Enter is the keypad's key and Key_Return the main one; both must move the focus.
    QTest::keyClick(senha, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), notas);
    EXPECT_EQ(codigo->text(), "ANA");
    EXPECT_EQ(senha->text(), "");

    // A multi-line editor keeps Enter for its new lines.
    QTest::keyClick(notas, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), notas);
    EXPECT_EQ(notas->toPlainText(), "\n");
}

TEST(Teclado, EntersInAQuickRunWalkTheFormAndPressTheButtonReached) {
    QWidget form;
    auto* codigo = new QLineEdit(&form);
    auto* senha = new QLineEdit(&form);
    auto* data = new QLineEdit(&form);
    auto* entrar = new QPushButton(QStringLiteral("&Entrar"), &form);
    auto* l = new QVBoxLayout(&form);
    l->addWidget(codigo);
    l->addWidget(senha);
    l->addWidget(data);
    l->addWidget(entrar);
    new EnterComoTab(&form);
    int cliques = 0;
    QObject::connect(entrar, &QPushButton::clicked, [&] { ++cliques; });
    activa(form, codigo);

    // Keys typed faster than the window repaints arrive one after the other, with no pause.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Three Enters go codigo, senha, data, entrar. The loop runs no event processing of its own
    // between keys, so each move has to be complete when keyClick returns.
    EXPECT_EQ(QApplication::focusWidget(), entrar);
    // Arriving at the button must not press it; only the next Enter, sent to the button itself,
    // does.
    EXPECT_EQ(cliques, 0);
    QTest::keyClick(entrar, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(QApplication::focusWidget(), entrar);
}

TEST(Teclado, EnterOnAnOptionButtonMovesOnAndLeavesItAsItIs) {
    QWidget form;
    auto* ascendente = new QRadioButton(QStringLiteral("Ascendente"), &form);
    auto* descendente = new QRadioButton(QStringLiteral("Descendente"), &form);
    auto* seguinte = new QLineEdit(&form);
    auto* l = new QVBoxLayout(&form);
    l->addWidget(ascendente);
    l->addWidget(descendente);
    l->addWidget(seguinte);
    ascendente->setChecked(true);
    new EnterComoTab(&form);
    // The focus is put on the unchecked option by code, which does not select it, so a later
    // change of the choice could only come from Enter.
    activa(form, descendente);
    QTest::keyClick(descendente, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ascendente->isChecked());
    EXPECT_FALSE(descendente->isChecked());
    // Asks only that the focus has left this option, not which control received it.
    EXPECT_NE(QApplication::focusWidget(), descendente);
}

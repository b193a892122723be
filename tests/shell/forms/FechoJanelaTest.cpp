// A window destroyed while one of its boxes holds an edit runs none of its own slots.
#include "shell/forms/KV2004RotinasForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// A window whose box applies its text when editing finishes, as the previews' page and zoom
// boxes do (here the slot only counts, so that a run after the window's own part is gone does no
// harm); desliga: whether its destructor disconnects its children first.
class Janela : public QWidget {
public:
    Janela(bool desliga, int& aplicadas) : desliga_(desliga) {
        caixa = new QLineEdit(this);
        connect(caixa, &QLineEdit::editingFinished, this, [&aplicadas] { ++aplicadas; });
    }
    ~Janela() override {
        if (desliga_) KV2004RotinasForms::DesligaFilhos(this);
    }
    QLineEdit* caixa;

private:
    bool desliga_;
};

// Shows a window, edits its box and destroys it with the focus in the box: how many times the
// window's slot ran.
int aplicadasAoDestruir(bool desliga) {
    int aplicadas = 0;
    auto* janela = new Janela(desliga, aplicadas);
    janela->show();
    QApplication::setActiveWindow(janela);
    janela->caixa->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClicks(janela->caixa, QStringLiteral("150"));
    const int antes = aplicadas;
    delete janela;
    return aplicadas - antes;
}

}  // namespace

TEST(DesligaFilhos, AJanelaDestruidaComACaixaEditadaNaoCorreOsSeusSlots) {
    // Without it the box's focus leaving, as the base class hides the window, reaches the slot
    // of a window whose own part is gone: the fault this guards against happens here.
    EXPECT_EQ(aplicadasAoDestruir(false), 1);
    EXPECT_EQ(aplicadasAoDestruir(true), 0);
}

TEST(DesligaFilhos, SoLargaAsLigacoesDosFilhosAJanela) {
    QWidget janela;
    auto* caixa = new QLineEdit(&janela);
    int aplicadas = 0;
    QObject::connect(caixa, &QLineEdit::editingFinished, &janela, [&] { ++aplicadas; });
    // Another object's connection to the box is not the window's to drop.
    QObject outro;
    int doOutro = 0;
    QObject::connect(caixa, &QLineEdit::editingFinished, &outro, [&] { ++doOutro; });
    KV2004RotinasForms::DesligaFilhos(&janela);
    emit caixa->editingFinished();
    EXPECT_EQ(aplicadas, 0);
    EXPECT_EQ(doOutro, 1);
    KV2004RotinasForms::DesligaFilhos(nullptr);
}

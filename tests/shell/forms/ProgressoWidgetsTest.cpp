// The progress objects over a progress bar, a text box and a caption.
#include "shell/forms/ProgressoWidgets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>

TEST(ProgressoWidgets, BarTakesRangeValueAndVisibilityAndRefusesValuesOutsideItsRange) {
    QWidget janela;
    auto* b = new QProgressBar(&janela);
    janela.show();
    ProgressoBarra p(b);
    p.setRange(0, 10);
    p.setVisible(true);
    p.setValue(0);
    EXPECT_EQ(p.maximum(), 10);
    EXPECT_TRUE(b->isVisible());
    p.setValue(p.value() + 4);
    EXPECT_EQ(b->value(), 4);
    p.setValue(p.value() + 7);  // beyond the maximum: refused
    EXPECT_EQ(p.value(), 4);
    p.setRange(0, 5000000000LL);  // beyond a bar's count: held at its bound
    EXPECT_EQ(p.maximum(), std::numeric_limits<int>::max());
    p.refresh();
    p.setVisible(false);
    EXPECT_FALSE(b->isVisible());
}

TEST(ProgressoWidgets, TextBoxAndCaptionShowTheirText) {
    QLineEdit texto;
    QLabel rotulo;
    ProgressoTexto t(&texto);
    ProgressoRotulo r(&rotulo);
    t.setText("12");
    r.setText("A copiar");
    r.refresh();
    EXPECT_EQ(texto.text(), "12");
    EXPECT_EQ(rotulo.text(), "A copiar");
    // What a text cannot do is ignored.
    t.setRange(0, 5);
    t.setValue(3);
    EXPECT_EQ(t.value(), 0);
}

TEST(ProgressoWidgets, AWidgetThatIsGoneIsIgnored) {
    auto* b = new QProgressBar;
    auto* l = new QLabel;
    ProgressoBarra p(b);
    ProgressoRotulo r(l);
    delete b;
    delete l;
    p.setRange(0, 3);
    p.setValue(1);
    p.setVisible(true);
    r.setText("x");
    r.refresh();
    EXPECT_EQ(p.value(), 0);
    EXPECT_EQ(p.maximum(), 0);
}

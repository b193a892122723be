// The main window's pictures on a window's button bar.
#include "shell/forms/KV2004RotinasForms.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QToolButton>
#include <QWidget>

namespace {

// A plain 16 by 16 picture. Each call builds a new icon with a cacheKey of its own, shared by its
// copies, and the checks compare these keys, not the colours.
QIcon imagem(Qt::GlobalColor cor) {
    QPixmap p(16, 16);
    p.fill(cor);
    return QIcon(p);
}

// The main window's list: five of the fourteen keys.
ListaImagens imagensPrincipal() {
    // CARTAO is not among these keys, although it is one of the fourteen, so it is the icon a bar
    // is expected to lose.
    ListaImagens l;
    l.insert(QStringLiteral("ABRIR"), imagem(Qt::red));
    l.insert(QStringLiteral("VERCFG"), imagem(Qt::green));
    l.insert(QStringLiteral("FECHAR"), imagem(Qt::blue));
    l.insert(QStringLiteral("GRUPO"), imagem(Qt::yellow));
    l.insert(QStringLiteral("VERLST"), imagem(Qt::cyan));
    return l;
}

// A bar holding its own "CARTAO" and "ABRIR" icons and one outside the fourteen keys.
BarraBotoes* barraComIcones(QWidget* pai, const QString& nome) {
    // The three icons cover the three outcomes: CARTAO, one of the fourteen but missing from the
    // main window's list, is removed; ABRIR is replaced by the main window's; PROPRIO, outside the
    // fourteen, is kept. The object name matters, as a bar that is not passed in is looked up as
    // "BTBar".
    auto* b = new BarraBotoes(pai);
    b->setObjectName(nome);
    b->addIconeGrande(QStringLiteral("CARTAO"), imagem(Qt::black));
    b->addIconeGrande(QStringLiteral("ABRIR"), imagem(Qt::gray));
    b->addIconeGrande(QStringLiteral("PROPRIO"), imagem(Qt::white));
    b->addBotao(QStringLiteral("ABRIR"), QStringLiteral("Abrir"));
    b->addBotao(QStringLiteral("CARTAO"), QStringLiteral("Cartão"));
    return b;
}

// Checks a bar from barraComIcones after the load. Of its three icons CARTAO goes, and FECHAR,
// GRUPO, VERCFG and VERLST come in: 3 - 1 + 4 = 6 keys, listed in alphabetical order.
void esperaIconesPrincipal(BarraBotoes* b, const ListaImagens& principal) {
    EXPECT_EQ(b->iconesGrandes(), (QStringList{"ABRIR", "FECHAR", "GRUPO", "PROPRIO", "VERCFG", "VERLST"}));
    EXPECT_FALSE(b->temIconeGrande(QStringLiteral("CARTAO")));
    // Equal keys mean that the bar holds the very picture of the main window and not merely one
    // under the same name; for ABRIR this tells the new icon from the bar's own.
    for (const QString& k : principal.keys()) EXPECT_EQ(b->iconeGrande(k).cacheKey(), principal.value(k).cacheKey()) << k.toStdString();
    // The buttons show what the bar now holds.
    EXPECT_EQ(b->botao(QStringLiteral("ABRIR"))->icon().cacheKey(), principal.value(QStringLiteral("ABRIR")).cacheKey());
    // The button itself remains and just loses its picture.
    EXPECT_TRUE(b->botao(QStringLiteral("CARTAO"))->icon().isNull());
}

}  // namespace

// With a null bar the window's child named BTBar has to be found and used.
TEST(CarregaIconesBarra, UsaABarraBTBarDaJanela) {
    QWidget janela;
    BarraBotoes* bar = barraComIcones(&janela, QStringLiteral("BTBar"));
    const ListaImagens principal = imagensPrincipal();
    KV2004RotinasForms::CarregaIconesBarra(&janela, nullptr, principal);
    esperaIconesPrincipal(bar, principal);
}

// The window has no child named BTBar, so the bar can be reached through the argument alone.
TEST(CarregaIconesBarra, UsaABarraDadaMesmoSemBTBar) {
    QWidget janela;
    BarraBotoes* dada = barraComIcones(&janela, QStringLiteral("Outra"));
    const ListaImagens principal = imagensPrincipal();
    KV2004RotinasForms::CarregaIconesBarra(&janela, dada, principal);
    esperaIconesPrincipal(dada, principal);
}

TEST(CarregaIconesBarra, ABarraDadaPrevaleceSobreBTBar) {
    QWidget janela;
    BarraBotoes* btbar = barraComIcones(&janela, QStringLiteral("BTBar"));
    BarraBotoes* dada = barraComIcones(&janela, QStringLiteral("Outra"));
    KV2004RotinasForms::CarregaIconesBarra(&janela, dada, imagensPrincipal());
    // Both bars start with CARTAO, so the one that still has it was left alone.
    EXPECT_TRUE(btbar->temIconeGrande(QStringLiteral("CARTAO")));
    EXPECT_FALSE(dada->temIconeGrande(QStringLiteral("CARTAO")));
}

// Has no expectations: it passes when both calls return, the first with a window that has no bar,
// the second without even a window.
TEST(CarregaIconesBarra, SemBarraNaoFazNada) {
    QWidget janela;
    KV2004RotinasForms::CarregaIconesBarra(&janela, nullptr, imagensPrincipal());
    KV2004RotinasForms::CarregaIconesBarra(nullptr, nullptr, imagensPrincipal());
}

TEST(CarregaIconesBarra, UsaAsImagensInstaladasPelaJanelaPrincipal) {
    QWidget janela;
    BarraBotoes* bar = barraComIcones(&janela, QStringLiteral("BTBar"));
    KV2004RotinasForms::CarregaIconesBarra(&janela);  // nothing installed: the fourteen keys are dropped
    EXPECT_EQ(bar->iconesGrandes(), QStringList{"PROPRIO"});

    const ListaImagens principal = imagensPrincipal();
    // Takes the address of a local list, which the call with the window alone then reads. The
    // pointer has to be withdrawn with nullptr before the list goes out of scope.
    KV2004RotinasForms::setImagensBarra(&principal);
    KV2004RotinasForms::CarregaIconesBarra(&janela);
    KV2004RotinasForms::setImagensBarra(nullptr);
    // The first load removed the bar's own ABRIR, so a picture found here can only come from the
    // installed list.
    EXPECT_EQ(bar->iconeGrande(QStringLiteral("ABRIR")).cacheKey(), principal.value(QStringLiteral("ABRIR")).cacheKey());
}

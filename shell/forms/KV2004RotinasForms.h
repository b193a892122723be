// Routines shared by the forms: the main window's pictures on a window's button bar, a window's
// children cut off from it as it goes, and a window told when the operator brings it to the front
// in the main window.
#pragma once

#include "shell/forms/BarraBotoes.h"

#include <functional>

class QMdiSubWindow;
class QWidget;

namespace KV2004RotinasForms {

// The keys of the button bars' large icons, in the order they are refreshed.
const QStringList& ChavesIconesBarra();

// Gives the bar (or, when none is given, the window's child BarraBotoes named "BTBar") the
// pictures of imagens: for each key, the bar's large icon is dropped and the picture with that
// key put in its place when imagens holds one. Anything missing is passed over.
void CarregaIconesBarra(QWidget* janela, BarraBotoes* barra, const ListaImagens& imagens);
// The same with the pictures the main window installed (none installed: the icons are dropped).
void CarregaIconesBarra(QWidget* janela, BarraBotoes* barra = nullptr);

// The main window's button-bar pictures (not owned; nullptr when it goes).
void setImagensBarra(const ListaImagens* imagens);

// Disconnects every signal the window's children send to it. The first step of the destructor of
// a window whose slots use its own members: the base class hides the window as it goes, and the
// focus leaving a box then sends the box's "editing finished" to a window whose own part is
// already gone.
void DesligaFilhos(QWidget* janela);

// When the window sits in a subwindow of the main window's area, runs activar (for as long as the
// window lives) each time that subwindow becomes the active one, and answers the subwindow;
// otherwise does nothing and answers nullptr.
QMdiSubWindow* AoActivar(QWidget* janela, std::function<void()> activar);

}  // namespace KV2004RotinasForms

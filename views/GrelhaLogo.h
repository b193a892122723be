// The program's scratch layout: the one grid layout that carries a list's layout to the
// routines that read a layout without a grid of their own (applying a stored view, the filter
// builder, the configuration dialog's layout files and fonts, the listing report). Each use
// loads its own text into it first and reads it to the end before another use begins.
#pragma once

#include "views/LayoutGrelha.h"

namespace views {

// The one scratch layout, made on first use. It is bound to no grid and its tag stays empty.
LayoutGrelha& GrelhaLogo();

// Loads a layout text into the scratch layout; a text it refuses raises a failure and leaves
// the layout as it was.
void CarregaGrelhaLogo(const QString& layout);

// Makes the scratch layout the shell's loader (shell::CarregaLayoutGrelhaLogo), as the
// program does at start-up.
void InstalaGrelhaLogo();

}  // namespace views

// The program's scratch grid layout, as the engine below the list views sees it: something
// that takes a stored grid layout. Reports take their layout from it; the program installs
// the list views' scratch layout as the loader at start-up.
#pragma once

#include <QString>
#include <functional>

namespace shell {

using CarregaLayout = std::function<void(const QString& layout)>;

// Installs the loader of the grid's layout (an empty one removes it).
void setGrelhaLogo(CarregaLayout carrega);
// Loads a layout text into the grid; nothing when no loader is installed. A loader's failure
// reaches the caller.
void CarregaLayoutGrelhaLogo(const QString& layout);

}  // namespace shell

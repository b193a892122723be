// The system's default printer as the list grids' print page set-up reads it.
#pragma once

namespace views {

// Installs the system's default printer (page and printable sizes in twips) for the print
// page set-up of the list grids; a system without printers leaves the A4 page.
void InstalaImpressoraPredefinida();

}  // namespace views

// The routines of the list grids' print options: the print-flags text that a list's layout
// carries in its header text 2, forty characters "0"/"1" of which positions 1 to 25 are options.
#pragma once

#include <QString>

namespace KV2004RotinasGrelha {

// True when option n (1..25) is on: its character is "1". A shorter text counts as padded with
// "0"; a position outside 1..25 is off.
bool ColunaActiva(const QString& texto, int n);

// Brings the text to 40 characters (cut or padded with "0", whatever the position) and sets
// option n (1..25) on or off; false, with only that change of length, outside 1..25.
bool DefineColunaActiva(QString& texto, int n, bool valor);

}  // namespace KV2004RotinasGrelha

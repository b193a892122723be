// A print model: the margins, the kind and the grid layout of a report model, read from
// table Modelos by its code.
#pragma once

#include "platform/Db.h"

#include <QString>

class clsConfigMapa {
public:
    short TipoMapa = 0;  // above 0 the model carries a grid layout
    // In the unit of the table's columns.
    float BottomMargin = 800;
    float TopMargin = 800;
    float RightMargin = 800;
    float LeftMargin = 800;

    // Reads the model on the caller's open connection. A model with a layout also gives it to the
    // report grid behind the main window. False on a closed connection, for an unknown code and on
    // any failure (what was read before the failure stays).
    bool LoadMapa(const QString& Mapa, platform::Connection& AdoCn);
};

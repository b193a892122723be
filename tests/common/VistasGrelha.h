// Saved views of list grids (table Layout) for tests.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace testsupport {

struct VistaGrelha {
    int IdForm = 0;
    int UsoLayout = 0;
    QString CodUsr;
    QString DescLayout;
    QString Texto;  // the layout text, stored as its UTF-16LE bytes
};

// Writes a view as the view manager does and answers its new id.
int gravaVista(platform::Connection& cn, const VistaGrelha& v);

// The layout text stored in a view (its bytes taken as UTF-16LE); "" when the row is not there.
QString textoVista(platform::Connection& cn, int idLayout);

}  // namespace testsupport

// Reference maintenance of current-account entries: a connection string kept and two
// operations that have nothing to do and report success.
#pragma once

#include <QString>

class clsReferencia {
public:
    // Stored only; nothing is opened with it.
    QString sAdoConnection;

    bool ActualizarReferencia(int IdCCorrente) {
        (void)IdCCorrente;
        return true;
    }
    bool EliminarReferencia(int IdCCorrente) {
        (void)IdCCorrente;
        return true;
    }
};

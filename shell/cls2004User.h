// The earlier generation of the user of the session: identity, level flags and print
// margins, with a saved copy and the writing of the margins.
#pragma once

#include <QString>

// The state that GuardaValores saves and ReporValores restores.
struct cls2004UserEstado {
    float BottomMargin = 560;
    float TopMargin = 560;
    float RightMargin = 0;  // this class starts its right margin at zero
    float LeftMargin = 560;
    bool Reflete = false;
    bool Anular = false;
    bool Iva = false;
    bool RECLASSIFICA = false;
    QString nome;
    QString CODIGO;
    bool Supervisor = false;
};

class cls2004User : public cls2004UserEstado {
public:
    cls2004User();

    // Decodes a plain level text: tens give Iva and RECLASSIFICA, units Anular and Reflete;
    // always false. Raises overflow when the level leaves the 16-bit range.
    bool Permissao(const QString& sCod);
    void GuardaValores();
    void ReporValores();
    // Writes the four margins to the user's row of Users; a failure is shown in the error dialog.
    void SaveConfigUsr();

private:
    cls2004UserEstado guardados_;
};

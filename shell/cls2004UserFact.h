// The user of the session: code, name, level flags, rights and print margins, one
// instance for the whole run, filled by each login.
#pragma once

#include <QString>

class cls2004UserFact {
public:
    // Plain fields read by every part of the program.
    QString CODIGO;
    QString nome;
    bool Supervisor = false;
    bool Iva = false;
    bool Reflete = false;
    bool AnularDoc = false;
    bool RECLASSIFICA = false;
    bool Activo = false;
    bool AlteraPWD = false;
    bool OnLine = false;
    QString Email;
    QString Notas;
    QString Propriedades;
    float LeftMargin = 560;
    float RightMargin = 560;
    float TopMargin = 560;
    float BottomMargin = 560;
};

// The single instance, created on first use and never replaced.
cls2004UserFact& UserFact();

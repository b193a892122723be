// The user of the session as the document manager sees it: code, name, level flags, its own
// rights string and print margins.
#pragma once

#include <QString>

// The state that GuardaValores saves and ReporValores restores.
struct clsTreskUsrEstado {
    bool OnLine = false;
    QString Propriedades;
    float BottomMargin = 560;
    float TopMargin = 560;
    float RightMargin = 560;
    float LeftMargin = 560;
    bool Reflete = false;
    bool AnularDoc = false;
    bool Iva = false;
    bool RECLASSIFICA = false;
    QString nome;
    QString CODIGO;
    bool Supervisor = false;

protected:
    bool logOn_ = false;
};

class clsTreskUsr : public clsTreskUsrEstado {
public:
    clsTreskUsr() { Iniciar(); }

    // True once a level has been decoded.
    bool LogOn() const { return logOn_; }
    // The user manages the document manager.
    bool GestorTresk() const { return Iva; }

    // Decodes a three-digit level; always True. Raises overflow beyond the 16-bit range.
    bool Permissao(const QString& sCod);
    void GuardaValores();
    void ReporValores();
    // Every member back to its starting value: 1000 "0" rights, margins of 560 twips.
    void Iniciar();
    // Writes the four margins to the user's row; a failure is shown in the error dialog.
    void SaveConfigUsr();
    // Right N of the document manager: a supervisor has them all.
    bool PropTresk(long N) const;
    void LogOff() { Iniciar(); }

private:
    clsTreskUsrEstado guardados_;
};

// The user of the session as the document manager sees it: code, name, level flags, its own
// rights string and print margins.
#pragma once

#include <QString>

class clsTreskUsr {
public:
    clsTreskUsr() { Iniciar(); }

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
    struct Valores {
        QString CODIGO, nome, Propriedades;
        bool Iva = false, AnularDoc = false, RECLASSIFICA = false, Reflete = false, Supervisor = false;
        bool OnLine = false, LogOn = false;
        float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    };
    bool logOn_ = false;
    Valores guardados_;
};

// The older keyed text scrambler, still needed to read connection-file passwords that the
// current one cannot read.
#pragma once

#include <QString>

class cls0000Criptar {
public:
    // Six digits, "-", three digits, from the nine-digit check value.
    QString CodigoSeguranca() const;
    // The same value as Texto.
    QString Cripta() const { return Texto; }
    // The text of NumErro 0 to 5 (also kept as the error text); else the kept error text.
    QString MsgErro() const;
    bool Valido() const { return NumErro == 0; }
    // Raises an overflow Failure for a key whose position x code exceeds 16 bits.
    void DoEncrypta(const QString& stext, const QString& sKeyString);
    void DoDescrypta(const QString& stext, const QString& sKeyString);
    // A ten-character code of letters and digits derived from CodigoSeguranca.
    QString Seguranca() const;

    QString Texto;
    short NumErro = 3;

private:
    QString chave_;
    long passo1_ = 0, passo2_ = 0;
    mutable QString erro_;
    QString verificacao_;  // the check value, nine digits
};

// The current keyed text scrambler: reads the scrambled user columns and connection-file
// passwords, and computes the control code of a user's rights string.
#pragma once

#include <QString>

class Cls2001Criptar {
public:
    // The check value as a whole number.
    long CodigoInterno() const;
    // Six digits, "-", three digits, from the check value. Raises an overflow Failure when
    // even the halved product leaves the 32-bit range.
    QString CodigoSeguranca() const;
    // Scrambles stext (trimmed) under sKeyString (trimmed, lower case). Raises an overflow
    // Failure when the check sum leaves the 32-bit range.
    void DoEncrypta(const QString& stext, const QString& sKeyString);
    // Unscrambles stext exactly as given (not trimmed) under sKeyString.
    void DoDescrypta(const QString& stext, const QString& sKeyString);
    // The same value as Texto.
    QString Cripta() const { return Texto; }
    // Empty while nErro is 0 or less, else the error text.
    QString Erro() const;
    bool Valido() const { return nErro <= 0; }

    // The result of the last operation.
    QString Texto;
    short nErro = 3;

private:
    QString chave_;
    QString erro_ = QStringLiteral("Vazio");
    QString verificacao_;  // the check value, at least six digits
};

// A text column that packs one option of a document type per character position
// (TipoDocumento's Extra3Doc and OpcoesTipoDoc), read position by position.
#pragma once

#include <QString>

namespace doctypes {

class TextoOpcoes {
public:
    // The column's text (a NULL reads as empty) without its leading and trailing blanks, so a
    // leading blank moves every later option forward; short texts read blank at the end.
    explicit TextoOpcoes(const QString& coluna);

    // Position n (from 1): its digit 0 to 9; a blank, a letter, any other character, or a
    // position past the text read 0.
    short Valor(int posicao) const;

    bool EUm(int posicao) const { return Valor(posicao) == 1; }
    bool EZero(int posicao) const { return Valor(posicao) == 0; }
    short Digito(int posicao) const { return Valor(posicao); }
    short UmOuZero(int posicao) const { return Valor(posicao) == 1 ? 1 : 0; }

private:
    QString texto_;
};

}  // namespace doctypes

// The write side of a document type record, for the operations of the type (the load from
// TipoDocumento, the numbering): the read-only properties, the private state, and the rules
// that apply as the row's values arrive. Callers of the record only read it.
#pragma once

#include "doctypes/Cls2004Numeracao.h"

class Cls2004NumeracaoCarga {
public:
    explicit Cls2004NumeracaoCarga(Cls2004Numeracao& tipo) : t_(tipo) {}

    // The read-only properties, filled as they are read.
    auto& Valores() { return t_.v_; }

    short Digitos() const { return t_.digitos_; }
    void setDigitos(short n) { t_.digitos_ = n; }
    // The products filter as the SQL text of the row (trimmed, apostrophes restored).
    void setFiltroProdutos(const QString& filtro) { t_.filtroProdutos_ = filtro; }
    void setCalculoEspecial(bool ligado) { t_.calculoEspecial_ = ligado; }

    // A print model with its copies and lines per page; a count of 0 is read as 1.
    void setImpressao(const QString& modelo, short vias, short linhas);
    void setImpressaoCC(const QString& modelo, short vias, short linhas);
    // The mail model falls back, when blank, on the document's print model (TipoDocumento 0)
    // or on the current-account one: set after those two and TipoDocumento.
    void setMail(const QString& modelo, short vias, short linhas);
    // The stored price slot: 5 and 6 are slots 7 and 8.
    void setTipoPreco(short guardado);

    // The 50 options of column Extra3Doc (position 41 is unused). Position 2 takes Armazem and
    // position 17 DocAssociado as already loaded.
    void DescodificaExtra3Doc(const QString& coluna);
    // The 5 options of column OpcoesTipoDoc.
    void DescodificaOpcoesTipoDoc(const QString& coluna);

private:
    Cls2004Numeracao& t_;
};

// The processing links of the document being posted, kept in memory: for each of its lines,
// which earlier document and line it takes quantity from, and how much. The stock posting adds
// and removes links line by line; the processing of the source lines reads them.
#pragma once

#include <vector>

class clsProcessa {
public:
    // Adds a link for the line, right after the line's other links and numbered after them;
    // a line without links gets order 1 at the end of the list. Always True. Raises overflow
    // when the list already holds 32767 links.
    bool InserirProcessamento(short iLinha, int iDocOrigem, int iLinOrigem, double iQtProc);
    // Removes every link of the line; True when at least one was removed.
    bool EliminarLinha(short iLinha);
    // The source document, source line and quantity (brought to four decimals) of the line's
    // link with that order; True when found. Without a match the outputs are left as they were.
    bool DocumentoProcessado(short iLinha, short iOrdem, int& iDocOrigem, int& iLinOrigem, double& iQtProc) const;
    // The number of links of the line.
    short NumeroDocProcessados(short iLinha) const;
    void Limpar() { links_.clear(); }

private:
    struct Ligacao {
        short linha;
        short ordem;
        int docOrigem;
        int linOrigem;
        double qtProc;
    };
    std::vector<Ligacao> links_;
};

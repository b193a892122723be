// Test fixture of the list grids: a small list of a post's documents as a list window queries
// it (number, emission date, total, import status, customer), in a table of its own.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace testsupport {

struct DocumentoLista {
    int IdDoc = 0;
    QString TxtNumDocumento;
    QVariant DataEmissao;  // QDate, or NULL
    QVariant Total;        // platform::Money, or NULL
    int ImportDoc = 0;
    QVariant Cliente;      // text, or NULL
    int Linhas = 0;
};

// The table ListaDocs (IdDoc, TxtNumDocumento, DataEmissao, Total NUMERIC(19,4), ImportDoc,
// Cliente, Linhas) with the rows given, in that order.
void criaListaDocumentos(platform::Connection& cn, const std::vector<DocumentoLista>& docs);

// The eight documents most grid cases use: numbers whose text order differs from their
// numeric order, dates across months, a total that a double cannot hold, NULL dates, totals and
// customers, customers differing only in letter case.
std::vector<DocumentoLista> documentosLista();

// n documents "FT 2026/1".."FT 2026/n" with totals and dates that vary, written a batch at a time.
void criaListaDocumentosSerie(platform::Connection& cn, int n);

}  // namespace testsupport

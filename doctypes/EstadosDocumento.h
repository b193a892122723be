// The stored states of a document (Documento.Facturado) and the processing states of a document
// and of its lines (Documento.JaProcDoc, LinhaDocumento.ProcLinhaDoc), by name.
#pragma once

namespace doctypes {

// Documento.Facturado.
namespace Facturado {
// Saved and not yet posted ("em Aberto"): the only state the posting accepts.
inline constexpr short Aberto = 0;
// Posted and closed ("Encerrado"): the only state the annulment accepts.
inline constexpr short Encerrado = 1;
// Annulled ("Anulado").
inline constexpr short Anulado = 2;
// While a post's document is being imported it carries its state at the post minus this, so
// every state of an unfinished import is negative and no posting or state change takes it.
inline constexpr short DesvioImportacao = 3;
inline constexpr short ImportadoEncerrado = Encerrado - DesvioImportacao;  // -2: posted at the post
inline constexpr short ImportadoAnulado = Anulado - DesvioImportacao;      // -1: annulled at the post

// The state a copied header carries while its import is not finished.
constexpr short EmImportacao(short estadoNoPosto) { return static_cast<short>(estadoNoPosto - DesvioImportacao); }
// True for the header of an import that has not finished.
constexpr bool AImportar(short facturado) { return facturado < 0; }
}  // namespace Facturado

// How far a document (JaProcDoc) or a line (ProcLinhaDoc) has been processed into later
// documents.
namespace Processamento {
inline constexpr short NaoProcessado = 0;
// Some of its quantity was taken over.
inline constexpr short Parcial = 1;
// All of it was taken over; the date goes with it (DataFimDocumento, DtFimEncLinhaDoc).
inline constexpr short Total = 2;
// Closed by hand as an order (or order line), with its date.
inline constexpr short Fechado = 3;
}  // namespace Processamento

}  // namespace doctypes

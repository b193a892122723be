// What an import of a post's file must leave true in the central database, as checks that
// answer the rows that break them (empty: all is well), one line per row: what no import may
// leave at all (unfinished documents, rows twice, cards that are not their ledger) and the sums
// that must be the file's (stock per product and warehouse, balance per customer, payments and
// free movements per account, documents and movements per session, lots). Every check reads the
// central tables and the work tables the import staged the file in (Tmp_*). Raise
// platform::Failure.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <map>

namespace testsupport {

// Unfinished headers, lines without a header or pointing at a line that is gone (but a post's
// line still waiting for its source, which holds the post's ids of it), a code, lot,
// session, post's movement or document twice, warehouse cards, warehouse 0's included, that are
// not the sum of their ledger rows (a card missing where the ledger moved stock in a warehouse
// included), products that are not the sum of their warehouses and of their ledger rows of no
// warehouse (a product line naming none moves the product's card alone, unless the posting made
// the product a card of warehouse 0, which then holds them), product cards against their ledger
// rows, account totals that are not the sum of their movements.
QString incoerencias(platform::Connection& cn);

// Per product, the stock the posted documents of post `posto` moved by the file's lines (an exit
// out, an entry in, a transfer nothing; a line made from another line moves nothing again)
// against the product card, for a company that held no stock before the file; and in a company
// that keeps stock per warehouse, per product and warehouse against the warehouse card (a
// transfer from the line's warehouse to the document's destination; a line naming no warehouse
// moves the product card alone). The file's lines are read from linhasFicheiro: the staged
// lines of the run, or a copy of them kept for a later run (a re-import stages no line of a
// document already imported).
QString stockDiferenteDoFicheiro(platform::Connection& cn, const QString& posto,
                                 const QString& linhasFicheiro = QStringLiteral("Tmp_LinhaDocumento"));

// Per customer, the balance (debits less credits) against the file's totals of its posted
// documents that post to the current account (a debit entry adds the document's total, a
// credit entry takes it off), for customers that held no balance before the file; and every
// entry of a posted document on the document's own entity (its kind and id).
QString saldosDiferentesDoFicheiro(platform::Connection& cn, const QString& posto);

// Per bank or cash account, the effective amounts of the file's movements that arrived (the
// payments of the posted documents whose type moves cash, and the movements of no document)
// against the account's totals; and each of the file's movements that should have arrived,
// central once.
QString contasDiferentesDoFicheiro(platform::Connection& cn, const QString& posto);

// Keeps what the post's file just loaded says of its cash sessions, for sessoesDesligadas: to be
// called after the load and before the import, which points the staged rows at central sessions.
// Kept: the session id each of the file's documents and movements names (this file's alone), and
// each session row of the post, its id at the post with its natural key (register, sequence and
// start), those of the post's earlier files too: a document an earlier import held back keeps the
// session the file that brought it carried. Raises platform::Failure.
void guardaSessoesDoFicheiro(platform::Connection& cn, const QString& posto);

// Per cash session the file names (as guardaSessoesDoFicheiro kept it): each posted document and
// each movement of the post in the central session of the file's natural key of that session, or
// in none when no file of the post carried it; the session's totals the sum of its movements and
// a closed one's closing value their difference; a closed session's closing movement a central one.
QString sessoesDesligadas(platform::Connection& cn, const QString& posto);

// Per lot: its card (received, out, returned) equal to its ledger, and its balance equal to the
// balance of its warehouse rows.
QString lotesIncoerentes(platform::Connection& cn);

// Lot rows out of place: a lot, warehouse row or ledger row naming a product or warehouse the
// head office lacks (warehouse 0 only for the rows of a lot line naming no warehouse, as the stock
// posting writes them); a lot's warehouse row that is not its ledger in that warehouse; a lot's
// opening entry (the ledger row of no document line) in a warehouse where none of the lot's
// posted lines is, while it has some elsewhere.
QString lotesForaDoLugar(platform::Connection& cn);

// A central document by its natural key, its type's code and its number (an SQL expression of
// the document's id, given as an SQL expression).
QString chaveDocumento(const QString& id);

// The rows an import writes that two companies which received the same documents must hold
// alike, whatever order the documents were posted in and whatever central ids they took: per
// table, each row as text, every central id replaced by its natural key (a document by its type
// and number, a line by its document and the post's line id, a session by its register, sequence
// and start, a lot by its code and product, a customer or entity by its code, a movement by its
// post and the post's id; a post's line still waiting for its source shows the post's ids it
// holds), and only what a posting's order does not change (quantities, totals,
// states, links; not the cards' last prices and average costs). Compare two with
// diferencasRetrato. Raises platform::Failure.
std::map<QString, QStringList> retratoImportacao(platform::Connection& cn);

}  // namespace testsupport

// A picture of the stock tables for tests that undo what a posting did: every row of the cards,
// the stock ledger, the batches, the linear units and the supplier-product cards, read as text,
// so that a test compares the tables before a posting and after its undo in one assertion.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <map>

namespace testsupport {

// Per table, its rows in key order, each as "column=value" items. Left out are what an undo
// cannot know the earlier value of: the dates and unit prices of the last movement of each
// kind, the export mark, the rows' control stamps, the supplier of a batch's last entry, and of
// a supplier-product card everything but its quantities bought and on order. Raises platform::Failure.
std::map<QString, QStringList> retratoStock(platform::Connection& cn);

// The differences between two pictures, one line per table and row (a row held twice in one and
// once in the other is a line too); empty when equal.
QString diferencasRetrato(const std::map<QString, QStringList>& antes, const std::map<QString, QStringList>& depois);

// What of a posting's stock work is missing: ledger rows that moved a quantity, ledger rows
// that moved a value, warehouse cards and product cards holding stock; one line for each that
// has no row, empty when stock really moved. A comparison of stock before and after shows
// nothing unless this is empty first. Raises platform::Failure.
QString stockParado(platform::Connection& cn);

}  // namespace testsupport

#pragma once

#include "reliability/support/reliability_ops.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dv::reliability {

class OfficeUnderTest;

// Keeps the office's ledger counts (root/harness/baseline) for the checks.
void writeBaseline(OfficeUnderTest& office);

// What must hold after any stop, however abrupt. Opens the office the normal
// way (closing it first when open) and gives what is wrong, empty when all
// holds: the opening works; PRAGMA integrity_check says "ok"; each operation
// happened wholly or not at all (its rows, its journal entries and its
// number move together since the baseline); every live installment's paid
// amount equals its live allocations of payments not voided; no number is
// given twice and every sequence stands past the numbers used; every live
// attachment's blob decrypts; every archive under its final name decrypts
// and holds a restorable database; no working file or plain copy is left
// anywhere under the office's folders.
QStringList checkOffice(OfficeUnderTest& office);

// Working files and plain database copies under the office's folders (the
// open run's own view folder aside), without opening anything.
// `rowText`: a record's text that no file may hold (none: not searched).
QStringList leftoversIn(const OfficeUnderTest& office, bool allowPlainDatabase = false, const QByteArray& rowText = {});

}  // namespace dv::reliability

#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

class AppFolders;
class Clock;

// Where exports go and how they are named; injected so tests use a temporary tree and
// a fixed clock.
struct ExportTarget {
    const AppFolders& folders;
    const Clock& clock;
};

// The local time as 2026-01-05_093012.
QString exportStamp(const Clock& clock);

// The caller's base name as one safe file-name component: folder separators and
// characters other systems forbid become "_", control characters and leading dots go,
// and an empty result becomes "export".
QString safeBaseName(const QString& baseName);

// documents/Dalvor/reports/<base>-<stamp>.<ext>, creating the folder. A second export in
// the same second gets "-2", "-3", ... so no earlier file is replaced. A base too long
// for one file name (255 bytes of UTF-8, less the atomic write's temporary suffix) is
// cut at its end; the stamp stays. The same holds for the documents below.
// Throws std::runtime_error when the folder cannot be created or the path would not
// lie directly in it.
QString exportOutPath(const ExportTarget& target, const QString& baseName, const QString& extension);

// The text with every character but A-Z, a-z, 0-9, "_" and "-" removed, so that it
// can name nothing but one file; the fallback when nothing is left. Document numbers
// take their prefixes from stored sequences, which a restored backup can carry.
QString fileNameToken(const QString& text, const QString& fallback);

// documents/Dalvor/receipts/<receipt no>-<stamp>.pdf and
// documents/Dalvor/statements/statement-<contract no>-<stamp>.pdf, each number reduced
// by fileNameToken, creating the folder. A document of the same name (the same one,
// printed again within the second) is replaced. Throws std::runtime_error when the
// folder cannot be created or the path would not lie directly in it.
QString receiptOutPath(const ExportTarget& target, const QString& receiptNo);
QString statementOutPath(const ExportTarget& target, const QString& contractNo);

// Writes the bytes whole under a temporary name and renames it into place, so a failed
// write leaves no partial file. Throws std::runtime_error on failure.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace dv

#pragma once

#include <QString>

#include <optional>

namespace dv {

// Why the database file could not be opened, as far as the user can act on it.
enum class DatabaseProblem {
    DiskFull,           // no room to write; the conversion needs about twice the file's size
    InUse,              // another Dalvor holds the file
    WrongKeyOrDamaged,  // the key does not open the file, or its first page is unreadable
    Damaged,            // the file opens but fails its integrity check
    NewerVersion,       // written by a newer release
    UpgradeFailed,      // its tables could not be brought to this release's
    DiskError,          // the disk or its connection answered a read or write with an error
    NoAccess,           // no permission to open the file or its folder
    ReadOnly,           // the file or its disk can only be read
    OutOfMemory,        // the machine ran out of memory while opening
};

// Whether the file itself is at fault: another file (the copy from before a
// restore) may open where this one did not. The others are the machine's.
bool isFileProblem(DatabaseProblem problem);

// A failed opening: every database operation of the run ends with it.
struct DatabaseOpenFailure {
    DatabaseProblem problem = DatabaseProblem::WrongKeyOrDamaged;
    bool operator==(const DatabaseOpenFailure&) const = default;
};

QString databaseProblemCode(DatabaseProblem problem);  // "DVR-9002" ...
std::optional<DatabaseProblem> databaseProblemOfCode(const QString& code);

// What happened and the way out, in Arabic and English.
struct DatabaseProblemText {
    QString titleAr, titleEn;
    QString bodyAr, bodyEn;
};
DatabaseProblemText databaseProblemText(DatabaseProblem problem);

// Told before onboarding when an empty data file was moved aside to `keptAs`.
DatabaseProblemText emptyDatabaseNotice(const QString& keptAs);

}  // namespace dv

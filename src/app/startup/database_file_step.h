#pragma once

#include <QString>

namespace dv {

class AppFolders;
class Clock;

// The start-up steps of the database file itself, around the other steps.

// The data folder (0700) holding the database file, its lock and the instance lock.
QString dataFolderOf(const AppFolders& folders);

// After a staged restore and before the first view: a zero-byte database file
// is kept aside under a dated name instead of being silently made anew. Gives
// the notice for the user, in Arabic and English, or an empty text.
QString setAsideEmptyDatabaseFile(const AppFolders& folders, const Clock& clock);

// The opening failure for "another Dalvor holds the file", in both languages.
QString databaseInUseMessage();

}  // namespace dv

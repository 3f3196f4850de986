#pragma once

#include <QString>

namespace dv {

// The data, log and backup folders hold the office's records: only this user
// may enter them (0700) and read what Dalvor writes there (0600), whatever the
// umask of the process.

// Creates the folder and any missing parents, each new level 0700, and sets
// the folder itself to 0700 (an older, wider folder is narrowed). False (errno set) when
// it cannot be made.
bool makePrivateFolder(const QString& path);

// Sets an existing file to 0600; true also when there is no file.
bool makeFilePrivate(const QString& path);

// Opens the file for reading and writing, creating it 0600 when missing, and
// gives the descriptor (-1 on failure, errno set). The caller closes it.
int openPrivateFile(const QString& path, bool mustBeNew = false);

}  // namespace dv

#pragma once

#include <QDateTime>
#include <QString>

namespace dv {

// One archive file of the backups folder.
struct BackupInfo {
    QString path;
    QString name;
    QDateTime modified;  // local time, as the file system reports it
    qint64 size = 0;
    bool operator==(const BackupInfo&) const = default;
};

// What a staged restore will bring back.
struct RestoreOutcome {
    QString createdAt;  // the archive manifest's "created_at", as written
    // Live attachment rows of the restored data whose file could not be
    // restored (its entry damaged, missing, or under a key that does not open
    // it) and is not held here either: the rows the health card names.
    int unrestoredAttachments = 0;
};

}  // namespace dv

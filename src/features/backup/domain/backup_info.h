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
    // Attachment files of the archive that could not be restored (damaged, or
    // under a key that does not open them): their rows come back without them.
    int damagedAttachments = 0;
};

}  // namespace dv

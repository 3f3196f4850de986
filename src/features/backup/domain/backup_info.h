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

}  // namespace dv

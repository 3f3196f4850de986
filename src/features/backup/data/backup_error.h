#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// A step of a backup or restore that failed with a text meant for the user.
// Never carries the passphrase or the database key.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& detail) : std::runtime_error(detail.toStdString()), detail_(detail) {}
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

}  // namespace dv

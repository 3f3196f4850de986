#pragma once

#include <QString>

#include <optional>

namespace dv {

// Where a click on a notification leads, by the table it is about. An
// attachment leads to its owner's documents tab: `attachmentOwner` is the
// owner's (table, id), none when the attachment is gone. None: nowhere.
struct RecordRef {
    QString table;
    QString id;
};
std::optional<QString> notificationTarget(const QString& entityTable, const QString& entityId,
                                          const std::optional<RecordRef>& attachmentOwner = std::nullopt);

}  // namespace dv

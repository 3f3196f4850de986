#pragma once

#include "core/db/tables/notifications_table.h"
#include "core/domain/money.h"
#include "features/notifications/domain/notification_texts.h"

#include <optional>
#include <vector>

namespace dv {

// What a notification's record says at the moment it is shown.
struct CurrentFigures {
    QString name;                  // the tenant, or the document
    QString contractNo;
    Money remaining;               // left to pay on the installment
    QString date;                  // ISO: the due date, or the expiry date
    std::optional<qint64> days;    // late, left, or since the last backup (none: never backed up)
};

// The row's title and body told again with `now`: in `shownIn` when given (the
// interface's language, which may differ from the one the row was written in),
// else in the row's own language (known by its title, one of `languages`). None
// for a rule whose text holds no figure, or a title of no known language: it
// keeps its own.
std::optional<NotificationText> retold(const Notification& row, const CurrentFigures& now,
                                       const std::vector<NotificationTexts>& languages,
                                       const NotificationTexts* shownIn = nullptr);

}  // namespace dv

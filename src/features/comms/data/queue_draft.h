#pragma once

#include "core/db/tables/message_outbox_table.h"
#include "core/domain/money.h"

#include <QString>

#include <optional>

namespace dv {

// A draft of the review queue as it reads now.
struct QueueDraft {
    // The row with its text of the moment: the template rendered from the
    // current records, or the user's edited text as it was kept.
    MessageOutboxData draft;
    // Only for a text the user edited whose figures have changed since: the
    // text the template gives now, offered beside the user's (never put in
    // its place without the user).
    std::optional<QString> currentText{};
    // What is owed now on the draft's installment, when that figure changed.
    std::optional<Money> owedNow{};

    bool figuresChanged() const { return currentText.has_value(); }
    bool operator==(const QueueDraft&) const = default;
};

}  // namespace dv

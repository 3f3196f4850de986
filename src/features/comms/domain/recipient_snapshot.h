#pragma once

#include <QString>

#include <optional>

namespace dv {

// Who a message goes to, copied into the outbox row when it is drafted so that
// later changes to the contact leave the row as it was.
struct RecipientSnapshot {
    QString name{};                       // empty when unknown
    std::optional<QString> phoneE164{};   // as stored; owners and contractors may hold any text

    bool hasPhone() const { return phoneE164 && !phoneE164->isEmpty(); }

    // Compact JSON, "name" first, "phone_e164" only when there is a phone:
    // {"name":"أحمد","phone_e164":"+966501234567"}; non-ASCII written as is.
    QString toJson() const;
    // Reads that form back: a missing or null name is empty, a missing or null
    // phone none; text that is no JSON object gives the empty recipient.
    static RecipientSnapshot fromJson(const QString& json);

    bool operator==(const RecipientSnapshot&) const = default;
};

}  // namespace dv

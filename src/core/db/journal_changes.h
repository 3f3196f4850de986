#pragma once

#include <QString>

#include <concepts>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace dv {

// One value of a journal entry's changes: text, integer, truth value or null.
class JournalValue {
public:
    JournalValue() = default;
    JournalValue(std::nullptr_t) {}
    JournalValue(const QString& s) : v_(s) {}
    JournalValue(const char* s) : v_(QString::fromUtf8(s)) {}
    JournalValue(bool b) : v_(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JournalValue(I i) : v_(static_cast<std::int64_t>(i)) {}

    QString toJson() const;
    bool operator==(const JournalValue&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, QString> v_;
};

// The changes of a journal entry, kept in the caller's order.
using JournalChanges = std::vector<std::pair<QString, JournalValue>>;

// One compact JSON object, members in the given order, no spaces.
QString toCompactJson(const JournalChanges& changes);

// A JSON string literal, quotes included.
QString jsonString(const QString& s);

}  // namespace dv

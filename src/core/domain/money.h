#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace dv {

// An amount in minor units (halalas for SAR). No currency, no floating point.
class Money {
public:
    constexpr Money() = default;
    constexpr explicit Money(std::int64_t amount) : amount_(amount) {}

    constexpr std::int64_t amount() const { return amount_; }

    constexpr Money operator+(Money o) const { return Money(amount_ + o.amount_); }
    constexpr Money operator-(Money o) const { return Money(amount_ - o.amount_); }
    constexpr Money& operator+=(Money o) { amount_ += o.amount_; return *this; }
    constexpr Money& operator-=(Money o) { amount_ -= o.amount_; return *this; }

    // -1, 0 or 1.
    constexpr int compareTo(Money o) const { return amount_ < o.amount_ ? -1 : (amount_ > o.amount_ ? 1 : 0); }
    constexpr auto operator<=>(const Money&) const = default;

    // Diagnostics only, never shown to users: "Money(250)".
    QString toString() const { return QStringLiteral("Money(%1)").arg(amount_); }

    static const Money zero;

private:
    std::int64_t amount_ = 0;
};

inline constexpr Money Money::zero{};

}  // namespace dv

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// One live ticket as the lists show it, with its property's and unit's names.
struct TicketRowData {
    QString id{};
    QString title{};
    std::optional<QString> description{};
    QString propertyName{};
    std::optional<QString> nodeName{};  // none without a unit or when the unit row is missing
    QString priority{};
    QString status{};
    std::optional<QString> contractorName{};
    std::optional<QString> contractorPhone{};
    std::optional<std::int64_t> costMinor{};
    std::optional<QString> scheduledOn{};  // ISO date
    std::int64_t openedAt = 0;           // epoch ms

    bool isActive() const;
    // Active, scheduled, and the date is before today (ISO text); today itself is not overdue.
    bool isOverdueScheduled(const QString& todayIso) const;

    bool operator==(const TicketRowData&) const = default;
};

// The figures of the maintenance page.
struct MaintenanceSummary {
    std::int64_t activeCount = 0;       // open or in progress
    std::int64_t urgentActive = 0;      // of those, urgent
    std::int64_t overdueScheduled = 0;  // of those, scheduled before today
    std::int64_t costMonthMinor = 0;    // linked expenses dated this month up to today, VAT included
    std::int64_t closedMonth = 0;       // done (not cancelled) since midnight of the 1st

    bool operator==(const MaintenanceSummary&) const = default;
};

}  // namespace dv

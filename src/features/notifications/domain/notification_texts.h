#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace dv {

// A notification's finished title and body.
struct NotificationText {
    QString title;
    QString body;
    bool operator==(const NotificationText&) const = default;
};

// The texts of one evaluation in one language. The builders run on the
// database worker: they hold copies, never the caller's catalogue.
struct NotificationTexts {
    std::function<NotificationText(const QString& tenant, const QString& amount, const QString& dueDate)> rentUpcoming;
    std::function<NotificationText(const QString& tenant, const QString& amount, qint64 daysLate)> rentOverdue;
    std::function<NotificationText(const QString& tenant, const QString& contractNo, qint64 daysLeft)> contractExpiring;
    std::function<NotificationText(const QString& tenant, const QString& contractNo)> contractExpired;
    std::function<NotificationText(const QString& name, const QString& expiryDate)> documentExpiry;
    std::function<NotificationText(const QString& ticketTitle)> maintenanceDue;
    // Days since the last backup; none when no backup was ever made.
    std::function<NotificationText(std::optional<qint64> daysSinceBackup)> backupStale;
    // The currency word of the amounts ("ر.س", "SAR").
    QString currencyWord;
};

}  // namespace dv

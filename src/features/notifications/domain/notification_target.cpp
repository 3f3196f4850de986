/*
 * Maps the record a notification is about to the route a click opens. Attachments have no route of
 * their own, so their owner must be looked up beforehand and passed in; documentsOf then turns it
 * into a route.
 */
#include "features/notifications/domain/notification_target.h"

namespace dv {
namespace {

// An owner {"contracts", "7"} gives "/contracts/7?tab=documents"; an owner in a table not listed
// gives none.
std::optional<QString> documentsOf(const RecordRef& owner) {
    static const std::pair<const char*, const char*> kOwners[] = {{"properties", "/properties/"},
                                                                  {"contracts", "/contracts/"},
                                                                  {"tenants", "/tenants/"},
                                                                  {"maintenance_tickets", "/maintenance/"}};
    for (const auto& [table, path] : kOwners)
        if (owner.table == QLatin1String(table)) return QLatin1String(path) + owner.id + QStringLiteral("?tab=documents");
    return std::nullopt;
}

}  // namespace

std::optional<QString> notificationTarget(const QString& entityTable, const QString& entityId,
                                          const std::optional<RecordRef>& attachmentOwner) {
    if (entityTable == QLatin1String("attachments")) return attachmentOwner ? documentsOf(*attachmentOwner) : std::nullopt;
    if (entityTable == QLatin1String("contracts")) return QStringLiteral("/contracts/") + entityId;
    // Installments, like backups below, open a shared page, so the id plays no part in the route.
    if (entityTable == QLatin1String("installments")) return QStringLiteral("/payments");
    if (entityTable == QLatin1String("maintenance_tickets")) return QStringLiteral("/maintenance/") + entityId;
    if (entityTable == QLatin1String("backups")) return QStringLiteral("/settings");
    return std::nullopt;
}

}  // namespace dv

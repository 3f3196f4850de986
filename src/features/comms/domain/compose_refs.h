#pragma once

#include "core/domain/money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace dv {

// The facts of one payment for receipt and owner messages.
struct ReceiptVars {
    QString receiptNo{};
    QDate paidOn{};
    Money amount{};
    QString method{};                  // the stored method code ("cash", "bank_transfer", ...)
    std::optional<Money> remaining{};  // still owed after the payment, when known
};

// What a message is about: the record it belongs to (its outbox row's
// entity_table and entity_id) and the related records whose values it uses.
struct ComposeRefs {
    QString entityTable{};  // "tenants", "owners", "contracts", "installments", "maintenance_tickets"
    QString entityId{};
    std::optional<QString> tenantId{};
    std::optional<QString> ownerId{};
    std::optional<QString> contractId{};
    std::optional<QString> installmentId{};
    std::optional<QString> ticketId{};
    std::optional<ReceiptVars> receipt{};
    // A maintenance contractor as stored on the ticket.
    std::optional<QString> contractorName{};
    std::optional<QString> contractorPhone{};
};

// Audiences of a message.
namespace audience {
inline const QString kTenant = QStringLiteral("tenant");
inline const QString kOwner = QStringLiteral("owner");
inline const QString kContractor = QStringLiteral("contractor");
}  // namespace audience

}  // namespace dv

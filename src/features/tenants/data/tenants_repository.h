#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/emergency_contacts_table.h"
#include "core/db/tables/tenant_phones_table.h"
#include "core/db/tables/tenants_table.h"
#include "core/domain/result.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;

// One tenant offered by the pickers of other features.
struct TenantListItem {
    Tenant tenant{};
    bool operator==(const TenantListItem&) const = default;
};

// What the new-tenant dialog gives. Salutation and identity kind come only for
// a person; an empty national id or phone comes as none.
struct NewTenant {
    QString fullNameAr{};
    QString kind = QStringLiteral("person");
    std::optional<QString> salutation{};
    std::optional<QString> idKind{};
    std::optional<QString> nationalId{};
    std::optional<QString> phone{};  // becomes the primary "mobile" phone
};

// What the tenant edit dialog gives; every optional text is stored trimmed,
// and an empty or absent one as NULL.
struct TenantEdit {
    QString id{};
    QString kind{};
    QString fullNameAr{};
    std::optional<QString> fullNameEn{};
    std::optional<QString> salutation{};
    std::optional<QString> idKind{};
    std::optional<QString> nationalId{};
    std::optional<QString> nationality{};
    std::optional<QString> email{};
    std::optional<QString> notes{};
};

// The write side of tenants, their phones and emergency contacts, and the
// plain live lists over them. Each operation is one job on the database
// worker; writes run in one transaction with one journal entry.
class TenantsRepository {
public:
    explicit TenantsRepository(AppDatabase& db) : db_(db) {}

    // The new tenant's id. A blank Arabic name: {"fullNameAr": "requiredField"}.
    QFuture<Result<QString>> create(const NewTenant& tenant) const;
    // A blank Arabic name is refused as in create; an unknown id is
    // NotFoundFailure("tenants", id). Archived and deleted tenants are edited too.
    QFuture<VoidResult> updateTenant(const TenantEdit& edit) const;
    // Refused with ConflictFailure("tenantHasActiveContract", contract number)
    // while a live link to a live active contract exists, whatever its dates.
    QFuture<VoidResult> archiveTenant(const QString& id) const;
    QFuture<VoidResult> restoreTenant(const QString& id) const;
    // Refused with ConflictFailure("tenantHasHistory") when any contract link
    // or payment ever named the tenant, deleted or voided ones included.
    QFuture<VoidResult> deleteTenant(const QString& id) const;

    // The new phone's id. A primary phone clears the flag on the tenant's
    // other phones first. A blank number: {"number": "requiredField"}.
    QFuture<Result<QString>> addPhone(const QString& tenantId, const QString& number, bool isPrimary,
                                      const QString& label = QStringLiteral("mobile")) const;
    // The new contact's id; the phone is stored normalised. A blank name or
    // phone: {"name": "requiredField"}.
    QFuture<Result<QString>> addEmergencyContact(const QString& tenantId, const QString& name, const QString& phone,
                                                 const std::optional<QString>& relation = std::nullopt) const;

    // The live phones of a tenant, the primary first.
    std::unique_ptr<LiveQuery<std::vector<TenantPhone>>> watchPhones(const QString& tenantId) const;
    std::unique_ptr<LiveQuery<std::vector<EmergencyContact>>> watchEmergencyContacts(const QString& tenantId) const;
    // The live, unarchived tenants, newest first.
    std::unique_ptr<LiveQuery<std::vector<TenantListItem>>> watchAllWithPrimaryPhone() const;

private:
    AppDatabase& db_;
};

// The tenants other features pick from (the new-contract dialog): the live,
// unarchived tenants, newest first, following every write to tenants.
std::unique_ptr<LiveQuery<std::vector<TenantListItem>>> tenantsStreamProvider(AppDatabase& db);

}  // namespace dv

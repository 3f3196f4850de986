#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/organizations_table.h"
#include "core/domain/result.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace dv {

class AppDatabase;
class DbSession;

// The only access to the organisation row and to app_settings. Keeps no
// cache: every call is one job on the database worker. The organisation is
// the first live row of organizations; there is at most one.
class OrganizationRepository {
public:
    static const QString kDefaultColor;  // "#223049"

    explicit OrganizationRepository(AppDatabase& db) : db_(db) {}

    // The organisation, again after every write to organizations; none before onboarding.
    std::unique_ptr<LiveQuery<std::optional<Organization>>> watchOrg() const;
    QFuture<Result<std::optional<Organization>>> getOrg() const;

    // Creates the organisation and gives its id. A blank Arabic name is
    // refused (nameAr: requiredField); a second organisation is a conflict
    // ("orgExists"). The row and its journal entry are one transaction.
    QFuture<Result<QString>> createOrg(const QString& defaultCalendar, const QString& defaultLocale,
                                       const QString& nameAr, const std::optional<QString>& nameEn,
                                       std::int64_t vatRateBp) const;
    // Names and main colour; the names are stored trimmed. No organisation:
    // NotFoundFailure("org", "").
    QFuture<VoidResult> updateBranding(const QString& colorPrimary, const QString& nameAr,
                                       const std::optional<QString>& nameEn) const;
    // Sets or clears the logo reference; does nothing without an organisation.
    QFuture<VoidResult> setLogo(const std::optional<QString>& attachmentId) const;

    // Settings of the installation (keys in settings_keys.h). Not journaled.
    QFuture<Result<std::optional<QString>>> getSetting(const QString& key) const;
    QFuture<VoidResult> setSetting(const QString& key, const QString& value) const;

    // Steps of another repository's transaction (they open none).
    std::optional<Organization> orgInTransaction(DbSession& s) const;
    std::optional<QString> settingInTransaction(DbSession& s, const QString& key) const;
    void setSettingInTransaction(DbSession& s, const QString& key, const QString& value) const;
    void setLogoInTransaction(DbSession& s, const Organization& org, const std::optional<QString>& attachmentId) const;

private:
    AppDatabase& db_;
};

}  // namespace dv

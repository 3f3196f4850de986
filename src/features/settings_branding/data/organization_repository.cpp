/*
 * Turns calls about the organisation and the settings into database jobs. Reads and the lone
 * settings write go through run; writes that also need a journal entry go through transaction. One
 * file-local query decides which row counts as the organisation, so the watcher, the getter and
 * the writers agree on it. Blank names are refused before a job is queued, while the existence of
 * an organisation is tested inside the transaction that depends on it. The InTransaction methods
 * work on the caller's session, so another repository can join them with its own writes under one
 * commit.
 */
#include "features/settings_branding/data/organization_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/app_settings_table.h"
#include "core/db/tables/owners_table.h"
#include "core/domain/entity_id.h"
#include "core/time/clock.h"
#include "l10n/generated_names.h"

namespace dv {
namespace {

// Shared by the watch list and the journal entries, so both name the table alike.
const QString kTable = QStringLiteral("organizations");

// Absent text becomes an explicit null that is written, so saving the branding without an English
// name clears the stored one. Text of blanks only becomes an empty string, not null.
Slot<QString> trimmedOrNull(const std::optional<QString>& text) {
    return text ? Slot<QString>::of(text->trimmed()) : Slot<QString>::null();
}

// Every writer of the names refuses a blank Arabic name before any SQL.
std::optional<ValidationFailure> checkNameAr(const QString& nameAr) {
    // Trimmed here only for the test; the writers trim again when they store, so "  " is refused
    // and " X " is kept as "X".
    if (nameAr.trimmed().isEmpty()) return ValidationFailure::of(QStringLiteral("nameAr"), QStringLiteral("requiredField"));
    return std::nullopt;
}

// Soft-deleted rows do not count. The query gives no order, so its answer is definite only while
// there is at most one live row, which the check in createOrg upholds.
std::optional<Organization> readOrg(DbSession& s, const OrganizationsTable& t) {
    return s.getSingleOrNull(select(t).where(QStringLiteral("deleted_at IS NULL")).limit(1));
}

}  // namespace

const QString OrganizationRepository::kDefaultColor = QStringLiteral("#223049");

std::unique_ptr<LiveQuery<std::optional<Organization>>> OrganizationRepository::watchOrg() const {
    // The job captures the table's address instead of this, so it does not need the repository
    // object to stay alive, only the database.
    const OrganizationsTable* t = &db_.tables().organizations();
    return db_.watch<std::optional<Organization>>({kTable}, [t](DbSession& s) -> Result<std::optional<Organization>> {
        return readOrg(s, *t);
    });
}

QFuture<Result<std::optional<Organization>>> OrganizationRepository::getOrg() const {
    const OrganizationsTable* t = &db_.tables().organizations();
    return db_.run<std::optional<Organization>>(
        [t](DbSession& s) -> Result<std::optional<Organization>> { return readOrg(s, *t); });
}

QFuture<Result<QString>> OrganizationRepository::createOrg(const QString& defaultCalendar,
                                                           const QString& defaultLocale, const QString& nameAr,
                                                           const std::optional<QString>& nameEn,
                                                           std::int64_t vatRateBp) const {
    if (auto invalid = checkNameAr(nameAr)) return QtFuture::makeReadyFuture(Result<QString>(*invalid));
    const OrganizationsTable* t = &db_.tables().organizations();
    const OwnersTable* owners = &db_.tables().owners();
    // Copies the arguments: they came in as references and may be gone when the job runs.
    return db_.transaction<QString>([=](DbSession& s) -> Result<QString> {
        // Checked inside the transaction so that nothing can slip in between.
        if (readOrg(s, *t)) return ConflictFailure{QStringLiteral("orgExists"), std::nullopt};
        // Read once, so the new row and the renamed owner carry the same instant.
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        s.insert(*t, OrganizationsCompanion::insert(id, now, now, nameAr.trimmed(),
                                                    {.nameEn = trimmedOrNull(nameEn),
                                                     .colorPrimary = Slot<QString>::of(kDefaultColor),
                                                     .defaultLocale = Slot<QString>::of(defaultLocale),
                                                     .defaultCalendar = Slot<QString>::of(defaultCalendar),
                                                     .currencyCode = Slot<QString>::of(QStringLiteral("SAR")),
                                                     .vatRateBp = Slot<std::int64_t>::of(vatRateBp)}));
        // The owner that stands for the office was named when the file was
        // made, before the office chose its language: it takes the name of
        // the language chosen here, unless someone has renamed it already.
        const bool english = !defaultLocale.startsWith(QLatin1String("ar"));
        // Both default names are matched, so the row is found whichever language it was made in.
        // With locale "en" an owner still bearing the Arabic default gets the English one; "ar"
        // and "ar_SA" give the Arabic one, and any locale not starting with lower-case "ar" counts
        // as English.
        s.update(*owners, OwnersCompanion{.updatedAt = now, .name = defaultOwnerName(english)},
                 QStringLiteral("is_default = 1 AND deleted_at IS NULL AND name IN (?1, ?2)"),
                 {defaultOwnerName(false), defaultOwnerName(true)});
        s.journal(id, kTable, QStringLiteral("I"), std::nullopt, QStringLiteral("onboarding_completed"));
        return id;
    });
}

QFuture<VoidResult> OrganizationRepository::updateBranding(const QString& colorPrimary, const QString& nameAr,
                                                           const std::optional<QString>& nameEn) const {
    if (auto invalid = checkNameAr(nameAr)) return QtFuture::makeReadyFuture(VoidResult(*invalid));
    const OrganizationsTable* t = &db_.tables().organizations();
    // The row and its journal entry stand or fall together.
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // The caller passes no id, so the row is looked up here; without one the job ends before
        // anything is written.
        const auto org = readOrg(s, *t);
        if (!org) return NotFoundFailure{QStringLiteral("org"), QString()};
        // Columns not named here, such as the calendar, the VAT rate and the logo, keep their
        // stored values.
        s.update(*t,
                 OrganizationsCompanion{.updatedAt = Slot<std::int64_t>::of(s.clock().nowMs()),
                                        .nameAr = Slot<QString>::of(nameAr.trimmed()),
                                        .nameEn = trimmedOrNull(nameEn),
                                        .colorPrimary = Slot<QString>::of(colorPrimary)},
                 QStringLiteral("id = ?1"), {org->id});
        s.journal(org->id, kTable, QStringLiteral("U"), std::nullopt, QStringLiteral("branding_updated"));
        return Unit{};
    });
}

QFuture<VoidResult> OrganizationRepository::setLogo(const std::optional<QString>& attachmentId) const {
    // Jobs hold a copy of the repository: a queued job may outlive this object.
    return db_.transaction<Unit>([repo = *this, attachmentId](DbSession& s) -> VoidResult {
        // A missing organisation still counts as success here, whereas updateBranding reports it
        // as a failure.
        if (const auto org = repo.orgInTransaction(s)) repo.setLogoInTransaction(s, *org, attachmentId);
        return Unit{};
    });
}

QFuture<Result<std::optional<QString>>> OrganizationRepository::getSetting(const QString& key) const {
    // The copy holds just the reference to the database, so it costs little, but the database must
    // outlive the queued jobs.
    return db_.run<std::optional<QString>>(
        [repo = *this, key](DbSession& s) -> Result<std::optional<QString>> { return repo.settingInTransaction(s, key); });
}

std::optional<Organization> OrganizationRepository::orgInTransaction(DbSession& s) const {
    return readOrg(s, db_.tables().organizations());
}

// No row gives nullopt and a stored empty text gives an empty string, so a reader can tell "never
// written" from "written empty".
std::optional<QString> OrganizationRepository::settingInTransaction(DbSession& s, const QString& key) const {
    const auto row = s.getSingleOrNull(select(db_.tables().appSettings()).where(QStringLiteral("key = ?1"), {key}));
    if (!row) return std::nullopt;
    return row->value;
}

// Only the id of org is used; it should come from orgInTransaction on the same session. A nullopt
// attachment writes null and so clears the reference. The attachment itself is not touched.
void OrganizationRepository::setLogoInTransaction(DbSession& s, const Organization& org,
                                                  const std::optional<QString>& attachmentId) const {
    s.update(db_.tables().organizations(),
             OrganizationsCompanion{.updatedAt = Slot<std::int64_t>::of(s.clock().nowMs()),
                                    .logoAttachmentId =
                                        attachmentId ? Slot<QString>::of(*attachmentId) : Slot<QString>::null()},
             QStringLiteral("id = ?1"), {org.id});
    s.journal(org.id, kTable, QStringLiteral("U"), std::nullopt, QStringLiteral("logo_updated"));
}

QFuture<VoidResult> OrganizationRepository::setSetting(const QString& key, const QString& value) const {
    // One statement needs no wider transaction; settings that must change together go through
    // setSettingInTransaction inside the caller's.
    return db_.run<Unit>([repo = *this, key, value](DbSession& s) -> VoidResult {
        repo.setSettingInTransaction(s, key, value);
        return Unit{};
    });
}

void OrganizationRepository::setSettingInTransaction(DbSession& s, const QString& key, const QString& value) const {
    // Replace lets the first write of a key and later ones take the same path: the newest value
    // wins.
    s.insert(db_.tables().appSettings(), AppSettingsCompanion::insert(key, value), InsertMode::Replace);
}

}  // namespace dv

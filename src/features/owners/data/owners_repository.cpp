/*
 * Writes owner rows and watches the live ones. Each write is one transaction that journals the
 * owner's id after changing the row, with "I", "U" or "D", so a refused call journals nothing.
 * create and update test the name before opening a transaction, while deleteOwner and setDefault
 * test stored rows inside it, ahead of their first write. Deletion stamps deleted_at and keeps the
 * row, so setDefault and the live list must filter on that column.
 */
#include "features/owners/data/owners_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/properties_table.h"
#include "core/domain/entity_id.h"
#include "core/formatting/phone_number.h"
#include "core/time/clock.h"

namespace dv {
namespace {

const QString kOwners = QStringLiteral("owners");

// Trimmed; an empty text is stored as NULL.
Slot<QString> blankToNull(const QString& text) {
    // Trimming comes before the test, so a text of spaces alone also becomes NULL; inner spaces
    // stay.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Slot<QString>::null() : Slot<QString>::of(trimmed);
}

// Stored as the tenants' phones are: digits folded to Latin, a Saudi number in
// its international form ("٠٥٥١٢٣٤٥٦٧" is "+966551234567"); NULL when blank.
Slot<QString> phoneOrNull(const QString& text) {
    // The blank test comes first, so normalizePhone is never handed an empty text.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Slot<QString>::null() : Slot<QString>::of(normalizePhone(trimmed));
}

// Tests the trimmed name, the same form create and update store, so a name of spaces cannot end up
// as an empty one.
std::optional<ValidationFailure> checkName(const QString& name) {
    if (name.trimmed().isEmpty()) return ValidationFailure::of(QStringLiteral("name"), QStringLiteral("requiredField"));
    return std::nullopt;
}

ValidationFailure ownerRefusal(const QString& key) { return ValidationFailure::of(QStringLiteral("owner"), key); }

}  // namespace

QFuture<Result<QString>> OwnersRepository::create(const OwnerFields& fields) const {
    if (auto invalid = checkName(fields.name)) return QtFuture::makeReadyFuture(Result<QString>(*invalid));
    const OwnersTable* t = &db_.tables().owners();
    // The fields are captured by copy because the work may run after the caller's reference is
    // gone.
    return db_.transaction<QString>([t, fields](DbSession& s) -> Result<QString> {
        // Read once, so both stamps of a new row are equal.
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        s.insert(*t, OwnersCompanion::insert(id, now, now, fields.name.trimmed(),
                                             {.nationalId = blankToNull(fields.nationalId),
                                              .phone = phoneOrNull(fields.phone),
                                              .email = blankToNull(fields.email),
                                              .notes = blankToNull(fields.notes)}));
        s.journal(id, kOwners, QStringLiteral("I"));
        return id;
    });
}

QFuture<VoidResult> OwnersRepository::update(const QString& id, const OwnerFields& fields) const {
    if (auto invalid = checkName(fields.name)) return QtFuture::makeReadyFuture(VoidResult(*invalid));
    const OwnersTable* t = &db_.tables().owners();
    return db_.transaction<Unit>([t, id, fields](DbSession& s) -> VoidResult {
        // The optional texts are set even when blank, so clearing a field in the dialog erases the
        // stored value. The default flag is left out and keeps its value.
        const OwnersCompanion row{.updatedAt = s.clock().nowMs(),
                                  .name = fields.name.trimmed(),
                                  .nationalId = blankToNull(fields.nationalId),
                                  .phone = phoneOrNull(fields.phone),
                                  .email = blankToNull(fields.email),
                                  .notes = blankToNull(fields.notes)};
        // The number of changed rows doubles as the existence test: 0 means no row has this id,
        // and returning here skips the journal entry.
        if (s.update(*t, row, QStringLiteral("id = ?1"), {id}) == 0) return NotFoundFailure{kOwners, id};
        s.journal(id, kOwners, QStringLiteral("U"));
        return Unit{};
    });
}

QFuture<VoidResult> OwnersRepository::deleteOwner(const QString& id) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<Unit>([t, id](DbSession& s) -> VoidResult {
        const auto owner = s.getSingleOrNull(select(t->owners()).where(QStringLiteral("id = ?1"), {id}));
        if (!owner) return NotFoundFailure{kOwners, QString()};
        // Tested before the properties, so a default owner who also has properties gets
        // ownerIsDefault.
        if (owner->isDefault) return ownerRefusal(QStringLiteral("ownerIsDefault"));
        // Only live properties block the deletion; an owner whose properties are all deleted can
        // go.
        if (s.count(select(t->properties()).where(QStringLiteral("owner_id = ?1 AND deleted_at IS NULL"), {id})) > 0)
            return ownerRefusal(QStringLiteral("ownerHasProperties"));
        // Only the deletion stamp: updated_at keeps the last edit.
        s.update(t->owners(), OwnersCompanion{.deletedAt = s.clock().nowMs()}, QStringLiteral("id = ?1"), {id});
        s.journal(id, kOwners, QStringLiteral("D"));
        return Unit{};
    });
}

QFuture<VoidResult> OwnersRepository::setDefault(const QString& id) const {
    const OwnersTable* t = &db_.tables().owners();
    return db_.transaction<Unit>([t, id](DbSession& s) -> VoidResult {
        // Checked before any flag moves, so a bad id leaves the old default.
        if (s.count(select(*t).where(QStringLiteral("id = ?1 AND deleted_at IS NULL"), {id})) == 0)
            return NotFoundFailure{kOwners, id};
        const std::int64_t now = s.clock().nowMs();
        // Clearing must come before setting: the other way round, this condition would also match
        // the new default and leave no default at all. Choosing the current default again works
        // too, as its flag is cleared and then set back.
        s.update(*t, OwnersCompanion{.updatedAt = now, .isDefault = false}, QStringLiteral("is_default = 1"));
        s.update(*t, OwnersCompanion{.updatedAt = now, .isDefault = true}, QStringLiteral("id = ?1"), {id});
        s.journal(id, kOwners, QStringLiteral("U"));
        return Unit{};
    });
}

std::unique_ptr<LiveQuery<std::vector<Owner>>> OwnersRepository::watchAll() const {
    // The flag sorts descending because true is stored as 1 and must precede 0; the name orders
    // the rest.
    return db_.watch(select(db_.tables().owners())
                         .where(QStringLiteral("deleted_at IS NULL"))
                         .orderBy(QStringLiteral("is_default DESC"))
                         .orderBy(QStringLiteral("name ASC")));
}

std::unique_ptr<LiveQuery<std::vector<Owner>>> ownersStreamProvider(AppDatabase& db) {
    return OwnersRepository(db).watchAll();
}

}  // namespace dv

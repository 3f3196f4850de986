/*
 * Creates, edits, archives, restores and deletes properties, and serves two live queries about
 * them. The create and edit calls turn away blank names before any database work is queued. Each
 * write then runs as one db_.transaction lambda that does its reads, its changes and its journal
 * entries together, so a check such as "is this code taken" still holds when the row is written.
 * The lambdas run later than the call, so they hold copies of the arguments and a pointer to the
 * tables, which must outlive them. Archiving only changes a status, while deleting stamps
 * deleted_at on the property and its live nodes.
 */
#include "features/properties/data/properties_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/contracts/data/tenancy_sql.h"
#include "features/properties/data/property_write_rules.h"
#include "l10n/bi_text.h"
#include "l10n/generated_names.h"

namespace dv {
namespace {

using namespace property_write_rules;

// The next "property" number that no property still holds: codes can be
// changed by hand, so the sequence alone may hand out a taken one. Runs in
// the caller's transaction; a rollback returns every number it took.
QString nextFreePropertyCode(DbSession& s) {
    // Each pass takes the next number from the sequence. If it gives 7 and 8 and both are held by
    // live properties, 9 is returned. The code of a deleted property counts as free.
    for (;;) {
        QString code = s.nextNumber(QStringLiteral("property"));
        const SqlRows held = s.select(QStringLiteral("SELECT 1 FROM properties WHERE code = ?1 AND deleted_at IS NULL LIMIT 1"),
                                      {code});
        if (held.empty()) return code;
    }
}

// Sets the status of one property with its journal entry; an unknown id writes nothing.
VoidResult writeStatus(DbSession& s, const PropertiesTable& table, const QString& id, const QString& status,
                       const QString& summaryKey) {
    // The row is matched by id alone, so a deleted property has its status changed as well.
    const std::int64_t changed = s.update(table, PropertiesCompanion{.updatedAt = s.clock().nowMs(), .status = status},
                                          QStringLiteral("id = ?1"), {id});
    // Returned before the journal call, so the journal gets no entry for a property that does not
    // exist.
    if (changed == 0) return NotFoundFailure{kProperties, id};
    s.journal(id, kProperties, QStringLiteral("U"), std::nullopt, summaryKey);
    return Unit{};
}

PropertiesCompanion newProperty(const QString& id, std::int64_t now, const QString& ownerId, const QString& typeId,
                                const QString& name, const QString& code) {
    // Creation and update times start out equal. The name is trimmed here, so both create calls
    // can pass it as typed.
    return PropertiesCompanion::insert(id, now, now, ownerId, typeId, name.trimmed(), code);
}

}  // namespace

QFuture<Result<QString>> PropertiesRepository::createWithUnit(const QString& propertyName, const QString& propertyTypeId,
                                                              const std::optional<QString>& ownerId,
                                                              const QString& unitName,
                                                              std::optional<std::int64_t> defaultRentMinor) const {
    // Names are judged by their trimmed form, which is also what gets stored: "  " is refused and
    // " A " is saved as "A".
    if (propertyName.trimmed().isEmpty() || unitName.trimmed().isEmpty()) return ready<QString>(requiredName());
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<QString>([=](DbSession& s) -> Result<QString> {
        const std::int64_t now = s.clock().nowMs();
        // Without an owner the office's own: exactly one default owner, else the read fails.
        const QString owner = ownerId ? *ownerId : s.getSingle(select(t->owners()).where(QStringLiteral("is_default = 1"))).id;
        const QString id = newEntityId();
        // The property goes in before its unit, because the node row refers to it by id.
        s.insert(t->properties(), newProperty(id, now, owner, propertyTypeId, propertyName, nextFreePropertyCode(s)));
        const QString nodeId = newEntityId();
        // The unit has no parent, which makes it a root of the property's tree; rentableUnitsSql
        // starts its walk from such nodes.
        s.insert(t->propertyNodes(),
                 PropertyNodesCompanion::insert(nodeId, now, now, id, QStringLiteral("nt-unit"), unitName.trimmed(),
                                                {.isRentable = true,
                                                 .defaultRentMinor = Slot<std::int64_t>(defaultRentMinor)}));
        // The property and its unit each get an entry here, whereas createWithPreset writes a
        // single one for the whole building.
        s.journal(id, kProperties, QStringLiteral("I"));
        s.journal(nodeId, kNodes, QStringLiteral("I"));
        return id;
    });
}

QFuture<Result<QString>> PropertiesRepository::createWithPreset(const QString& propertyName,
                                                                const QString& propertyTypeId, const QString& ownerId,
                                                                int floors, int unitsPerFloor,
                                                                std::optional<std::int64_t> defaultRentMinor) const {
    if (propertyName.trimmed().isEmpty()) return ready<QString>(requiredName());
    // The limits also bound the transaction: at most 200 floors of 200 apartments, which is 40,200
    // nodes.
    if (floors < 1 || floors > 200 || unitsPerFloor < 1 || unitsPerFloor > 200)
        return ready<QString>(ValidationFailure::of(QStringLiteral("preset"), QStringLiteral("invalidRange")));
    const AppDatabaseTables* t = &db_.tables();
    // The floors and apartments are named in the language the user sees as they ask.
    const bool english = CurrentLanguage::catalogue().isEnglish();
    return db_.transaction<QString>([=](DbSession& s) -> Result<QString> {
        const std::int64_t now = s.clock().nowMs();
        const QString id = newEntityId();
        s.insert(t->properties(), newProperty(id, now, ownerId, propertyTypeId, propertyName, nextFreePropertyCode(s)));
        const PropertyNodesTable& nodes = t->propertyNodes();
        const Slot<std::int64_t> rent(defaultRentMinor);
        // Counts through the whole building, while j starts again on each floor. With 3 units per
        // floor, the first apartment of floor 2 is named with number 4, but has code "F2-A1" and
        // sort order 1.
        int apartment = 1;
        for (int i = 1; i <= floors; ++i) {
            // Made before the insert so that the apartments below can name this floor as their
            // parent.
            const QString floorId = newEntityId();
            s.insert(nodes, PropertyNodesCompanion::insert(floorId, now, now, id, QStringLiteral("nt-floor"),
                                                           generatedFloorName(i, english), {.sortOrder = i}));
            // Every apartment names the same columns, so one prepared insert serves them all.
            for (int j = 1; j <= unitsPerFloor; ++j, ++apartment)
                s.insert(nodes, PropertyNodesCompanion::insert(
                                    newEntityId(), now, now, id, QStringLiteral("nt-apartment"),
                                    generatedApartmentName(apartment, english),
                                    {.parentId = floorId,
                                     .code = QStringLiteral("F%1-A%2").arg(i).arg(j),
                                     .isRentable = true,
                                     .defaultRentMinor = rent,
                                     .sortOrder = j}));
        }
        // The entry records the two counts instead of the nodes; floors times unitsPerFloor gives
        // the number of apartments.
        s.journal(id, kProperties, QStringLiteral("I"), JournalChanges{{QStringLiteral("floors"), floors},
                                                                       {QStringLiteral("unitsPerFloor"), unitsPerFloor}},
                  QStringLiteral("property_preset_created"));
        return id;
    });
}

// The edit is a whole record, not a patch: every column listed is set from e. A caller must pass
// the current value of each field it means to keep, because a field left at its default is written
// as such.
QFuture<VoidResult> PropertiesRepository::editProperty(const PropertyEdit& e) const {
    if (e.name.trimmed().isEmpty() || e.code.trimmed().isEmpty()) return ready<Unit>(requiredName());
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // Trimmed before the lookup, so " P1 " collides with a stored "P1" and cannot slip in as a
        // different code.
        const QString code = e.code.trimmed();
        const SqlRows taken = s.select(
            QStringLiteral("SELECT 1 FROM properties WHERE code = ?1 AND id <> ?2 AND deleted_at IS NULL LIMIT 1"),
            {code, e.id});
        // The lookup skips the property's own row, so saving with an unchanged code is no
        // conflict. A deleted property's code may be reused, as in nextFreePropertyCode.
        if (!taken.empty()) return ConflictFailure{QStringLiteral("propertyCodeTaken"), code};
        const std::int64_t changed =
            s.update(t->properties(),
                     PropertiesCompanion{.updatedAt = s.clock().nowMs(),
                                         .ownerId = e.ownerId,
                                         .propertyTypeId = e.propertyTypeId,
                                         .name = e.name.trimmed(),
                                         .code = code,
                                         .city = trimmedOrNull(e.city),
                                         .district = trimmedOrNull(e.district),
                                         .addressNote = trimmedOrNull(e.addressNote),
                                         .gpsLat = Slot<double>(e.gpsLat),
                                         .gpsLng = Slot<double>(e.gpsLng),
                                         .notes = trimmedOrNull(e.notes)},
                     QStringLiteral("id = ?1"), {e.id});
        if (changed == 0) return NotFoundFailure{kProperties, e.id};
        // Only the name and code are journalled, though the update also sets the owner, type,
        // address, position and notes.
        s.journal(e.id, kProperties, QStringLiteral("U"),
                  JournalChanges{{QStringLiteral("name"), e.name.trimmed()}, {QStringLiteral("code"), code}});
        return Unit{};
    });
}

// Only the status changes: the nodes keep their deleted_at, so the units of an archived property
// stay live and restoreProperty has nothing to bring back but the status.
QFuture<VoidResult> PropertiesRepository::archiveProperty(const QString& propertyId) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // Any live link to a live contract that holds its units now or later blocks.
        const SqlRows blocking = s.select(
            QStringLiteral("SELECT c.contract_no FROM contract_units cu "
                           "JOIN contracts c ON c.id = cu.contract_id "
                           "JOIN property_nodes n ON n.id = cu.node_id "
                           "WHERE n.property_id = ?1 AND cu.deleted_at IS NULL AND c.deleted_at IS NULL AND ") +
                holdsUnitsFromSql(QStringLiteral("c"), QStringLiteral("?2")) + QStringLiteral(" LIMIT 1"),
            {propertyId, formatIsoDate(s.clock().today())});
        // One blocking contract is enough to refuse, so the query stops at the first, and its
        // number goes into the failure to tell the user which one.
        if (!blocking.empty())
            return ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), std::get<QString>(blocking.at(0, 0))};
        return writeStatus(s, t->properties(), propertyId, QStringLiteral("archived"), QStringLiteral("property_archived"));
    });
}

// There is no check on contracts or on the current status; restoring an active property again
// still moves updated_at and adds an entry.
QFuture<VoidResult> PropertiesRepository::restoreProperty(const QString& propertyId) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // deleted_at stays: a deleted property is never brought back.
        return writeStatus(s, t->properties(), propertyId, QStringLiteral("active"), QStringLiteral("property_restored"));
    });
}

// Stricter than archiving: a contract link blocks even if it has ended or was itself deleted,
// because the first EXISTS tests no date and no deleted_at. Expenses count only while live,
// whether they are booked on the property or on one of its nodes.
QFuture<VoidResult> PropertiesRepository::deleteProperty(const QString& propertyId) const {
    const AppDatabaseTables* t = &db_.tables();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        // Any contract ever linked to any of its nodes, or a live expense on it, is history to keep.
        const SqlRows flags = s.select(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id "
                           "WHERE n.property_id = ?1), "
                           "EXISTS (SELECT 1 FROM expenses e WHERE e.deleted_at IS NULL AND (e.property_id = ?1 "
                           "OR e.node_id IN (SELECT id FROM property_nodes WHERE property_id = ?1)))"),
            {propertyId});
        // A select of two EXISTS gives exactly one row of 0 or 1 values, so the cells can be read
        // without testing for an empty result.
        if (std::get<std::int64_t>(flags.at(0, 0)) != 0 || std::get<std::int64_t>(flags.at(0, 1)) != 0)
            return ConflictFailure{QStringLiteral("propertyHasHistory"), std::nullopt};
        // Taken once, so the property and the nodes that go with it carry the same deletion time
        // and differ from nodes archived before.
        const std::int64_t now = s.clock().nowMs();
        const std::int64_t changed =
            s.update(t->properties(), PropertiesCompanion{.updatedAt = now, .deletedAt = now},
                     QStringLiteral("id = ?1"), {propertyId});
        // Checked before the nodes are touched, so an unknown id changes nothing.
        if (changed == 0) return NotFoundFailure{kProperties, propertyId};
        // Nodes archived earlier keep their own time.
        s.update(t->propertyNodes(), PropertyNodesCompanion{.updatedAt = now, .deletedAt = now},
                 QStringLiteral("property_id = ?1 AND deleted_at IS NULL"), {propertyId});
        s.journal(propertyId, kProperties, QStringLiteral("D"), std::nullopt, QStringLiteral("property_deleted"));
        return Unit{};
    });
}

PropertiesLive<std::vector<Property>> PropertiesRepository::watchAll() const {
    return db_.watch(select(db_.tables().properties()).where(QStringLiteral("deleted_at IS NULL")).orderBy(QStringLiteral("created_at DESC")));
}

PropertiesLive<std::optional<PropertyWithOwner>> PropertiesRepository::watchOne(const QString& propertyId) const {
    const AppDatabaseTables* t = &db_.tables();
    // Neither deleted_at is looked at: the page of a deleted property still shows it.
    const auto q = select(t->properties())
                       .join(t->owners(), QStringLiteral("owners.id = properties.owner_id"))
                       .where(QStringLiteral("properties.id = ?1"), {propertyId});
    // The tables to watch come from the query itself, so a change to either the property or its
    // owner runs it again. The lambda outlives this call, hence the copies of q and t.
    return db_.watch<std::optional<PropertyWithOwner>>(
        q.clauses().readTables(), [q, t](DbSession& s) -> Result<std::optional<PropertyWithOwner>> {
            const JoinedRows rows = s.getJoined(q);
            // An unknown id is an empty value, not a failure, so a page watching it can tell "not
            // there" from a failed read.
            if (rows.empty()) return std::optional<PropertyWithOwner>();
            // Both reads are dereferenced unchecked, which relies on the join giving no row
            // without an owner. A join that allowed a missing owner would need a test here.
            return std::optional<PropertyWithOwner>(
                PropertyWithOwner{*rows.read(0, t->properties()), *rows.read(0, t->owners())});
        });
}

}  // namespace dv

// Occupancy and the rows of the properties list. "Today" is bound when a query
// is set up and again when the date moves (the database's DateSource).
#include "features/properties/data/properties_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/formatting/calendar_date.h"
#include "core/time/date_source.h"
#include "features/contracts/data/tenancy_sql.h"

namespace dv {

QString PropertiesRepository::todayIso() const { return db_.dates().todayIso(); }

// The text is built once, on the first call, and keeps ?1 as the day, so one string serves any
// date. Units and occupancy are counted in grouped subqueries before they are joined; joining the
// raw rows would repeat a property once per unit. A property with no units finds no group in
// either subquery, and COALESCE turns the missing counts into 0 of 0.
const QString& PropertiesRepository::listRowsSql() {
    // Each unit counts once however many contracts or links cover it.
    static const QString sql = QStringLiteral(
        "SELECT p.*, o.name AS owner_name, pt.name_ar AS type_ar, pt.name_en AS type_en, "
        "COALESCE(u.units_total, 0) AS units_total, COALESCE(occ.occupied, 0) AS occupied "
        "FROM properties p "
        "JOIN owners o ON o.id = p.owner_id "
        "JOIN property_types pt ON pt.id = p.property_type_id "
        "LEFT JOIN (SELECT property_id, COUNT(*) AS units_total FROM property_nodes "
        "WHERE deleted_at IS NULL AND is_rentable = 1 GROUP BY property_id) u ON u.property_id = p.id "
        "LEFT JOIN (SELECT n.property_id, COUNT(DISTINCT cu.node_id) AS occupied FROM contract_units cu "
        "JOIN contracts c ON c.id = cu.contract_id JOIN property_nodes n ON n.id = cu.node_id "
        "WHERE cu.deleted_at IS NULL AND c.deleted_at IS NULL AND ") +
        holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?1")) + QStringLiteral(" AND n.deleted_at IS NULL "
        "GROUP BY n.property_id) occ ON occ.property_id = p.id "
        "WHERE p.deleted_at IS NULL");
    return sql;
}

// Two lambdas are nested here: the outer one receives a day and returns the inner one, which holds
// that day as fixed text and runs against a session. The property id is captured by value because
// the query outlives this call.
PropertiesLive<QSet<QString>> PropertiesRepository::watchOccupiedNodeIds(const QString& propertyId) const {
    // These names match the tables the statement joins. A table newly joined below belongs in this
    // set too.
    return db_.watchDated<QSet<QString>>(
        {QStringLiteral("contract_units"), QStringLiteral("contracts"), QStringLiteral("property_nodes")},
        [propertyId](QDate day) -> LiveQuery<QSet<QString>>::Query {
            return [propertyId, today = formatIsoDate(day)](DbSession& s) -> Result<QSet<QString>> {
                const SqlRows rows = s.select(
                    QStringLiteral("SELECT DISTINCT cu.node_id FROM contract_units cu "
                                   "JOIN contracts c ON c.id = cu.contract_id JOIN property_nodes n ON n.id = cu.node_id "
                                   "WHERE n.property_id = ?1 AND cu.deleted_at IS NULL AND c.deleted_at IS NULL AND ") +
                        holdsUnitsOnSql(QStringLiteral("c"), QStringLiteral("?2")),
                    {propertyId, today});
                QSet<QString> ids;
                // DISTINCT already removed repeated nodes, so the row count is the final size of
                // the set.
                ids.reserve(static_cast<qsizetype>(rows.size()));
                // std::get throws on a cell that holds no text. The inner join on the node id
                // rules out a null here.
                for (std::size_t i = 0; i < rows.size(); ++i) ids.insert(std::get<QString>(rows.at(i, 0)));
                return ids;
            };
        });
}

PropertiesLive<std::vector<PropertyListRow>> PropertiesRepository::watchListRows() const {
    using Rows = std::vector<PropertyListRow>;
    // The queries capture this pointer into the database's tables instead of the repository, so
    // the tables must outlive them.
    const PropertiesTable* properties = &db_.tables().properties();
    return db_.watchDated<Rows>(
        {QStringLiteral("properties"), QStringLiteral("owners"), QStringLiteral("property_types"),
         QStringLiteral("property_nodes"), QStringLiteral("contract_units"), QStringLiteral("contracts")},
        [properties](QDate day) -> LiveQuery<Rows>::Query {
            return [properties, today = formatIsoDate(day)](DbSession& s) -> Result<Rows> {
                const SqlRows rows = s.select(listRowsSql(), {today});
                // Positions are looked up by name once per result. The statement starts with p.*,
                // so the place of the later columns depends on how many columns properties has.
                const int owner = rows.indexOf(QStringLiteral("owner_name"));
                const int typeAr = rows.indexOf(QStringLiteral("type_ar"));
                const int typeEn = rows.indexOf(QStringLiteral("type_en"));
                const int units = rows.indexOf(QStringLiteral("units_total"));
                const int occupied = rows.indexOf(QStringLiteral("occupied"));
                std::vector<PropertyListRow> out;
                out.reserve(rows.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    // The English type name may be null, and std::get would throw on that, so it
                    // is tested first and becomes nullopt. The two counts need no such test
                    // because COALESCE makes them integers.
                    const SqlValue& en = rows.at(i, typeEn);
                    out.push_back(PropertyListRow{properties->map(rows.row(i)), std::get<QString>(rows.at(i, owner)),
                                                  std::get<QString>(rows.at(i, typeAr)),
                                                  isNull(en) ? std::nullopt : std::optional<QString>(std::get<QString>(en)),
                                                  std::get<std::int64_t>(rows.at(i, units)),
                                                  std::get<std::int64_t>(rows.at(i, occupied))});
                }
                return out;
            };
        });
}

}  // namespace dv

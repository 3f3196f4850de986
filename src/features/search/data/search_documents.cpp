#include "features/search/data/search_documents.h"

#include "core/db/db_session.h"
#include "core/formatting/number_text.h"
#include "core/formatting/phone_number.h"
#include "core/formatting/search_text.h"

#include <optional>

namespace dv {

namespace {

struct Document {
    QString title;
    QString body;
};

QString textAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// Non-empty values of columns [from, to) of the first row, joined with spaces.
QString joined(const SqlRows& rows, std::size_t from, std::size_t to) {
    QStringList parts;
    for (std::size_t c = from; c < to; ++c)
        if (const QString v = textAt(rows, 0, c); !v.isEmpty()) parts << v;
    return parts.join(QLatin1Char(' '));
}

std::optional<Document> simpleDocument(DbSession& s, const QString& sql, const QString& id, std::size_t columns) {
    const SqlRows rows = s.select(sql, {id});
    if (rows.empty()) return std::nullopt;
    return Document{textAt(rows, 0, 0), joined(rows, 1, columns)};
}

QString tenantPhones(DbSession& s, const QString& id) {
    const SqlRows rows = s.select(QStringLiteral("SELECT number_display, number_e164 FROM tenant_phones"
                                                 " WHERE tenant_id = ?1 AND deleted_at IS NULL ORDER BY created_at, id"),
                                  {id});
    QStringList parts;
    for (std::size_t r = 0; r < rows.size(); ++r) parts << textAt(rows, r, 0) << phoneDigits(textAt(rows, r, 1));
    return parts.join(QLatin1Char(' '));
}

std::optional<Document> documentOf(DbSession& s, const QString& table, const QString& id) {
    if (table == QLatin1String("tenants")) {
        auto doc = simpleDocument(s, QStringLiteral("SELECT full_name_ar, full_name_en, national_id, passport_no, email,"
                                                    " notes FROM tenants WHERE id = ?1 AND deleted_at IS NULL"),
                                  id, 6);
        if (doc) {
            const QString phones = tenantPhones(s, id);
            doc->body = doc->body.isEmpty() ? phones : phones.isEmpty() ? doc->body : doc->body + QLatin1Char(' ') + phones;
        }
        return doc;
    }
    if (table == QLatin1String("properties"))
        return simpleDocument(s, QStringLiteral("SELECT name, code, city, district, address_note, notes FROM properties"
                                                " WHERE id = ?1 AND deleted_at IS NULL"),
                              id, 6);
    if (table == QLatin1String("property_nodes")) {
        const SqlRows rows = s.select(QStringLiteral("SELECT p.name, n.name, n.code FROM property_nodes n"
                                                     " JOIN properties p ON p.id = n.property_id"
                                                     " WHERE n.id = ?1 AND n.deleted_at IS NULL AND n.is_rentable = 1"),
                                      {id});
        if (rows.empty()) return std::nullopt;
        return Document{textAt(rows, 0, 0) + QStringLiteral(" — ") + textAt(rows, 0, 1), textAt(rows, 0, 2)};
    }
    if (table == QLatin1String("contracts"))
        return simpleDocument(
            s, QStringLiteral("SELECT contract_no, ejar_no, notes FROM contracts WHERE id = ?1 AND deleted_at IS NULL"), id, 3);
    if (table == QLatin1String("payments"))
        return simpleDocument(
            s, QStringLiteral("SELECT receipt_no, reference FROM payments WHERE id = ?1 AND deleted_at IS NULL"), id, 2);
    if (table == QLatin1String("expenses"))
        return simpleDocument(
            s, QStringLiteral("SELECT description, payee FROM expenses WHERE id = ?1 AND deleted_at IS NULL"), id, 2);
    if (table == QLatin1String("maintenance_tickets"))
        return simpleDocument(s, QStringLiteral("SELECT title, description, contractor_name FROM maintenance_tickets"
                                                " WHERE id = ?1 AND deleted_at IS NULL"),
                              id, 3);
    return std::nullopt;
}

// The record's searchable extra-field values; numbers as their shortest text.
QString searchableFieldText(DbSession& s, const QString& table, const QString& id) {
    const SqlRows rows = s.select(
        QStringLiteral("SELECT v.value_text, v.value_number FROM custom_field_values v"
                       " JOIN custom_field_defs d ON d.id = v.field_def_id"
                       " WHERE v.entity_id = ?1 AND d.entity_table = ?2 AND d.is_searchable = 1"
                       " AND d.deleted_at IS NULL AND v.deleted_at IS NULL ORDER BY d.sort_order, d.created_at, d.id"),
        {id, table});
    QStringList parts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SqlValue& text = rows.at(r, 0);
        const SqlValue& number = rows.at(r, 1);
        QString value;
        if (std::holds_alternative<QString>(text)) value = std::get<QString>(text);
        else if (std::holds_alternative<double>(number)) value = numberText(std::get<double>(number));
        else if (std::holds_alternative<std::int64_t>(number)) value = numberText(double(std::get<std::int64_t>(number)));
        if (!value.isEmpty()) parts << value;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

const QStringList& searchTables() {
    static const QStringList tables{QStringLiteral("tenants"),  QStringLiteral("properties"),
                                    QStringLiteral("property_nodes"), QStringLiteral("contracts"),
                                    QStringLiteral("payments"), QStringLiteral("expenses"),
                                    QStringLiteral("maintenance_tickets")};
    return tables;
}

void reindexSearchEntity(DbSession& s, const QString& table, const QString& id) {
    s.execute(QStringLiteral("DELETE FROM search_index WHERE entity_table = ?1 AND entity_id = ?2"), {table, id});
    std::optional<Document> doc = documentOf(s, table, id);
    if (!doc) return;
    if (const QString extra = searchableFieldText(s, table, id); !extra.isEmpty())
        doc->body = doc->body + QLatin1Char(' ') + extra;
    s.execute(QStringLiteral("INSERT INTO search_index (entity_table, entity_id, title, body) VALUES (?1, ?2, ?3, ?4)"),
              {table, id, normalizeForSearch(doc->title), normalizeForSearch(doc->body)});
}

}  // namespace dv

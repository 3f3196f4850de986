/*
 * Reads records from the database and turns them into the texts the search index matches and
 * shows. searchDocuments() looks up the table's statement, reads all requested rows at once, adds
 * phones and extra fields fetched in bulk by id, and normalises the result. liveSearchIds() walks
 * a table in pages of ids, which can be passed on to searchDocuments(). The ids travel as one JSON
 * array, so the number of statements doesn't grow with them.
 */
#include "features/search/data/search_documents.h"

#include "core/db/db_session.h"
#include "core/formatting/number_text.h"
#include "core/formatting/phone_number.h"
#include "core/formatting/search_text.h"
#include "features/search/domain/search_stems.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dv {

namespace {

// NULL and numbers come back as an empty string, which append() then leaves out.
QString textAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// The live rows of a table that have a document: the id, then the title's
// columns (two for a unit: its property's name and its own), then the body's.
struct Source {
    // Columns are read by position: the id must come first, then the title's columns, then the
    // body's. The single parameter ?1 is the JSON array of ids.
    const char* select;
    int titleColumns;
};

// Returns null for a table without documents. The pointer stays valid because the static map is
// never changed after it is built.
const Source* sourceOf(const QString& table) {
    static const QHash<QString, Source> sources{
        {QStringLiteral("tenants"),
         {"SELECT id, full_name_ar, full_name_en, national_id, passport_no, email, notes FROM tenants"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
        {QStringLiteral("properties"),
         {"SELECT id, name, code, city, district, address_note, notes FROM properties"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
        {QStringLiteral("property_nodes"),
         {"SELECT n.id, p.name, n.name, n.code FROM property_nodes n JOIN properties p ON p.id = n.property_id"
          " WHERE n.deleted_at IS NULL AND n.is_rentable = 1 AND n.id IN (SELECT value FROM json_each(?1))",
          2}},
        {QStringLiteral("contracts"),
         {"SELECT id, contract_no, ejar_no, notes FROM contracts"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
        {QStringLiteral("payments"),
         {"SELECT id, receipt_no, reference FROM payments"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
        {QStringLiteral("expenses"),
         {"SELECT id, description, payee FROM expenses"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
        {QStringLiteral("maintenance_tickets"),
         {"SELECT id, title, description, contractor_name FROM maintenance_tickets"
          " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
          1}},
    };
    auto it = sources.constFind(table);
    return it == sources.constEnd() ? nullptr : &*it;
}

// Texts joined with single spaces, empty ones left out.
void append(QString& to, const QString& text) {
    if (text.isEmpty()) return;
    if (!to.isEmpty()) to += QLatin1Char(' ');
    to += text;
}

// Each tenant's phones: matched in their written form and as local digits,
// shown once, as written.
struct Phones {
    QString matched;
    QString shown;
};

// The fixed order, down to the id for equal times, keeps a tenant's text the same from one read to
// the next while the phones are unchanged.
QHash<QString, Phones> tenantPhones(DbSession& s, const QString& idsJson) {
    const SqlRows rows = s.select(QStringLiteral("SELECT tenant_id, number_display, number_e164 FROM tenant_phones"
                                                 " WHERE deleted_at IS NULL AND tenant_id IN (SELECT value FROM json_each(?1))"
                                                 " ORDER BY tenant_id, created_at, id"),
                                  {idsJson});
    QHash<QString, Phones> phones;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Phones& p = phones[textAt(rows, r, 0)];
        const QString display = textAt(rows, r, 1);
        const QString e164 = textAt(rows, r, 2);
        // Joined as they always were: an empty written form still takes its place.
        p.matched += (p.matched.isEmpty() ? QString() : QStringLiteral(" ")) + display + QLatin1Char(' ') + phoneDigits(e164);
        // A phone without a written form is shown by its e164 value, so it doesn't vanish from the
        // hit.
        append(p.shown, display.isEmpty() ? e164 : display);
    }
    return phones;
}

// The records' searchable extra-field values, in field order; numbers as their shortest text.
QHash<QString, QString> searchableFieldTexts(DbSession& s, const QString& table, const QString& idsJson) {
    // From the table's few searchable fields to each record's value by the values' own key.
    const SqlRows rows = s.select(
        QStringLiteral("SELECT v.entity_id, v.value_text, v.value_number FROM custom_field_defs d"
                       " CROSS JOIN json_each(?1) j CROSS JOIN custom_field_values v"
                       " ON v.field_def_id = d.id AND v.entity_id = j.value"
                       " WHERE d.entity_table = ?2 AND d.is_searchable = 1 AND d.deleted_at IS NULL AND v.deleted_at IS NULL"
                       " ORDER BY v.entity_id, d.sort_order, d.created_at, d.id"),
        {idsJson, table});
    QHash<QString, QString> texts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SqlValue& text = rows.at(r, 1);
        const SqlValue& number = rows.at(r, 2);
        QString value;
        // Text wins over a number when both are set. With neither, value stays empty and adds
        // nothing.
        if (std::holds_alternative<QString>(text)) value = std::get<QString>(text);
        else if (std::holds_alternative<double>(number)) value = numberText(std::get<double>(number));
        else if (std::holds_alternative<std::int64_t>(number)) value = numberText(double(std::get<std::int64_t>(number)));
        // The map entry is made even when the value is empty, so a record can be present here with
        // an empty text; searchDocuments() checks for that.
        append(texts[textAt(rows, r, 0)], value);
    }
    return texts;
}

}  // namespace

// liveSearchIds() also uses this list to decide which table names it accepts. Each name needs its
// statement in sourceOf(), or its records get no documents.
const QStringList& searchTables() {
    static const QStringList tables{QStringLiteral("tenants"),  QStringLiteral("properties"),
                                    QStringLiteral("property_nodes"), QStringLiteral("contracts"),
                                    QStringLiteral("payments"), QStringLiteral("expenses"),
                                    QStringLiteral("maintenance_tickets")};
    return tables;
}

QString searchIdsJson(const QStringList& ids) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

// Ids without a document are simply missing from the result, which is how a caller can tell them
// apart. An id given twice still yields one document, as the statement only tests for membership.
QHash<QString, SearchDocument> searchDocuments(DbSession& s, const QString& table, const QStringList& ids) {
    QHash<QString, SearchDocument> docs;
    const Source* source = sourceOf(table);
    if (!source || ids.isEmpty()) return docs;
    const QString idsJson = searchIdsJson(ids);
    const SqlRows rows = s.select(QString::fromLatin1(source->select), {idsJson});
    // With no live row left, the phone and field statements are not run.
    if (rows.empty()) return docs;
    const QHash<QString, Phones> phones =
        table == QLatin1String("tenants") ? tenantPhones(s, idsJson) : QHash<QString, Phones>();
    const QHash<QString, QString> fields = searchableFieldTexts(s, table, idsJson);
    const std::size_t columns = std::size_t(rows.columnCount());
    docs.reserve(qsizetype(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QString id = textAt(rows, r, 0);
        QString title = textAt(rows, r, 1);
        // A unit is titled by its property and its own name, as in "Palm — 12".
        if (source->titleColumns == 2) title += QStringLiteral(" — ") + textAt(rows, r, 2);
        QString body;
        // The body starts after the id and the title's columns. A unit has four columns and two
        // for its title, so only column 3, its code, is read; a tenant has seven and one, so
        // columns 2 to 6.
        for (std::size_t c = 1 + std::size_t(source->titleColumns); c < columns; ++c) append(body, textAt(rows, r, c));
        // Copied before the phones are added, because from here the two texts differ: the body
        // takes the written form plus digits, the shown one a single form of each phone.
        QString shownBody = body;
        if (auto p = phones.constFind(id); p != phones.constEnd()) {
            append(body, p->matched);
            append(shownBody, p->shown);
        }
        if (auto f = fields.constFind(id); f != fields.constEnd() && !f->isEmpty()) {
            body += QLatin1Char(' ') + *f;
            append(shownBody, *f);
        }
        // Matching uses the normalised texts, while the shown ones keep the record's own spelling.
        SearchDocument doc{normalizeForSearch(title), normalizeForSearch(body), QString(), title, shownBody};
        // Runs after the document is made because the stems come from its normalised title and
        // body, not from the raw texts.
        doc.stems = articleStems(doc.title + QLatin1Char(' ') + doc.body);
        docs.insert(id, std::move(doc));
    }
    return docs;
}

// Pages by rowid: pass lastRowid back as afterRowid until no ids come. With live rows 3, 7 and 9
// and a limit of 2, starting after 0 gives rows 3 and 7, after 7 gives row 9, and after 9 gives
// none. Units that aren't rentable are listed too; searchDocuments() then returns no document for
// them.
QStringList liveSearchIds(DbSession& s, const QString& table, std::int64_t afterRowid, int limit, std::int64_t& lastRowid) {
    // A table name can't be a bound parameter and goes into the statement's text, so only the
    // listed names get that far. Others give no ids and leave lastRowid as it was.
    if (!searchTables().contains(table)) return {};
    const SqlRows rows = s.select(
        QStringLiteral("SELECT id, rowid FROM %1 WHERE deleted_at IS NULL AND rowid > ?1 ORDER BY rowid LIMIT ?2").arg(table),
        {afterRowid, std::int64_t(limit)});
    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ids << textAt(rows, r, 0);
        const SqlValue& v = rows.at(r, 1);
        // Rows arrive in ascending order, so the last assignment holds the highest rowid; an empty
        // page leaves the caller's value unchanged.
        if (std::holds_alternative<std::int64_t>(v)) lastRowid = std::get<std::int64_t>(v);
    }
    return ids;
}

}  // namespace dv

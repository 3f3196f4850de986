#include "tables_fixture.h"


#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The frozen snapshot of the schema (kept as data for the migrations) must
// describe what the descriptors create.

using namespace dv;
using dv::test::RawSqlite;
using dv::test::TablesTest;

namespace {
QJsonObject snapshots() {
    QFile f(dv::test::sourceFile(QStringLiteral("src/core/db/schema/schema_snapshots.json")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// CREATE TABLE of a snapshot shape: columns with their constraint texts as
// written, then the table constraints.
QString shapeCreateSql(const QString& table, const QJsonObject& shape) {
    QStringList parts;
    for (const auto& c : shape[QStringLiteral("columns")].toArray()) {
        const QJsonArray col = c.toArray();
        parts << quoteIdent(col[0].toString()) + QLatin1Char(' ') + col[1].toString() + QLatin1Char(' ') +
                     col[2].toString();
    }
    for (const auto& k : shape[QStringLiteral("constraints")].toArray()) parts << k.toString();
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(quoteIdent(table), parts.join(QStringLiteral(", ")));
}

QStringList versionEntities(const QJsonObject& all, const QString& version) {
    const QJsonObject v = all[QStringLiteral("versions")].toObject()[version].toObject();
    const QJsonObject shapes = all[QStringLiteral("shapes")].toObject();
    QStringList out;
    for (const auto& entry : v[QStringLiteral("tables")].toArray()) {
        const QJsonArray pair = entry.toArray();
        out << shapeCreateSql(pair[0].toString(), shapes[pair[1].toString()].toObject());
    }
    for (const auto& index : v[QStringLiteral("indexes")].toArray()) out << index.toString();
    return out;
}

QString rowsText(const SqlRows& rows) {
    QStringList lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const SqlValue& v = rows.at(r, c);
            cells << (isNull(v) ? QStringLiteral("NULL")
                      : std::holds_alternative<QString>(v) ? std::get<QString>(v)
                                                           : QString::number(std::get<std::int64_t>(v)));
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// What the engine reports of a table: columns, references and indexes with their columns.
QString describeTable(RawSqlite& db, const QString& table) {
    const QString q = quoteIdent(table);
    QString out = rowsText(db.query(QStringLiteral("PRAGMA table_info(%1)").arg(q))) + QStringLiteral("\n--\n") +
                  rowsText(db.query(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(q))) + QStringLiteral("\n--\n");
    const SqlRows indexes = db.query(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"),
                                     {table});
    out += rowsText(indexes);
    for (std::size_t i = 0; i < indexes.size(); ++i)
        out += QStringLiteral("\n") +
               rowsText(db.query(QStringLiteral("SELECT seqno, name FROM pragma_index_info(?)"), {indexes.at(i, 0)}));
    return out;
}
}  // namespace

TEST_F(TablesTest, NewSchemaAgreesWithTheVersion10Snapshot) {
    const QJsonObject all = snapshots();
    ASSERT_FALSE(all.isEmpty()) << "snapshot data missing";
    RawSqlite frozen;
    for (const QString& statement : versionEntities(all, QStringLiteral("10"))) frozen.exec(statement);

    const QJsonArray v10 = all[QStringLiteral("versions")].toObject()[QStringLiteral("10")].toObject()[QStringLiteral("tables")].toArray();
    const auto current = tables.allTables();
    ASSERT_EQ(static_cast<std::size_t>(v10.size()), current.size());
    const QJsonObject shapes = all[QStringLiteral("shapes")].toObject();
    for (int i = 0; i < v10.size(); ++i) {
        const QString name = v10[i].toArray()[0].toString();
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(current[i]->actualTableName(), name) << "creation order";
        EXPECT_EQ(describeTable(db, name), describeTable(frozen, name));

        // CHECKs do not show in the pragmas: the snapshot checks exactly the boolean columns.
        const QJsonArray cols = shapes[v10[i].toArray()[1].toString()].toObject()[QStringLiteral("columns")].toArray();
        ASSERT_EQ(static_cast<std::size_t>(cols.size()), current[i]->columns().size());
        for (int c = 0; c < cols.size(); ++c)
            EXPECT_EQ(cols[c].toArray()[2].toString().contains(QStringLiteral("CHECK (")),
                      current[i]->columns()[c].type == ColumnType::Boolean)
                << current[i]->columns()[c].name.toStdString();
    }
    const QString indexSql = QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    EXPECT_EQ(rowsText(db.query(indexSql)), rowsText(frozen.query(indexSql)));
}

TEST(SchemaSnapshots, EveryVersionCreatesInItsOwnOrderWithTheExpectedTableCount) {
    const QJsonObject all = snapshots();
    const std::vector<std::pair<QString, int>> expected{{"2", 18}, {"3", 18}, {"4", 24}, {"5", 27}, {"6", 27},
                                                        {"7", 30}, {"8", 30}, {"9", 30}, {"10", 33}};
    for (const auto& [version, entities] : expected) {
        SCOPED_TRACE(version.toStdString());
        const QStringList statements = versionEntities(all, version);
        EXPECT_EQ(statements.size(), entities);
        RawSqlite db;
        for (const QString& s : statements) EXPECT_NO_THROW(db.exec(s)) << s.toStdString();
        // Creating in order means no reference points forward.
        EXPECT_EQ(db.query(QStringLiteral("PRAGMA foreign_key_check")).size(), 0u);
    }
}

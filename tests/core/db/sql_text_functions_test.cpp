// The text functions the lists filter and order with in SQL must give what
// the C++ list filters give.
#include "core/db/sqlite_connection.h"
#include "core/formatting/digits.h"
#include "core/formatting/phone_number.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dv;

namespace {

// dir is declared before db, so the connection is destroyed first and the directory is removed
// after the file has been closed.
class SqlTextFunctionsTest : public ::testing::Test {
protected:
    QString text(const QString& sql, const std::vector<SqlValue>& binds = {}) {
        // Reads the first column of the first row. "<null>" keeps an SQL NULL apart from an empty
        // text.
        return textOrNone(db->query(sql, binds).at(0, 0)).value_or(QStringLiteral("<null>"));
    }

    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> db = SqliteConnection::open(dir.filePath(QStringLiteral("t.db")), {});
};

TEST_F(SqlTextFunctionsTest, FoldAsTheListsDo) {
    // The null QString compares equal to "", so the functions must return empty text for it; an
    // SQL NULL would arrive as "<null>" and fail.
    for (const QString& s : {QStringLiteral("ÉLODIE Sarah"), QStringLiteral("İSTANBUL"), QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("سارة"),
                             QStringLiteral("055 ١٢٣ ۴۵۶"), QString(),
                             // ASCII, Arabic and the dash are folded byte by byte; others go through QString.
                             QStringLiteral("C-2025-٠٠٠١ ABC"), QStringLiteral("برج النخيل — وحدة ۲"), QStringLiteral("abc 05"),
                             QStringLiteral("Ab—٩۹"), QStringLiteral("سارة Éa"), QStringLiteral("𝐀 A"),
                             QStringLiteral("RCP-2025-000017"), QStringLiteral("already lower"), QStringLiteral("٩ C-٠٧ ۹")}) {
        // The expected value is computed by the C++ function itself, so a change in one of the two
        // implementations shows up as a difference.
        EXPECT_EQ(text(QStringLiteral("SELECT dv_lower(?1)"), {s}), s.toLower()) << s.toStdString();
        EXPECT_EQ(text(QStringLiteral("SELECT dv_fold_digits(?1)"), {s}), foldDigits(s)) << s.toStdString();
        EXPECT_EQ(text(QStringLiteral("SELECT dv_phone_digits(?1)"), {s}), phoneDigits(s)) << s.toStdString();
    }
    // A number is treated as its text, while NULL stays NULL and does not become "".
    EXPECT_EQ(text(QStringLiteral("SELECT dv_lower(12)")), QStringLiteral("12"));
    EXPECT_EQ(text(QStringLiteral("SELECT dv_lower(NULL)")), QStringLiteral("<null>"));
    EXPECT_EQ(text(QStringLiteral("SELECT dv_fold_digits(NULL)")), QStringLiteral("<null>"));
    // The Arabic digits become 123 and the separators go, which gives 966551234567; the country
    // code 966 is then replaced by 0.
    EXPECT_EQ(text(QStringLiteral("SELECT dv_phone_digits('+966 55 ١٢٣ 4567')")), QStringLiteral("0551234567"));
    EXPECT_EQ(text(QStringLiteral("SELECT dv_phone_digits(NULL)")), QStringLiteral("<null>"));
}

// U+1D400 is the pair D835 DC00 in UTF-16. D835 is below E000, so it sorts before U+E000, although
// 1D400 is the larger code point.
TEST_F(SqlTextFunctionsTest, TheCollationOrdersByUtf16CodeUnits) {
    // Above U+FFFF a letter sorts before U+E000..U+FFFF by code units, after
    // them by code points (BINARY); prefixes, equal texts and mixed scripts too.
    const QStringList texts{QStringLiteral("\U0001D400 wide"), QStringLiteral("\uFF5A full"), QStringLiteral("\uE000"),
                            QStringLiteral("\U0001D401"),      QStringLiteral("\U0001F600"), QStringLiteral("سارة"),
                            QStringLiteral("سار"),             QStringLiteral("Sarah"),      QStringLiteral("sarah"),
                            QStringLiteral(""),                QStringLiteral("ÿ"),          QStringLiteral("\u00FF\u00FF"),
                            QStringLiteral("a\U0001D400"),     QStringLiteral("a\uFFFD"),    QStringLiteral("a")};
    db->execute(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT)"));
    // n records the position in the list and breaks ties in the query below.
    for (int i = 0; i < texts.size(); ++i) db->execute(QStringLiteral("INSERT INTO t VALUES (?1, ?2)"), {std::int64_t(i), texts[i]});
    QStringList expected = texts;
    // QString::compare goes by code units. The stable sort leaves equal texts in list order, just
    // as the second sort key n does in SQL.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    const SqlRows rows = db->query(QStringLiteral("SELECT s FROM t ORDER BY s COLLATE dv_utf16, n"));
    QStringList got;
    for (std::size_t i = 0; i < rows.size(); ++i) got << textOrNone(rows.at(i, 0)).value_or(QString());
    EXPECT_EQ(got, expected);
    // An explicit COLLATE on one operand applies to the whole comparison, so this calls the
    // collation for equality too.
    EXPECT_EQ(db->query(QStringLiteral("SELECT 'a' = 'a' COLLATE dv_utf16")).at(0, 0), SqlValue(std::int64_t(1)));
}

}  // namespace

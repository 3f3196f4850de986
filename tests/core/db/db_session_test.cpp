/*
 * Exercises the work a job does through its DbSession: handing out sequence numbers, writing the
 * change journal, reusing kept statements and nesting transactions. Jobs are sent to the database
 * and awaited, and a later job then reads the tables back to see what was committed. A job ends
 * its transaction badly either by returning a failure or by throwing, and both must undo what it
 * wrote, numbers and journal rows included. Several tests depend on the order of their jobs, since
 * rows and counters carry over from one to the next.
 */
#include "db_fixture.h"

namespace dv::test {
namespace {

class SessionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        open();
    }
    // The arguments are captured by value, so the job holds its own copies. Without prefix and
    // padding the stored row decides the form, or, for a key not seen before, an empty prefix and
    // a padding of 4.
    QString number(const QString& key, std::optional<QString> prefix = {}, std::optional<int> padding = {}) {
        return value<QString>([=](DbSession& s) { return s.nextNumber(key, prefix, padding); });
    }
    // Gives the first column of the first row. With no row it gives a default SqlValue, so a
    // missing row shows up as a failed comparison instead of an access outside the result.
    SqlValue cell(const QString& sql, std::vector<SqlValue> binds = {}) {
        return value<SqlValue>([=](DbSession& s) {
            const SqlRows rows = s.select(sql, binds);
            return rows.empty() ? SqlValue() : rows.at(0, 0);
        });
    }
};

TEST_F(SessionTest, NextNumberCountsPastItsPaddingAndKeepsTheStoredForm) {
    exec([](DbSession& s) {
        s.execute(QStringLiteral("INSERT INTO number_sequences (seq_key, prefix, padding) VALUES ('property', 'P-', 4)"));
    });
    EXPECT_EQ(number(QStringLiteral("property")), QStringLiteral("P-0001"));
    // next_value holds the number to hand out next, not the last one used: after P-0001 it is 2.
    EXPECT_EQ(cell(QStringLiteral("SELECT next_value FROM number_sequences WHERE seq_key = 'property'")), SqlValue(std::int64_t{2}));
    // The row exists, so its own prefix and padding win over the ones passed; otherwise this would
    // be X-000000002.
    EXPECT_EQ(number(QStringLiteral("property"), QStringLiteral("X-"), 9), QStringLiteral("P-0002"));

    // Padding is a least width, not a limit: 10000 has five digits against a padding of 4 and is
    // written in full.
    exec([](DbSession& s) { s.execute(QStringLiteral("UPDATE number_sequences SET next_value = 10000 WHERE seq_key = 'property'")); });
    EXPECT_EQ(number(QStringLiteral("property")), QStringLiteral("P-10000"));

    EXPECT_EQ(number(QStringLiteral("bare")), QStringLiteral("0001"));
    // In SQL, joining NULL to text gives NULL, so "/4" also shows that the prefix was stored as
    // empty text and not as NULL.
    EXPECT_EQ(cell(QStringLiteral("SELECT prefix || '/' || padding FROM number_sequences WHERE seq_key = 'bare'")),
              SqlValue(QStringLiteral("/4")));
    // A key without a row takes the passed form and stores it, which is why the later call for
    // this key can leave both out and still get the prefix.
    EXPECT_EQ(number(QStringLiteral("receipt-2026"), QStringLiteral("RCP-2026-"), 6), QStringLiteral("RCP-2026-000001"));
    exec([](DbSession& s) { s.execute(QStringLiteral("UPDATE number_sequences SET next_value = 1000000 WHERE seq_key = 'receipt-2026'")); });
    EXPECT_EQ(number(QStringLiteral("receipt-2026")), QStringLiteral("RCP-2026-1000000"));
}

// A kept statement learns its labels again when a schema change makes the
// engine prepare it anew; a table read by position follows the new places.
TEST_F(SessionTest, KeptStatementReadsNewLabelsAfterASchemaChange) {
    // The same text is used before and after the change, so the second select can meet the
    // statement kept from the first.
    const QString all = QStringLiteral("SELECT * FROM notes");
    exec([&](DbSession& s) {
        NotesTable notes(nullptr);
        s.insert(notes, NotesCompanion::insert(QStringLiteral("n1"), QStringLiteral("first"), 5));
        EXPECT_EQ(s.select(all).labels().size(), 5);
    });
    exec([&](DbSession& s) {
        s.executeOnce(QStringLiteral("ALTER TABLE notes RENAME TO old_notes"));
        s.executeOnce(QStringLiteral("CREATE TABLE notes (extra TEXT, created_at INTEGER NOT NULL, pinned INTEGER NOT NULL, "
                                     "body TEXT, title TEXT NOT NULL, id TEXT NOT NULL PRIMARY KEY)"));
        // The columns are named in the new table's order, with 'x' for extra. A SELECT * here
        // would put values in the wrong places.
        s.execute(QStringLiteral("INSERT INTO notes SELECT 'x', created_at, pinned, body, title, id FROM old_notes"));
        const SqlRows rows = s.select(all);
        EXPECT_EQ(rows.labels(), QStringList({"extra", "created_at", "pinned", "body", "title", "id"}));
        // The id moved from the first place to the last and the title to the one before it.
        // Mapping by the old places would read extra as the id.
        const Note read = NotesTable(nullptr).map(rows.row(0));
        EXPECT_EQ(read, (Note{QStringLiteral("n1"), QStringLiteral("first"), std::nullopt, false, 5}));
    });
}

TEST_F(SessionTest, RolledBackTransactionHandsOutTheSameNumberAgain) {
    // A business failure and a thrown engine error both undo the number.
    auto failing = await(db->transaction<QString>([](DbSession& s) -> Result<QString> {
        s.nextNumber(QStringLiteral("property"), QStringLiteral("P-"));
        return ConflictFailure{QStringLiteral("taken"), {}};
    }));
    EXPECT_TRUE(failing.isErr());
    auto throwing = await(db->transaction<QString>([](DbSession& s) -> Result<QString> {
        s.nextNumber(QStringLiteral("property"), QStringLiteral("P-"));
        s.execute(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        return QString();
    }));
    EXPECT_TRUE(throwing.isErr());

    auto kept = await(db->transaction<QString>([](DbSession& s) -> Result<QString> {
        return s.nextNumber(QStringLiteral("property"), QStringLiteral("P-"));
    }));
    // Two numbers were taken and undone before this, so a counter kept outside the transaction
    // would give P-0003 here.
    EXPECT_EQ(kept.value(), QStringLiteral("P-0001"));
    EXPECT_EQ(number(QStringLiteral("property")), QStringLiteral("P-0002"));
}

TEST_F(SessionTest, JournalStoresCompactJsonInTheCallersOrder) {
    const auto seqs = value<std::vector<std::int64_t>>([](DbSession& s) {
        // A braced list evaluates its elements from left to right, so the entries are written in
        // this order and their seq values can be compared below.
        return std::vector<std::int64_t>{
            s.journal(QStringLiteral("p1"), QStringLiteral("payments"), QStringLiteral("I"),
                      JournalChanges{{QStringLiteral("receiptNo"), "RCP-2026-000001"},
                                     {QStringLiteral("allocated"), 150000},
                                     {QStringLiteral("credit"), 0}},
                      QStringLiteral("payment_recorded")),
            s.journal(QStringLiteral("o1"), QStringLiteral("owners"), QStringLiteral("U")),
            s.journal(QStringLiteral("t1"), QStringLiteral("tenants"), QStringLiteral("U"),
                      JournalChanges{{QStringLiteral("note"), "قال \"نعم\"\n"}, {QStringLiteral("ok"), true},
                                     {QStringLiteral("gone"), nullptr}})};
    });
    ASSERT_EQ(seqs.size(), 3u);
    EXPECT_LT(seqs[0], seqs[1]);
    EXPECT_LT(seqs[1], seqs[2]);

    const SqlRows rows = value<SqlRows>([](DbSession& s) {
        return s.select(QStringLiteral("SELECT entity_table, entity_id, op, changed_at, actor_user_id, changes, summary_key "
                                       "FROM change_log ORDER BY seq"));
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(0, 5), SqlValue(QStringLiteral("{\"receiptNo\":\"RCP-2026-000001\",\"allocated\":150000,\"credit\":0}")));
    EXPECT_EQ(rows.at(0, 6), SqlValue(QStringLiteral("payment_recorded")));
    EXPECT_EQ(rows.at(0, 3), SqlValue(clock->nowMs()));
    EXPECT_TRUE(isNull(rows.at(0, 4)));
    // An entry without changes stores NULL, not an empty object, and one without a summary key
    // stores NULL there too.
    EXPECT_TRUE(isNull(rows.at(1, 5)));
    EXPECT_TRUE(isNull(rows.at(1, 6)));
    // Arabic text is stored as it is, while quotes and the line break are escaped. A null value
    // keeps its key, so it differs from a field that was not mentioned.
    EXPECT_EQ(rows.at(2, 5), SqlValue(QStringLiteral("{\"note\":\"قال \\\"نعم\\\"\\n\",\"ok\":true,\"gone\":null}")));
}

TEST_F(SessionTest, RolledBackJournalEntryLeavesNoRowAndSeqIsNeverReused) {
    exec([](DbSession& s) { s.journal(QStringLiteral("a"), QStringLiteral("owners"), QStringLiteral("I")); });
    auto r = await(db->transaction<Unit>([](DbSession& s) -> Result<Unit> {
        s.journal(QStringLiteral("b"), QStringLiteral("owners"), QStringLiteral("I"));
        throw DbException(QStringLiteral("later step failed"));
    }));
    EXPECT_TRUE(r.isErr());
    EXPECT_EQ(cell(QStringLiteral("SELECT count(*) FROM change_log")), SqlValue(std::int64_t{1}));
    // Emptying the table is the hard case: a plain SQLite rowid starts again at 1 when no rows are
    // left, so a value above 1 shows that used numbers are remembered.
    exec([](DbSession& s) { s.execute(QStringLiteral("DELETE FROM change_log")); });
    const auto next = value<std::int64_t>([](DbSession& s) { return s.journal(QStringLiteral("c"), QStringLiteral("owners"), QStringLiteral("I")); });
    EXPECT_GT(next, 1);
}

TEST_F(SessionTest, InnerTransactionFailureUndoesOnlyItsOwnWrites) {
    exec([this](DbSession& s) {
        s.transaction([&] {
            s.insert(*notes, NotesCompanion::insert(QStringLiteral("outer"), QStringLiteral("o"), 1));
            EXPECT_THROW(s.transaction([&] {
                s.insert(*notes, NotesCompanion::insert(QStringLiteral("inner"), QStringLiteral("i"), 1));
                // The id "outer" is already taken, so this insert throws and the inner transaction
                // takes its first row back as well. EXPECT_THROW catches the exception inside the
                // outer transaction, which therefore goes on and commits.
                s.insert(*notes, NotesCompanion::insert(QStringLiteral("outer"), QStringLiteral("duplicate"), 1));
            }),
                         DbException);
        });
    });
    EXPECT_EQ(cell(QStringLiteral("SELECT group_concat(id) FROM notes")), SqlValue(QStringLiteral("outer")));
}

TEST_F(SessionTest, JobThatLeavesATransactionOpenDoesNotPoisonTheNextOne) {
    auto r = await(db->run<Unit>([](DbSession& s) -> Result<Unit> {
        // BEGIN is sent as plain SQL, past s.transaction, so nothing in the job itself would end
        // the transaction when the throw leaves it.
        s.executeOnce(QStringLiteral("BEGIN"));
        s.execute(QStringLiteral("INSERT INTO notes (id, title, created_at) VALUES ('x', 'x', 1)"));
        throw std::runtime_error("broken job");
    }));
    EXPECT_TRUE(r.isErr());
    // A std::runtime_error does not come from the engine, and it arrives as an UnexpectedFailure
    // instead of escaping from the worker.
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    EXPECT_EQ(cell(QStringLiteral("SELECT count(*) FROM notes")), SqlValue(std::int64_t{0}));
    // A new write after the broken job shows that the connection still accepts work, not just that
    // the row is gone.
    addNote(QStringLiteral("y"), QStringLiteral("y"));
}

}  // namespace
}  // namespace dv::test

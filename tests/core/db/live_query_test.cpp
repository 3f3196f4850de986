/*
 * Follows live queries from their first run through later commits. A query names the tables it
 * reads, its job runs on the database's worker, and the result comes back to the test's thread
 * with the changed signal, which needs a running event loop. The tests therefore wait on a signal
 * or a condition when a result is due, and use settle() when they must show that none came.
 * Counting the runs separates a query that was not run from one that ran and gave the same value.
 */
#include "db_fixture.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QTest>

namespace dv::test {
namespace {

class LiveQueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        open();
    }
    // Lets every queued delivery of the worker reach the UI thread.
    static void settle() {
        // Five waits of 20 ms, about 100 ms in all. A run that should not happen gives no signal
        // to wait for, so time has to pass before the count is checked.
        for (int i = 0; i < 5; ++i) QTest::qWait(20);
    }
    // The number of notes, live, counting its runs.
    std::unique_ptr<LiveQuery<std::int64_t>> countOfNotes(std::atomic<int>& runs) {
        // The counter is atomic because the job raises it off the test's thread. The job keeps a
        // reference to it, so declare the counter before the query, which is then destroyed first.
        return db->watch<std::int64_t>({QStringLiteral("notes")}, [&runs](DbSession& s) -> Result<std::int64_t> {
            ++runs;
            return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM notes")).at(0, 0));
        });
    }
};

TEST_F(LiveQueryTest, RunsAtOnceThenAfterEachCommitButNotAfterARollback) {
    std::atomic<int> runs{0};
    auto live = countOfNotes(runs);
    // Still Loading although the query was started, since the first result waits for the event
    // loop. That is also why a spy attached after this does not miss it.
    EXPECT_EQ(live->state(), LiveQueryBase::State::Loading);
    QSignalSpy spy(live.get(), &LiveQueryBase::changed);
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    EXPECT_EQ(live->state(), LiveQueryBase::State::Data);
    EXPECT_EQ(*live->value(), 0);

    addNote(QStringLiteral("n1"), QStringLiteral("a"));
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    EXPECT_EQ(*live->value(), 1);

    // Three things follow that must not run the query: a rolled back insert into notes, a commit
    // to tags alone, and a plain read of notes.
    const int before = runs;
    auto rolledBack = await(db->transaction<Unit>([this](DbSession& s) -> Result<Unit> {
        s.insert(*notes, NotesCompanion::insert(QStringLiteral("n2"), QStringLiteral("b"), 1));
        return ConflictFailure{QStringLiteral("no"), {}};
    }));
    EXPECT_TRUE(rolledBack.isErr());
    exec([this](DbSession& s) { s.insert(*tags, TagsCompanion::insert(QStringLiteral("t"), QStringLiteral("n1"), QStringLiteral("x"))); });
    exec([](DbSession& s) { s.select(QStringLiteral("SELECT * FROM notes")); });
    settle();
    EXPECT_EQ(runs, before);
    EXPECT_EQ(*live->value(), 1);
}

TEST_F(LiveQueryTest, BurstOfCommitsIsCoalesced) {
    std::atomic<int> runs{0};
    auto live = countOfNotes(runs);
    QSignalSpy spy(live.get(), &LiveQueryBase::changed);
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    exec([this](DbSession& s) {
        for (int i = 0; i < 30; ++i) s.insert(*notes, NotesCompanion::insert(QStringLiteral("n%1").arg(i), QStringLiteral("t"), i));
    });
    // The -1 stands for no value yet, so it cannot be mistaken for a count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value().value_or(-1) == 30; }, test::kAwaitLimitMs));
    settle();
    // The limit includes the first run made before the inserts, so the 30 inserts may cause two
    // more at most.
    EXPECT_LE(runs, 3);
}

TEST_F(LiveQueryTest, TypedAndCustomSelectsKeepTheirBoundValues) {
    // The bound values must live on in the query: the rows that match are inserted later, and a
    // later run has to find them with the same values.
    auto pinned = select(*notes).where(QStringLiteral("pinned = ?1"), {sqlBool(true)}).orderBy(QStringLiteral("id"));
    auto list = db->watch(pinned);
    auto single = db->watchSingleOrNull(select(*notes).where(QStringLiteral("id = ?1"), {QStringLiteral("n2")}));
    auto custom = db->watchCustom(QStringLiteral("SELECT count(*) AS n FROM notes WHERE title = ?1"), {QStringLiteral("b")},
                                  {QStringLiteral("notes")});
    QSignalSpy listSpy(list.get(), &LiveQueryBase::changed);
    QSignalSpy customSpy(custom.get(), &LiveQueryBase::changed);
    ASSERT_TRUE(listSpy.wait(test::kAwaitLimitMs));

    auto n2 = NotesCompanion::insert(QStringLiteral("n2"), QStringLiteral("b"), 2);
    n2.pinned = true;
    exec([&](DbSession& s) {
        s.transaction([&] {
            s.insert(*notes, NotesCompanion::insert(QStringLiteral("n1"), QStringLiteral("a"), 1));
            s.insert(*notes, n2);
        });
    });
    // Both notes are inserted but n2 alone is pinned, so a size of 1 shows that the condition
    // still holds in the later run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->value().value_or(std::vector<Note>{}).size() == 1u; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->value()->front().id, QStringLiteral("n2"));
    // Two levels of optional: the outer one is empty until a result has come, the inner one when
    // the result has no row. The first run finds no n2, so waiting for the outer one alone could
    // stop too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return single->value().has_value() && single->value()->has_value(); }, test::kAwaitLimitMs));
    EXPECT_EQ((*single->value())->title, QStringLiteral("b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (custom->value().has_value() ? custom->value()->row(0).value(QStringLiteral("n")) : SqlValue()) == SqlValue(std::int64_t{1}); }, test::kAwaitLimitMs));
}

TEST_F(LiveQueryTest, FailedOpeningGivesTheErrorState) {
    // Puts data in the file under the first key, so the second key has something it fails to open.
    addNote(QStringLiteral("n1"), QStringLiteral("a"));
    // The old database is let go before the same file is opened again with the other key.
    db.reset();
    open(QStringLiteral("a different key"));
    auto live = db->watch(select(*notes));
    QSignalSpy spy(live.get(), &LiveQueryBase::changed);
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    EXPECT_EQ(live->state(), LiveQueryBase::State::Error);
    ASSERT_TRUE(live->failure()->is<DatabaseOpenFailure>());
    EXPECT_EQ(live->failure()->as<DatabaseOpenFailure>()->problem, DatabaseProblem::WrongKeyOrDamaged);
    EXPECT_FALSE(live->value().has_value());
}

// A held query (its page hidden) runs on no commit; the last release runs it
// once when something came meanwhile, and not at all when nothing did.
TEST_F(LiveQueryTest, AHeldQueryWaitsAndRunsOnceWhenReleased) {
    std::atomic<int> runs{0};
    auto live = countOfNotes(runs);
    QSignalSpy spy(live.get(), &LiveQueryBase::changed);
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    // Holds are counted, so two of them need two releases before the query may run again.
    live->hold();
    live->hold();
    addNote(QStringLiteral("n1"), QStringLiteral("a"));
    addNote(QStringLiteral("n2"), QStringLiteral("b"));
    settle();
    EXPECT_EQ(runs, 1);
    live->release();
    settle();
    EXPECT_EQ(runs, 1) << "still held once";
    live->release();
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    // Two commits came while held, yet one run serves both and reads the state as it is now: a
    // count of 2.
    EXPECT_EQ(*live->value(), 2);
    live->hold();
    live->release();
    settle();
    // The total is the first run and the one after the last release; this hold and release added
    // none.
    EXPECT_EQ(runs, 2) << "nothing came while held";
}

}  // namespace
}  // namespace dv::test

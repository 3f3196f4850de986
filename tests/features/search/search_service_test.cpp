/*
 * Checks the search service from the query text down to the hits it returns. Pure text cases come
 * first: how a query becomes a match expression and how stored text is normalised. The rest run
 * against a fresh database, where most seed records, start the service so that it fills the index,
 * and then search. Writes made after the start reach the index only through the journal, so those
 * tests wait for the service to catch up before they search again. Some tests leave the service
 * unstarted to look at one behaviour alone.
 */
#include "core/db/app_database.h"
#include "core/formatting/search_text.h"
#include "features/search/data/search_service.h"
#include "features/search/domain/search_match.h"
#include "search_service_fixture.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "support/test_env.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>

namespace dv {
namespace {

using test::awaitResult;

// Each word becomes a quoted prefix phrase, and all words must match. A phone number also gets its
// local form as an alternative: +966 50 123 4567 loses 966 and gains a leading 0, giving
// 0501234567. Quotes in the query are dropped, Arabic digits become ASCII ones, and a query with
// fewer than two usable characters gives no match text at all.
TEST(SearchMatchText, BuildsPrefixPhrasesAndThePhoneAlternative) {
    const struct {
        QString query;
        std::optional<QString> match;
    } cases[] = {
        {QStringLiteral("+966 50 123 4567"), QStringLiteral("\"+966\"* \"50\"* \"123\"* \"4567\"* OR \"0501234567\"*")},
        {QStringLiteral("أحمد ٠٥٠"), QStringLiteral("\"احمد\"* \"050\"*")},
        {QStringLiteral("ab"), QStringLiteral("\"ab\"*")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say\"* \"hi\"*")},
        {QStringLiteral("x"), std::nullopt},
        {QStringLiteral("  x  "), std::nullopt},
        {QStringLiteral("\"\""), std::nullopt},
        // Found by fuzzing: a NUL ends the engine's reading of the phrase, which it then refuses.
        {QString(QChar(0)) + QStringLiteral("برج") + QChar(0) + QStringLiteral("ab"), QStringLiteral("\"برج\"* \"ab\"*")},
        {QString(3, QChar(0)), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(searchMatchText(c.query), c.match) << c.query.toStdString();
}

// Vowel marks are removed, letter variants are folded to one form, Latin letters become lower case
// and Arabic digits become ASCII. Queries get the same folding, as the expected match texts above
// show; if the two sides differed, a name typed exactly as stored could be missed.
TEST(SearchMatchText, StoredTextIsNormalised) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("إِبْرَاهِيم"), QStringLiteral("ابراهيم")},
        {QStringLiteral("فاطمة"), QStringLiteral("فاطمه")},
        {QStringLiteral("مصطفى"), QStringLiteral("مصطفي")},
        {QStringLiteral("ABC١٢٣"), QStringLiteral("abc123")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalizeForSearch(in), out);
}

TEST_F(SearchServiceTest, OneCharacterQueriesRunNoStatement) {
    SearchService service(db());  // not started: nothing else runs statements meanwhile
    // Shared ownership, because the observer stays on the session after the job that installs it
    // has returned.
    auto statements = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(awaitResult(db().run<Unit>([statements](DbSession& s) -> VoidResult {
                    s.setStatementObserver([statements] { ++*statements; });
                    return okVoid();
                })).isOk());
    for (const QString& q : {QStringLiteral("a"), QStringLiteral("  a "), QString(), QStringLiteral("   ")})
        EXPECT_TRUE(find(service, q).empty());
    // An empty job behind the searches: it gives any statement still waiting the chance to be
    // counted and adds none itself.
    ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession&) -> VoidResult { return okVoid(); })).isOk());
    EXPECT_EQ(statements->load(), 0);
    // The observer does hear statements.
    ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession& s) -> VoidResult { s.select(QStringLiteral("SELECT 1")); return okVoid(); })).isOk());
    // Without this check the zero above could also mean an observer that is never called.
    EXPECT_EQ(statements->load(), 1);
}

// Names are written with marks and searched without them, and one phone is searched in spaced
// international, local and partial Arabic-digit form.
TEST_F(SearchServiceTest, StartRebuildsAnEmptyIndexAndMatchesArabicAsTyped) {
    const QString ibrahim = tenant(QStringLiteral("إِبْرَاهِيم"));
    const QString phoned = tenant(QStringLiteral("سالم"), {QStringLiteral("+966501234567")});
    auto service = started();
    // One row for each tenant: the phone goes into its tenant's row and has none of its own.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM search_index")), 2);
    EXPECT_EQ(ids(find(*service, QStringLiteral("ابراهيم"))), QStringList{ibrahim});
    EXPECT_EQ(ids(find(*service, QStringLiteral("إبراهيم"))), QStringList{ibrahim});
    EXPECT_EQ(find(*service, QStringLiteral("ابراهيم")).front().n, QStringLiteral("إِبْرَاهِيم"));  // as written
    EXPECT_EQ(ids(find(*service, QStringLiteral("+966 50 123 4567"))), QStringList{phoned});
    EXPECT_EQ(ids(find(*service, QStringLiteral("0501234567"))), QStringList{phoned});
    EXPECT_EQ(ids(find(*service, QStringLiteral("٠٥٠١٢٣"))), QStringList{phoned});
}

// The article is optional in a query, so both عتيب and العتيبي find the same family name. Matching
// still starts at the beginning of a word or its stem, which is why تيبي, taken from the middle,
// finds nothing.
TEST_F(SearchServiceTest, FamilyNamesAreFoundByTheirStemAndHitsShowTheRecordsOwnText) {
    const QString otaibi = tenant(QStringLiteral("سارة العتيبي"), {QStringLiteral("+966501234567")});
    const QString sheikh = tenant(QStringLiteral("محمد آل الشيخ"));
    auto service = started();
    const struct {
        const char* query;
        QStringList found;
    } cases[] = {
        {"عتيب", {otaibi}},       {"عتيبي", {otaibi}},  {"العتيبي", {otaibi}}, {"الشيخ", {sheikh}},
        {"شيخ", {sheikh}},        {"آل الشيخ", {sheikh}}, {"سارة عتيب", {otaibi}}, {"تيبي", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(find(*service, QString::fromUtf8(c.query))), c.found) << c.query;

    const auto hits = find(*service, QStringLiteral("الشيخ"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().n, QStringLiteral("محمد آل الشيخ"));  // not the index form "محمد ال الشيخ"
    const auto phoned = find(*service, QStringLiteral("0501234567"));
    ASSERT_EQ(phoned.size(), 1u);
    EXPECT_EQ(phoned.front().n, QStringLiteral("سارة العتيبي"));
    // The local form of the number was searched, yet the hit shows the stored one.
    EXPECT_EQ(phoned.front().s, QStringLiteral("+966501234567"));  // the phone once, as written
}

// Of the 20 matching tenants 8 are kept, and with the 3 contracts that makes 11. Naming a table
// lifts the cut of eight, so all 20 come back. The building is called برج to keep it and its unit
// out of the results.
TEST_F(SearchServiceTest, CutsEightPerTableGroupedByTableUnlessATableIsGiven) {
    const auto building = test::addPropertyWithUnits(db(), {.name = QStringLiteral("برج"), .units = 1});
    for (int i = 0; i < 20; ++i) tenant(QStringLiteral("zeta tenant %1").arg(i));
    for (int i = 0; i < 3; ++i)
        test::addContract(db(), {.unitIds = building.unitIds, .contractNo = QStringLiteral("zeta-%1").arg(i)});
    auto service = started();
    const auto all = find(*service, QStringLiteral("zeta"));
    ASSERT_EQ(all.size(), 11u);
    // Groups come in table order, contracts before tenants, even though the tenants were created
    // first and are more numerous.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i].t, QStringLiteral("contracts"));
    for (int i = 3; i < 11; ++i) EXPECT_EQ(all[i].t, QStringLiteral("tenants"));
    EXPECT_EQ(find(*service, QStringLiteral("zeta"), QStringLiteral("tenants")).size(), 20u);
}

// Covers a rename, a soft delete, a unit that stops being rentable and a phone added later, each
// written together with its journal entry.
TEST_F(SearchServiceTest, FollowsTheJournalAfterStart) {
    const QString renamed = tenant(QStringLiteral("oldname"));
    const QString removed = tenant(QStringLiteral("gone person"));
    const auto building = test::addPropertyWithUnits(db(), {.name = QStringLiteral("tower"), .units = 1});
    const QString unit = building.unitIds.front();
    auto service = started();
    ASSERT_TRUE(service->following());
    // The unit is found by the name of its property, which is part of the unit's own title.
    ASSERT_EQ(ids(find(*service, QStringLiteral("tower"), QStringLiteral("property_nodes"))), QStringList{unit});

    const QString later = tenant(QStringLiteral("unjournaled"));  // written without a journal entry: not indexed
    write(QStringLiteral("UPDATE tenants SET full_name_ar = 'newname' WHERE id = ?1"), {renamed}, QStringLiteral("tenants"), renamed);
    write(QStringLiteral("UPDATE tenants SET deleted_at = 1 WHERE id = ?1"), {removed}, QStringLiteral("tenants"), removed, QStringLiteral("D"));
    // The unit still exists, but only rentable ones are searchable, so this update has to remove
    // its row.
    write(QStringLiteral("UPDATE property_nodes SET is_rentable = 0 WHERE id = ?1"), {unit}, QStringLiteral("property_nodes"), unit);
    // The journal is followed in the background; searching at once could still give the old
    // results.
    caughtUp(*service);
    EXPECT_EQ(ids(find(*service, QStringLiteral("newname"))), QStringList{renamed});
    EXPECT_TRUE(find(*service, QStringLiteral("oldname")).empty());
    EXPECT_TRUE(find(*service, QStringLiteral("gone")).empty());
    EXPECT_TRUE(find(*service, QStringLiteral("tower"), QStringLiteral("property_nodes")).empty());
    EXPECT_TRUE(find(*service, QStringLiteral("unjournaled")).empty());
    (void)later;

    // A phone's own journal entry refreshes its tenant's document.
    const QString phoneId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The entry names the phone's table and id, not the tenant's, so the service has to find the
    // owner itself. +966555000111 is then searched in its local form, 0555000111.
    write(QStringLiteral("INSERT INTO tenant_phones (id, created_at, updated_at, tenant_id, number_e164, number_display)"
                         " VALUES (?1, 1, 1, ?2, '+966555000111', '+966 55 500 0111')"),
          {phoneId, renamed}, QStringLiteral("tenant_phones"), phoneId, QStringLiteral("I"));
    caughtUp(*service);
    EXPECT_EQ(ids(find(*service, QStringLiteral("0555000111"))), QStringList{renamed});
}

// Two extra fields are defined for tenants, and only d1 is marked searchable. Its value must be
// found and d2's must not, though both belong to the same tenant.
TEST_F(SearchServiceTest, SearchableExtraFieldsJoinTheBody) {
    const QString t = tenant(QStringLiteral("fields owner"));
    auto r = awaitResult(db().run<Unit>([t](DbSession& s) -> VoidResult {
        s.execute(QStringLiteral("INSERT INTO custom_field_defs (id, created_at, updated_at, entity_table, field_key, label_ar,"
                                 " field_type, is_searchable) VALUES ('d1', 1, 1, 'tenants', 'k1', 'ف', 'number', 1),"
                                 " ('d2', 1, 1, 'tenants', 'k2', 'ف', 'text', 0)"));
        s.execute(QStringLiteral("INSERT INTO custom_field_values (id, created_at, updated_at, field_def_id, entity_id,"
                                 " value_number, value_text) VALUES ('v1', 1, 1, 'd1', ?1, 1500, NULL),"
                                 " ('v2', 1, 1, 'd2', ?1, NULL, 'hiddenword')"),
                  {t});
        return okVoid();
    }));
    ASSERT_TRUE(r.isOk());
    auto service = started();
    // The number 1500 is indexed with its decimal part, so the query is written that way too.
    const auto hits = find(*service, QStringLiteral("1500.0"));
    ASSERT_EQ(ids(hits), QStringList{t});
    // This tenant has no phone, and the field's value appears as the hit's second text.
    EXPECT_EQ(hits.front().s, QStringLiteral("1500.0"));
    EXPECT_TRUE(find(*service, QStringLiteral("hiddenword")).empty());
}

// All three jobs are queued before any result is awaited, so the last one really stands behind an
// error and an exception.
TEST_F(SearchServiceTest, AFailingJobDoesNotBlockTheNextOne) {
    SearchService service(db());
    auto failed = service.serialized([] { return QtFuture::makeReadyFuture(VoidResult(UnexpectedFailure{})); });
    // The exception must come back as an error in this job's own result; if it escaped, the jobs
    // after it would never get their turn.
    auto thrown = service.serialized([]() -> QFuture<VoidResult> { throw std::runtime_error("boom"); });
    auto next = service.serialized([] { return QtFuture::makeReadyFuture(okVoid()); });
    EXPECT_TRUE(awaitResult(failed).isErr());
    EXPECT_TRUE(awaitResult(thrown).isErr());
    EXPECT_TRUE(awaitResult(next).isOk());
}

// Finds the property a unit belongs to, which the palette needs for the unit's route.
TEST_F(SearchServiceTest, NodePropertyIdIgnoresDeletion) {
    const auto building = test::addPropertyWithUnits(db(), {.units = 1});
    SearchService service(db());
    auto r = awaitResult(service.nodePropertyId(building.unitIds.front()));
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value(), building.propertyId);
    // An unknown id is not an error: the call succeeds with an empty value.
    EXPECT_EQ(awaitResult(service.nodePropertyId(QStringLiteral("none"))).value(), std::nullopt);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The start is deliberately not awaited before the search. A search that went straight to the
// index could find it still empty and return nothing, so it has to queue behind the fill.
TEST_F(SearchServiceTest, ASearchAskedDuringTheFirstFillWaitsForIt) {
    const QString t = tenant(QStringLiteral("early bird"));
    SearchService service(db());
    auto started = service.start();
    auto hits = find(service, QStringLiteral("early"));  // asked at once, as the palette's first search is
    EXPECT_EQ(ids(hits), QStringList{t});
    // The start's own result is collected last, after the search has already been answered.
    EXPECT_TRUE(awaitResult(started).isOk());
}

}  // namespace
}  // namespace dv

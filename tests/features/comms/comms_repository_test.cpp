/*
 * Exercises how a message to a tenant or owner is drafted from a template, stored in
 * message_outbox, offered in the queue, edited, and finally sent or skipped, with a change_log
 * entry for the steps. The tests share one small world: a lease con-1 for tenant ten-1, its
 * installment inst-1 and a clock they move by hand. A test calls the repository, then reads the
 * tables by SQL or waits on a live query to see the effect. Where a record is changed by raw SQL,
 * its drafts have to be settled before the stored queue can follow, so the order change, settle,
 * wait matters.
 */
#include "features/comms/data/comms_repository.h"
#include "features/comms/domain/draft_rules.h"

#include "core/db/seed/message_template_seeds.h"
#include "features/payments/data/payments_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include <algorithm>

using namespace dv;
using namespace dv::test;

namespace {

// Google Test builds a new object of this class for each TEST_F, so ids such as inst-1 and dedup
// keys such as "k1" can be used again from one test to the next.
class CommsRepositoryTest : public ::testing::Test, protected AppDbFixture {
protected:
    // The installment comes last because it belongs to con-1, which the lease writes. Its 150000
    // is in minor units with two decimals: the rendered texts below show it as 1,500.00, and its
    // date as 05/03/2026.
    void SetUp() override {
        writeCommsOrg(*db, QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"));
        writeCommsLease(*db);
        addCommsInstallment(*db, "con-1", "inst-1", "2026-03-05", 150000);
    }

    using Composed = Result<std::optional<MessageOutboxData>>;
    // Waits for the draft and hands back one of three outcomes: an error, ok with the stored row,
    // or ok with an empty optional when the dedup key was already used. The defaults make an
    // Arabic message to the tenant about inst-1, so a test names only what it varies. Callers that
    // go straight to value()->id rely on a row having been made.
    Composed compose(const QString& templateKey, const QString& locale = QStringLiteral("ar"), DraftOptions options = {},
                     ComposeRefs refs = installmentRefs(), const QString& audience = QStringLiteral("tenant")) {
        return awaitResult(repo.composeDraft(audience, locale, refs, templateKey, options));
    }
    // The installment is given twice on purpose: entityTable and entityId say which record the
    // message is filed under, installmentId is the reference its content is drawn from. The tenant
    // and the contract are left to be found.
    static ComposeRefs installmentRefs() {
        return {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-1"),
                .installmentId = QStringLiteral("inst-1")};
    }
    std::int64_t count(const QString& sql) { return scalar(sql); }
    // Counts entries over the whole journal of the test, whatever record they belong to. A test
    // with earlier entries of the same kind has to compare against a count taken before its step.
    std::int64_t journal(const QString& summaryKey) {
        return scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE summary_key = ?1"), {summaryKey});
    }

    // Returns once the first loading is over, with T{} when there is no value. It does not wait
    // for a later run, so after a write a test has to poll for the state it expects. EXPECT is
    // used since ASSERT cannot stand in a function that returns a value.
    template <typename T>
    T liveValue(LiveQuery<T>& q) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return q.state() != LiveQueryBase::State::Loading; }, test::kAwaitLimitMs));
        return q.value().value_or(T{});
    }

    // What a write that may change the record's occasion does in its transaction.
    void settleRecords() {
        // Both records are settled in one transaction, so the queue never shows one without the
        // other. Only inst-1 and con-1 are covered: a test that changes another installment and
        // needs its drafts settled must do that itself. A failed ASSERT here leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> Result<Unit> {
                        s.transaction([&] {
                            CommsRepository::settleDraftsInTransaction(s, QStringLiteral("installments"), QStringLiteral("inst-1"));
                            CommsRepository::settleDraftsInTransaction(s, QStringLiteral("contracts"), QStringLiteral("con-1"));
                        });
                        return Unit{};
                    }))
                        .isOk());
    }

    // Bases are constructed before members, so db has to be ready when the base's constructor
    // ends; filling it in a SetUp would be too late for this initializer.
    CommsRepository repo{*db};
};

}  // namespace

TEST_F(CommsRepositoryTest, ComposeStoresTheRenderedDraftForThePrimaryTenant) {
    addCommsTenantPhone(*db, "ten-1", "+966500000001", "mobile", true);
    // The WhatsApp number is added second and without the flag the mobile one carries, so the
    // snapshot checked below shows that the kind of number decides, not the order or the flag.
    addCommsTenantPhone(*db, "ten-1", "+966501234567", "whatsapp");
    const Composed r = compose("tnt.rent_upcoming");
    ASSERT_TRUE(r.isOk());
    ASSERT_TRUE(r.value());
    // A reference into r, good for as long as r lives; the two asserts above keep an error or an
    // empty optional from being read.
    const MessageOutboxData& row = *r.value();
    EXPECT_EQ(row.status, QStringLiteral("draft"));
    EXPECT_EQ(row.channel, QStringLiteral("wa_manual"));
    EXPECT_EQ(row.locale, QStringLiteral("ar"));
    EXPECT_EQ(row.entityTable, QStringLiteral("installments"));
    EXPECT_EQ(row.entityId, QStringLiteral("inst-1"));
    EXPECT_FALSE(row.audienceId);  // the tenant was found through the contract
    EXPECT_FALSE(row.dedupKey);
    EXPECT_EQ(row.createdAt, clock->nowMs());
    // The recipient is copied into the row as JSON text, compared here character by character, so
    // the order of its keys and the absence of spaces count too.
    EXPECT_EQ(row.recipientSnapshot, QStringLiteral(R"({"name":"أحمد","phone_e164":"+966501234567"})"));
    EXPECT_TRUE(row.renderedBody.startsWith(QStringLiteral("السلام عليكم أحمد،\n")));
    EXPECT_TRUE(row.renderedBody.contains(QStringLiteral("1,500.00 ر.س تستحق بتاريخ 05/03/2026")));
    EXPECT_TRUE(row.renderedBody.contains(QStringLiteral(" عن شقة 1 — عقد رقم C-2025-001")));
    // Joins four columns of the journal entry into one string so a single comparison covers them.
    // The id at the end ties the entry to the very row that was returned.
    EXPECT_EQ(text("SELECT summary_key || '|' || op || '|' || entity_table || '|' || entity_id FROM change_log"),
              QStringLiteral("comm.drafted|I|message_outbox|") + row.id);

    // A given tenant is the audience id.
    ComposeRefs refs{.entityTable = "tenants", .entityId = "ten-1", .tenantId = QStringLiteral("ten-1")};
    const Composed direct = compose("tnt.custom", "en", {}, refs);
    ASSERT_TRUE(direct.isOk() && direct.value());
    EXPECT_EQ(direct.value()->audienceId, QStringLiteral("ten-1"));
    // The English text takes the organisation's English name, while the tenant's name stays
    // Arabic. The custom template has no text of its own between greeting and signature, hence the
    // blank line.
    EXPECT_EQ(direct.value()->renderedBody, QStringLiteral("Dear أحمد,\n\nAl Rayyan"));
}

TEST_F(CommsRepositoryTest, ATemplateMissingInTheLanguageFallsBackToTheOther) {
    // Only the English row is switched off. The draft is still made, and its locale records the
    // language really used, "ar", not the one asked for.
    execSql(*db, {QStringLiteral("UPDATE message_templates SET enabled = 0 WHERE template_key = 'tnt.rent_overdue' AND locale = 'en'")});
    const Composed r = compose("tnt.rent_overdue", "en");
    ASSERT_TRUE(r.isOk() && r.value());
    EXPECT_EQ(r.value()->locale, QStringLiteral("ar"));
    EXPECT_TRUE(r.value()->renderedBody.contains(QStringLiteral("المبلغ المتبقي 1,500.00 ر.س")));  // Arabic formats

    // No locale in the condition, so both languages go and nothing is left to fall back to. A
    // typed body does not stand in for the template: the call fails before it would matter, naming
    // the key that was looked up.
    execSql(*db, {QStringLiteral("UPDATE message_templates SET deleted_at = 1 WHERE template_key = 'tnt.rent_overdue'")});
    const Composed none = compose("tnt.rent_overdue", "en", {.overrideBody = QStringLiteral("typed")});
    ASSERT_TRUE(none.isErr());
    EXPECT_EQ(none.failure(), AppFailure(NotFoundFailure{"message_templates", "tnt.rent_overdue"}));
}

TEST_F(CommsRepositoryTest, OverrideBodyIsStoredAsTypedButStillNeedsARecipient) {
    // The body holds a placeholder and outer spaces to show that a typed text is neither rendered
    // nor trimmed on its way into the row.
    const Composed r = compose("tnt.custom", "ar", {.attachmentRef = QStringLiteral("/tmp/r.pdf"), .overrideBody = QStringLiteral("  نص {{tenantName}} ")});
    ASSERT_TRUE(r.isOk() && r.value());
    EXPECT_EQ(r.value()->renderedBody, QStringLiteral("  نص {{tenantName}} "));
    EXPECT_EQ(r.value()->attachmentRef, QStringLiteral("/tmp/r.pdf"));

    // An owner id that matches no row leaves nobody to write to. The typed body would be enough as
    // text, so the failure can only come from the recipient.
    ComposeRefs owner{.entityTable = "owners", .entityId = "x", .ownerId = QStringLiteral("no-such-owner")};
    const Composed noRecipient = compose("own.rent_collected", "ar", {.overrideBody = QStringLiteral("x")}, owner, "owner");
    ASSERT_TRUE(noRecipient.isErr());
    EXPECT_EQ(noRecipient.failure(), AppFailure(ValidationFailure::of("recipient", "msgNoRecipient")));
    // The one row is the first draft of this test; the refused call must not leave a half-made one
    // behind.
    EXPECT_EQ(count("SELECT count(*) FROM message_outbox"), 1);
}

TEST_F(CommsRepositoryTest, ARepeatedDedupKeyGivesOkWithoutARowAndNoJournalEntry) {
    // The same options serve both calls, so the second differs from the first in its language
    // alone. The key by itself decides that it is a repeat.
    const DraftOptions keyed{.dedupKey = QStringLiteral("msg/x/1"), .ruleKey = QStringLiteral("tnt.rent_upcoming")};
    const Composed first = compose("tnt.rent_upcoming", "ar", keyed);
    ASSERT_TRUE(first.isOk() && first.value());
    EXPECT_EQ(first.value()->ruleKey, QStringLiteral("tnt.rent_upcoming"));
    // Even after the first was skipped: a key once used is never drafted again.
    ASSERT_TRUE(awaitResult(repo.cancelDraft(first.value()->id)).isOk());
    const Composed second = compose("tnt.rent_upcoming", "en", keyed);
    ASSERT_TRUE(second.isOk());
    // A repeat is not an error: a caller must look at the optional before using the row, and must
    // not take ok to mean that something was stored.
    EXPECT_FALSE(second.value());
    EXPECT_EQ(count("SELECT count(*) FROM message_outbox"), 1);
    EXPECT_EQ(journal("comm.drafted"), 1);

    // Without a key every call inserts.
    EXPECT_TRUE(compose("tnt.custom").value());
    EXPECT_TRUE(compose("tnt.custom").value());
    // One keyed draft and two without a key make 3. The refused repeat shows in neither the rows
    // nor the journal.
    EXPECT_EQ(count("SELECT count(*) FROM message_outbox"), 3);
    EXPECT_EQ(journal("comm.drafted"), 3);
}

TEST_F(CommsRepositoryTest, OnlyDraftsMoveAndSentOrCancelledRowsRefuseEveryTransition) {
    const QString sent = compose("tnt.custom").value()->id;
    const QString cancelled = compose("tnt.custom").value()->id;
    // Moves the clock past the moment of drafting, so that sent_at and updated_at can be told from
    // created_at when they are compared with the present time.
    clock->advanceMs(60000);
    ASSERT_TRUE(awaitResult(repo.markSentManual(sent, QStringLiteral("final text"))).isOk());
    ASSERT_TRUE(awaitResult(repo.cancelDraft(cancelled)).isOk());
    EXPECT_EQ(text("SELECT status || '|' || rendered_body FROM message_outbox WHERE id = ?1", {sent}),
              QStringLiteral("sent_manual|final text"));
    EXPECT_EQ(scalar("SELECT sent_at FROM message_outbox WHERE id = ?1", {sent}), clock->nowMs());
    EXPECT_EQ(scalar("SELECT updated_at FROM message_outbox WHERE id = ?1", {cancelled}), clock->nowMs());
    EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {cancelled}), QStringLiteral("cancelled"));
    EXPECT_EQ(journal("comm.sent_manual"), 1);
    EXPECT_EQ(journal("comm.cancelled"), 1);

    // A fingerprint of the whole table, compared again after the refused calls. ifnull is needed
    // because joining a NULL sent_at gives NULL, and group_concat skips NULLs: the cancelled row
    // would drop out and a change to it would go unseen.
    const QString before = text("SELECT group_concat(id || status || rendered_body || ifnull(sent_at, '-')) FROM message_outbox");
    for (const QString& id : {sent, cancelled, QStringLiteral("no-such-id")}) {
        // Both transitions are tried on each id. A finished row answers just as an unknown one
        // does, so a caller cannot tell the two apart from the failure.
        for (const VoidResult& r : {awaitResult(repo.markSentManual(id, QStringLiteral("again"))), awaitResult(repo.cancelDraft(id))}) {
            ASSERT_TRUE(r.isErr());
            EXPECT_EQ(r.failure(), AppFailure(NotFoundFailure{"message_outbox", id}));
        }
    }
    EXPECT_EQ(text("SELECT group_concat(id || status || rendered_body || ifnull(sent_at, '-')) FROM message_outbox"), before);
    // Two entries for drafting, one for the sending and one for the skip make 4; the six refused
    // calls add none.
    EXPECT_EQ(count("SELECT count(*) FROM change_log WHERE entity_table = 'message_outbox'"), 4);

    // Sent without a final text keeps the drafted one.
    const QString plain = compose("tnt.custom").value()->id;
    ASSERT_TRUE(awaitResult(repo.markSentManual(plain, std::nullopt)).isOk());
    EXPECT_EQ(text("SELECT rendered_body FROM message_outbox WHERE id = ?1", {plain}), QStringLiteral("السلام عليكم أحمد،\n\nمكتب الريان"));
}

// A rule's draft the engine set aside while the user had it open (a newer
// copy drafted, its day gone by) still takes the user's text and is recorded
// as sent; the copies of its rule and record still waiting are set aside with
// it, those of another record are not.
TEST_F(CommsRepositoryTest, ADraftSetAsideWhileOpenIsStillSentAndTheWaitingCopiesGiveWay) {
    // Runs before inst-2 exists, so it moves inst-1 alone; inst-2 is then added with the same past
    // date. Both are overdue and unpaid, which leaves the copies' status to depend on what is done
    // to them below.
    execSql(*db, {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    addCommsInstallment(*db, "con-1", "inst-2", "2026-02-05", 150000);
    const DraftOptions overdue{.ruleKey = QStringLiteral("tnt.rent_overdue")};
    for (const char* setAside : {"superseded", "lapsed"}) {
        SCOPED_TRACE(setAside);
        // Each case at a later moment: the skip that ends a case answers the copies made up to its moment.
        clock->advanceMs(60'000);
        // The case's name goes into the key, as in "superseded/1" and "lapsed/1". With a plain
        // "/1" the second pass would repeat a used key, get an empty optional and have no id to
        // read.
        const auto draft = [&](const QString& key, const QString& installment) {
            DraftOptions o = overdue;
            o.dedupKey = QString::fromLatin1(setAside) + key;
            return compose("tnt.rent_overdue", "en", o,
                           {.entityTable = QStringLiteral("installments"), .entityId = installment, .installmentId = installment})
                .value()->id;
        };
        const QString opened = draft("/1", "inst-1");
        const QString newer = draft("/2", "inst-1");
        const QString other = draft("/3", "inst-2");
        // Sets the status directly, in place of an engine run. This writes no journal entry, so
        // the count taken on the next line is not raised by it.
        execSql(*db, {QStringLiteral("UPDATE message_outbox SET status = '%1' WHERE id = '%2'").arg(QLatin1String(setAside), opened)});
        const std::int64_t superseded = journal("comm.superseded");

        // A draft that was set aside still takes a text, and the sending then replaces that text
        // with the final one it is given.
        ASSERT_TRUE(awaitResult(repo.saveDraftText(opened, QStringLiteral("Please pay by Sunday."))).isOk());
        ASSERT_TRUE(awaitResult(repo.markSentManual(opened, QStringLiteral("Please pay by Sunday, thank you."))).isOk());
        EXPECT_EQ(text("SELECT status || '|' || rendered_body FROM message_outbox WHERE id = ?1", {opened}),
                  QStringLiteral("sent_manual|Please pay by Sunday, thank you."));
        EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {newer}), QStringLiteral("superseded"));
        EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {other}), QStringLiteral("draft"));
        // Exactly one more: the newer copy of the same rule and installment. The copy for inst-2
        // shares the rule but not the record, so it stays a draft.
        EXPECT_EQ(journal("comm.superseded"), superseded + 1);
        // Sent is final, as skipped is.
        EXPECT_EQ(awaitResult(repo.markSentManual(opened, QStringLiteral("again"))).failure(), AppFailure(NotFoundFailure{"message_outbox", opened}));
        EXPECT_EQ(awaitResult(repo.saveDraftText(opened, QStringLiteral("again"))).failure(), AppFailure(NotFoundFailure{"message_outbox", opened}));
        // Closes the draft for inst-2, so the next pass does not start with one of its copies
        // still waiting.
        ASSERT_TRUE(awaitResult(repo.cancelDraft(other)).isOk());
    }
    // A draft deleted meanwhile is not recorded.
    const QString deleted = compose("tnt.custom").value()->id;
    execSql(*db, {QStringLiteral("UPDATE message_outbox SET deleted_at = 1 WHERE id = '%1'").arg(deleted)});
    EXPECT_EQ(awaitResult(repo.markSentManual(deleted, std::nullopt)).failure(), AppFailure(NotFoundFailure{"message_outbox", deleted}));
}

// A Delete pressed on a line an engine run has just set aside (a newer copy
// of its rule and record drafted in its place, the queue not yet read again)
// skips that reminder: the copy that replaced it gives way with it, those of
// another record stay.
TEST_F(CommsRepositoryTest, ASkipOfACopySetAsideSinceItShowedAnswersTheCopyThatReplacedIt) {
    // Both owed and overdue: the copies' occasion holds throughout.
    execSql(*db, {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    addCommsInstallment(*db, "con-1", "inst-2", "2026-02-05", 150000);
    const auto draft = [&](const QString& key, const QString& installment) {
        DraftOptions o{.ruleKey = QStringLiteral("tnt.rent_overdue")};
        o.dedupKey = key;
        return compose("tnt.rent_overdue", "en", o,
                       {.entityTable = QStringLiteral("installments"), .entityId = installment, .installmentId = installment})
            .value()->id;
    };
    const QString shown = draft(QStringLiteral("k/1"), QStringLiteral("inst-1"));
    const QString other = draft(QStringLiteral("k/3"), QStringLiteral("inst-2"));
    // The replacing copy gets a later moment than the one shown, and the skip a later one still,
    // so the skip comes after the copy it has to answer.
    clock->advanceMs(60'000);
    const QString newer = draft(QStringLiteral("k/2"), QStringLiteral("inst-1"));
    execSql(*db, {QStringLiteral("UPDATE message_outbox SET status = 'superseded' WHERE id = '%1'").arg(shown)});
    clock->advanceMs(60'000);

    ASSERT_TRUE(awaitResult(repo.cancelDraft(shown)).isOk());
    EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {shown}), QStringLiteral("cancelled"));
    // The replacing copy ends as superseded, not cancelled: the user skipped one reminder, so the
    // journal below holds a single comm.cancelled entry.
    EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {newer}), QStringLiteral("superseded"));
    EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {other}), QStringLiteral("draft"));
    EXPECT_EQ(journal("comm.cancelled"), 1);
    // Skipped is final: a second press has nothing to skip.
    EXPECT_EQ(awaitResult(repo.cancelDraft(shown)).failure(), AppFailure(NotFoundFailure{"message_outbox", shown}));
}

TEST_F(CommsRepositoryTest, SaveTemplateChecksTheBodyFirst) {
    const QString id = messageTemplateSeedId("tnt.custom", "en");
    struct Case {
        QString body;
        std::optional<QString> error;
    };
    // One body for each way to be refused: blank after trimming, a misspelt variable, a condition
    // never closed and a close without an opening. The last is accepted with a custom field's
    // variable in it. The refused ones come first, so the body read after the loop is that of the
    // one save that passed.
    const std::vector<Case> cases = {
        {"   \n", "requiredField"},
        {"Hi {{tenantNmae}}", "msgUnknownVariables"},
        {"Hi {{#if tenantName}}{{tenantName}}", "msgUnknownVariables"},
        {"Hi {{/if}}", "msgUnknownVariables"},
        {" Hi {{tenantName}} {{cf_cf_1_2}} ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const VoidResult r = awaitResult(repo.saveTemplate(c.body, id));
        if (c.error) {
            ASSERT_TRUE(r.isErr());
            EXPECT_EQ(r.failure(), AppFailure(ValidationFailure::of("body", *c.error)));
        } else {
            ASSERT_TRUE(r.isOk());
        }
    }
    // Blanks at the ends are kept: trimming serves the check for an empty body, not what is
    // stored. The row also stays a system template after the edit, which restoring it further down
    // depends on.
    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = ?1", {id}), QStringLiteral(" Hi {{tenantName}} {{cf_cf_1_2}} "));
    EXPECT_EQ(scalar("SELECT is_system FROM message_templates WHERE id = ?1", {id}), 1);
    EXPECT_EQ(journal("comm.template_edited"), 1);

    const VoidResult missing = awaitResult(repo.saveTemplate("Hi", "mt-none"));
    EXPECT_EQ(missing.failure(), AppFailure(NotFoundFailure{"message_templates", "mt-none"}));

    // Restoring brings back the shipped body of its own key and language.
    ASSERT_TRUE(awaitResult(repo.restoreDefault(id)).isOk());
    EXPECT_EQ(text("SELECT body FROM message_templates WHERE id = ?1", {id}), findMessageTemplateSeed("tnt.custom", "en")->body);
    EXPECT_EQ(journal("comm.template_restored"), 1);
}

TEST_F(CommsRepositoryTest, OnlySystemTemplatesWithASeedCanBeRestored) {
    execSql(*db, {QStringLiteral("INSERT INTO message_templates (id, created_at, updated_at, template_key, locale, body, is_system) "
                                 "VALUES ('mt-own', 1, 1, 'tnt.custom.copy2', 'ar', 'x', 0), "
                                 "('mt-sys-unseeded', 1, 1, 'tnt.gone', 'ar', 'y', 1)")});
    // Three reasons for one answer: a template that is not a system one, a system one whose key
    // has no shipped body, and an id that does not exist. Each failure names the id that was asked
    // for.
    for (const QString& id : {QStringLiteral("mt-own"), QStringLiteral("mt-sys-unseeded"), QStringLiteral("mt-none")}) {
        const VoidResult r = awaitResult(repo.restoreDefault(id));
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), AppFailure(NotFoundFailure{"message_templates", id}));
    }
    EXPECT_EQ(journal("comm.template_restored"), 0);
}

TEST_F(CommsRepositoryTest, SetRuleChangesOnlyWhatIsGiven) {
    // An empty optional means "leave as it is". Switching the rule on keeps the lead days at [3],
    // and the next call replaces the lead days and keeps the rule on.
    ASSERT_TRUE(awaitResult(repo.setRule("tnt.rent_upcoming", true, std::nullopt)).isOk());
    EXPECT_EQ(text("SELECT enabled || '|' || lead_days FROM automation_rules WHERE rule_key = 'tnt.rent_upcoming'"),
              QStringLiteral("1|[3]"));
    ASSERT_TRUE(awaitResult(repo.setRule("tnt.rent_upcoming", std::nullopt, QStringLiteral("[5,1]"))).isOk());
    EXPECT_EQ(text("SELECT enabled || '|' || lead_days FROM automation_rules WHERE rule_key = 'tnt.rent_upcoming'"),
              QStringLiteral("1|[5,1]"));
    // Each accepted call writes its own entry, filed under the rule's key since that is what names
    // a rule, so two calls give the key twice.
    EXPECT_EQ(text("SELECT group_concat(entity_id) FROM change_log WHERE summary_key = 'comm.rule_changed'"),
              QStringLiteral("tnt.rent_upcoming,tnt.rent_upcoming"));
    EXPECT_EQ(awaitResult(repo.setRule("tnt.nothing", false, std::nullopt)).failure(),
              AppFailure(NotFoundFailure{"automation_rules", "tnt.nothing"}));
}

TEST_F(CommsRepositoryTest, LiveListsOfTemplatesRulesQueueAndHistory) {
    auto templates = repo.watchTemplates();
    const auto t = liveValue(*templates);
    // Every template counts once per language, so adding or removing a shipped one changes this
    // number. The list runs by key and then by language, which puts "ar" right before "en" of the
    // same key.
    ASSERT_EQ(t.size(), 32u);
    EXPECT_EQ(t.front().templateKey + t.front().locale, QStringLiteral("mnt.contractor_scheduledar"));
    EXPECT_EQ(t.at(1).locale, QStringLiteral("en"));

    auto rules = repo.watchRules();
    EXPECT_EQ(liveValue(*rules).size(), 4u);
    EXPECT_EQ(liveValue(*rules).front().ruleKey, QStringLiteral("tnt.lease_expiring"));

    auto queue = repo.watchQueue();
    auto queueCount = repo.watchQueueCount();
    EXPECT_EQ(liveValue(*queueCount), 0);
    ASSERT_TRUE(compose("tnt.custom").isOk());  // by hand: history only
    ASSERT_TRUE(compose("tnt.rent_upcoming", "ar", {.dedupKey = "k1", .ruleKey = QStringLiteral("tnt.rent_upcoming")}).isOk());
    // A millisecond between drafts gives each its own moment. Without it the history's "newest
    // first" would have equal times to order.
    clock->advanceMs(1);
    // The overdue reminder gets an installment that is really overdue, while inst-1 stays the one
    // coming due.
    addCommsInstallment(*db, "con-1", "inst-late", "2026-02-05", 150000);
    ASSERT_TRUE(compose("tnt.rent_overdue", "ar", {.dedupKey = "k2", .ruleKey = QStringLiteral("tnt.rent_overdue")},
                        {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-late"),
                         .installmentId = QStringLiteral("inst-late")})
                    .isOk());
    clock->advanceMs(1);
    const auto third = compose("tnt.rent_due_today", "ar", {.dedupKey = "k3", .ruleKey = QStringLiteral("tnt.rent_due_today")});
    ASSERT_TRUE(awaitResult(repo.cancelDraft(third.value()->id)).isOk());
    // Four messages were drafted; the one written by hand has no rule and the due-today one was
    // skipped, which leaves 2. The count and the list are separate live queries, so each needs its
    // own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queueCount->value() == 2; }, test::kAwaitLimitMs));
    // The list runs again on its own: it may still hold the rows before the skip.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->value() && queue->value()->size() == 2; }, test::kAwaitLimitMs));
    const auto queued = liveValue(*queue);
    ASSERT_EQ(queued.size(), 2u);
    // The overdue reminder comes first although it was drafted after the upcoming one, so the
    // queue is not simply in order of age.
    EXPECT_EQ(*queued.at(0).ruleKey, QStringLiteral("tnt.rent_overdue"));
    EXPECT_EQ(*queued.at(1).ruleKey, QStringLiteral("tnt.rent_upcoming"));

    auto all = repo.watchHistory({});
    EXPECT_EQ(liveValue(*all).size(), 4u);
    EXPECT_EQ(liveValue(*all).front().templateKey, QStringLiteral("tnt.rent_due_today"));  // newest first
    auto cancelled = repo.watchHistory({.status = QStringLiteral("cancelled")});
    EXPECT_EQ(liveValue(*cancelled).size(), 1u);
    auto owners = repo.watchHistory({.audience = QStringLiteral("owner")});
    EXPECT_TRUE(liveValue(*owners).empty());
    // The text filter also looks inside the stored recipient; "_" is a LIKE wildcard.
    auto byName = repo.watchHistory({.text = QStringLiteral("  أحمد ")});
    EXPECT_EQ(liveValue(*byName).size(), 4u);
    // The "_" stands for the one letter left out of the office's name, which each of the four
    // bodies carries in its signature.
    auto byWildcard = repo.watchHistory({.text = QStringLiteral("ال_يان")});
    EXPECT_EQ(liveValue(*byWildcard).size(), 4u);
    auto none = repo.watchHistory({.text = QStringLiteral("zzz")});
    EXPECT_TRUE(liveValue(*none).empty());
}

// A reminder drafted while its installment was open, or its lease running,
// is offered only while that holds, with the figures of the moment: the
// settling of a write writes that down, and the queue reads it as stored
// (a change no settling saw is not decided again at read time). Its row
// stays, set aside, so a voided receipt brings it back.
TEST_F(CommsRepositoryTest, TheQueueOffersARuleDraftOnlyWhileItsOccasionHolds) {
    // The installment is not yet overdue here, and still the draft is made: composing does not ask
    // whether the occasion holds. Settling does that.
    const QString overdue = compose("tnt.rent_overdue", "en", {.dedupKey = "k1", .ruleKey = QStringLiteral("tnt.rent_overdue")}).value()->id;
    const QString expiring =
        compose("tnt.lease_expiring", "en", {.dedupKey = "k2", .ruleKey = QStringLiteral("tnt.lease_expiring")},
                {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"), .contractId = QStringLiteral("con-1")})
            .value()->id;
    auto queue = repo.watchQueue();
    auto queueCount = repo.watchQueueCount();
    // Puts the installment and the lease back to unpaid, overdue and running. It runs before each
    // case's own change, so the cases do not build on each other and can be reordered.
    const QStringList open = {QStringLiteral("UPDATE installments SET due_date = '2026-02-05', paid_amount_minor = 0, cancelled_at = NULL, "
                                             "deleted_at = NULL"),
                              QStringLiteral("UPDATE contracts SET status = 'active', deleted_at = NULL")};
    struct Case {
        const char* what;
        QString change;
        QStringList waiting;
        QString balance;  // what the overdue reminder says is left, when it waits
    };
    // A part-payment lowers the figure: 150000 owed less 100000 paid is 50000, shown as 500.00
    // SAR. Ending or deleting the lease takes away its own reminder only, since the rent is still
    // owed. The ids stand in the queue's order, lease before rent, and are compared in that order.
    const std::vector<Case> cases = {
        {"open", {}, {expiring, overdue}, "1,500.00 SAR"},
        {"paid in part", "UPDATE installments SET paid_amount_minor = 100000", {expiring, overdue}, "500.00 SAR"},
        {"paid in full", "UPDATE installments SET paid_amount_minor = 150000", {expiring}, {}},
        {"installment cancelled", "UPDATE installments SET cancelled_at = 5", {expiring}, {}},
        {"installment deleted", "UPDATE installments SET deleted_at = 5", {expiring}, {}},
        {"lease ended", "UPDATE contracts SET status = 'expired'", {overdue}, "1,500.00 SAR"},
        {"lease renewed", "UPDATE contracts SET status = 'renewed'", {overdue}, "1,500.00 SAR"},
        {"lease terminated", "UPDATE contracts SET status = 'terminated'", {overdue}, "1,500.00 SAR"},
        {"lease deleted", "UPDATE contracts SET deleted_at = 5", {overdue}, "1,500.00 SAR"},
    };
    auto waitingIds = [&] {
        QStringList ids;
        for (const MessageOutboxData& d : queue->value().value_or(std::vector<MessageOutboxData>{})) ids << d.id;
        return ids;
    };
    // The text of the moment too: a case may leave the same drafts waiting as the one before.
    auto balanceShown = [&](const QString& balance) {
        for (const MessageOutboxData& d : queue->value().value_or(std::vector<MessageOutboxData>{}))
            if (d.id == overdue) return d.renderedBody.contains(QStringLiteral("the remaining balance is ") + balance + QLatin1Char('.'));
        return true;
    };
    // Paid with no settling: the stored answer stands.
    execSql(*db, {QStringLiteral("UPDATE installments SET paid_amount_minor = 150000")});
    settleLiveQueries(*db);
    EXPECT_EQ(queueCount->value(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(*db, c.change.isEmpty() ? open : open + QStringList{c.change});
        settleRecords();
        // The three conditions are tested together because list and count refresh on their own.
        // Waiting for one alone could let the loop read the other while it still holds the case
        // before.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return waitingIds() == c.waiting && queueCount->value() == c.waiting.size() && balanceShown(c.balance); },
            test::kAwaitLimitMs))
            << waitingIds().join(QLatin1Char(',')).toStdString();
        const auto now = awaitResult(repo.queueDraftNow(overdue));
        ASSERT_TRUE(now.isOk());
        // For a draft that no longer waits the call succeeds with an empty optional. When the
        // draft does wait, its text has to match the one in the list.
        ASSERT_EQ(now.value().has_value(), c.waiting.contains(overdue));
        for (const MessageOutboxData& d : *queue->value()) {
            if (d.id != overdue) continue;
            EXPECT_TRUE(d.renderedBody.contains(QStringLiteral("the remaining balance is ") + c.balance + QLatin1Char('.')))
                << d.renderedBody.toStdString();
            EXPECT_EQ(now.value()->draft.renderedBody, d.renderedBody);
        }
        EXPECT_EQ(count("SELECT count(*) FROM message_outbox WHERE status = 'draft'"), c.waiting.size()) << "as stored";
        EXPECT_EQ(count("SELECT count(*) FROM message_outbox WHERE status IN ('cancelled', 'sent_manual')"), 0) << "set aside, not cancelled";
    }
    EXPECT_FALSE(awaitResult(repo.queueDraftNow(QStringLiteral("no-such-id"))).value());
}

// A long group is counted in one walk that keeps every 256th draft's key: a
// window deep in it, read from the nearest key, holds the drafts at its offset
// in the group's order (age, then id), as one counted from the start would.
TEST_F(CommsRepositoryTest, AWindowDeepInALongGroupHoldsTheDraftsAtItsOffset) {
    // More than twice 256, so that the walk passes two kept keys and the group still goes on after
    // the second.
    constexpr int kDrafts = 600;
    // A recursive query that yields x from 1 to 600. It heads both inserts, so draft d-007 belongs
    // to installment late-007 and each has a record of its own that is owed and overdue.
    const QString numbers = QStringLiteral("WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < %1) ").arg(kDrafts);
    execSql(*db, {QStringLiteral("INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, period_end, "
                                 "due_date, base_amount_minor) ") + numbers +
                      QStringLiteral("SELECT printf('late-%03d', x), 1, 1, 'con-1', x + 1, '2026-02-01', '2026-02-01', '2026-02-01', 1000 FROM k"),
                  // Two drafts per moment: their ids order them.
                  QStringLiteral("INSERT INTO message_outbox (id, created_at, updated_at, dedup_key, rule_key, template_key, locale, "
                                 "audience, entity_table, entity_id, rendered_body, recipient_snapshot) ") + numbers +
                      QStringLiteral("SELECT printf('d-%03d', x), 1000 + x / 2, 1000 + x / 2, 'k' || x, 'tnt.rent_overdue', "
                                     "'tnt.rent_overdue', 'en', 'tenant', 'installments', printf('late-%03d', x), '', '' FROM k")});
    auto groups = repo.watchQueueGroups();
    EXPECT_EQ(liveValue(*groups), (std::vector<QueueGroup>{{QStringLiteral("tnt.rent_overdue"), kDrafts}}));
    // The offsets sit at the start, on both sides of each multiple of 256, between two of them,
    // and near the end, where only three of the five drafts asked for are left.
    for (const int offset : {0, 255, 256, 300, 511, 512, 597}) {
        SCOPED_TRACE(offset);
        auto window = repo.watchQueueWindow({{QStringLiteral("tnt.rent_overdue"), offset, 5}});
        const QueueWindowRows read = liveValue(*window);
        ASSERT_EQ(read.rows.size(), 1u);
        QStringList ids, expected;
        for (const QueueDraft& d : read.rows.front()) ids << d.draft.id;
        // Offset 300 expects d-301 to d-305; offset 597 stops at d-600. With x / 2 in whole
        // numbers, 2 and 3 share the moment 1001, and the ids padded to three digits sort as their
        // numbers do, so the expected order is simply that of x.
        for (int x = offset + 1; x <= std::min(offset + 5, kDrafts); ++x) expected << QStringLiteral("d-%1").arg(x, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(ids, expected);
    }
}

// A reminder about a day waits only on the days its rule finds it, with its
// lead: "due today" not the day after, "overdue" not once the clock went back
// before the due date, "upcoming" and "lease expiring" not before their lead
// nor past their day. The queue follows a new date once its record is settled.
TEST_F(CommsRepositoryTest, ARuleDraftAboutADayWaitsOnlyOnTheDaysItsRuleFindsIt) {
    const auto draft = [&](const char* rule, const QString& key, const ComposeRefs& refs) {
        return compose(QString::fromLatin1(rule), "en", {.dedupKey = key, .ruleKey = QString::fromLatin1(rule)}, refs).value()->id;
    };
    // Drafted with the leads of their keys: 7 days before the due date, 30 before the lease's end.
    const QString upcoming = draft("tnt.rent_upcoming", upcomingDedupKey(QStringLiteral("inst-1"), 7), installmentRefs());
    const QString dueToday = draft("tnt.rent_due_today", dueTodayDedupKey(QStringLiteral("inst-1")), installmentRefs());
    const QString overdue = draft("tnt.rent_overdue", overdueDedupKey(QStringLiteral("inst-1"), 1), installmentRefs());
    const QString expiring = draft("tnt.lease_expiring", leaseExpiringDedupKey(QStringLiteral("con-1"), 30),
                                   {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"),
                                    .contractId = QStringLiteral("con-1")});
    auto queue = repo.watchQueue();
    auto queueCount = repo.watchQueueCount();
    auto waitingIds = [&] {
        QStringList ids;
        for (const MessageOutboxData& d : queue->value().value_or(std::vector<MessageOutboxData>{})) ids << d.id;
        return ids;
    };
    // The installment is due on 05/03/2026; the lease ends on 04/03/2026.
    const struct {
        // On 1 March the rent is 4 days off and the lease's end 3, within the leads of 7 and 30.
        // On 20 February they are 13 and 12 days off, so only the lease's reminder waits. On 20
        // January the lease still has 43 days to run and nothing waits. The last case repeats the
        // first to show that drafts set aside come back.
        const char* what;
        QDate today;
        QStringList waiting;
    } cases[] = {
        {"before the due date", QDate(2026, 3, 1), {expiring, upcoming}},
        {"the lease's last day", QDate(2026, 3, 4), {expiring, upcoming}},
        {"the due date", QDate(2026, 3, 5), {dueToday}},
        {"the day after", QDate(2026, 3, 6), {overdue}},
        {"the clock set back outside the rent reminder's lead", QDate(2026, 2, 20), {expiring}},
        {"the clock set back outside both leads", QDate(2026, 1, 20), {}},
        {"the clock forward again", QDate(2026, 3, 1), {expiring, upcoming}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order counts: the clock moves, the date is checked, and only then are the records
        // settled. Nothing in the records changes between cases, so the day is the one thing that
        // can alter the outcome.
        clock->set(QDateTime(c.today, QTime(9, 0), Qt::UTC));
        db->dates().check();
        settleRecords();
        ASSERT_TRUE(QTest::qWaitFor([&] { return waitingIds() == c.waiting && queueCount->value() == c.waiting.size(); },
                                    test::kAwaitLimitMs))
            << waitingIds().join(QLatin1Char(',')).toStdString();
        for (const QString& id : {upcoming, dueToday, overdue, expiring})
            EXPECT_EQ(awaitResult(repo.queueDraftNow(id)).value().has_value(), c.waiting.contains(id));
    }
    // A draft whose day is not now is stored as lapsed and can become a draft again, so all four
    // rows are still there at the end, whichever of the two states each is in.
    EXPECT_EQ(count("SELECT count(*) FROM message_outbox WHERE status IN ('draft', 'lapsed')"), 4) << "set aside, not cancelled";
}

// Once the user's text is kept on a draft it is shown as it is, whatever the
// figures do; only a draft takes a text.
TEST_F(CommsRepositoryTest, ADraftWithTheUsersTextKeepsIt) {
    execSql(*db, {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    const QString id = compose("tnt.rent_overdue", "en", {.dedupKey = "k1", .ruleKey = QStringLiteral("tnt.rent_overdue")}).value()->id;
    auto queue = repo.watchQueue();
    ASSERT_EQ(liveValue(*queue).size(), 1u);
    // The clock stands still: the edit is told apart all the same.
    ASSERT_TRUE(awaitResult(repo.saveDraftText(id, QStringLiteral("Please pay 1,500.00 SAR by Sunday."))).isOk());
    // With 100000 paid, a text made anew would speak of 500.00 SAR. The user's 1,500.00 must stay,
    // both in the list and in the draft read on its own.
    execSql(*db, {QStringLiteral("UPDATE installments SET paid_amount_minor = 100000")});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return queue->value() && queue->value()->size() == 1 &&
               queue->value()->front().renderedBody == QStringLiteral("Please pay 1,500.00 SAR by Sunday.");
    }, test::kAwaitLimitMs));
    EXPECT_EQ(awaitResult(repo.queueDraftNow(id)).value()->draft.renderedBody, QStringLiteral("Please pay 1,500.00 SAR by Sunday."));
    EXPECT_EQ(journal("comm.draft_edited"), 1);

    // A skipped draft refuses further text, and the row keeps the last text the user saved.
    ASSERT_TRUE(awaitResult(repo.cancelDraft(id)).isOk());
    EXPECT_EQ(awaitResult(repo.saveDraftText(id, QStringLiteral("again"))).failure(), AppFailure(NotFoundFailure{"message_outbox", id}));
    EXPECT_EQ(text("SELECT rendered_body FROM message_outbox WHERE id = ?1", {id}), QStringLiteral("Please pay 1,500.00 SAR by Sunday."));
}

// The user's text stays as it was kept; once a receipt changes what is owed on
// its installment, or its record changes otherwise, the draft says so and
// offers the text of the moment. A receipt voided again, or one recorded
// before the edit, changes nothing the user wrote.
TEST_F(CommsRepositoryTest, AnEditedDraftSaysWhenItsFiguresChanged) {
    addCommsInstallment(*db, "con-1", "inst-2", "2026-04-05", 150000);
    PaymentsRepository payments(*db);
    // Each receipt is recorded a minute after whatever came before, so receipts have distinct
    // moments and can be placed before or after the edit.
    const auto pay = [&](std::int64_t minor) {
        clock->advanceMs(60000);
        ASSERT_TRUE(awaitResult(payments.recordPayment(Money(minor), QStringLiteral("con-1"), QStringLiteral("cash"), QDate(2026, 3, 1),
                                                       std::nullopt))
                        .isOk());
    };
    // 150000 less 20000 leaves 130000, the 1,300.00 SAR the user writes below. This is the state
    // later changes are measured against.
    pay(20000);  // before the edit: the user's text is written after it
    const QString id = compose("tnt.rent_upcoming", "en", {.dedupKey = "k1", .ruleKey = QStringLiteral("tnt.rent_upcoming")}).value()->id;
    clock->advanceMs(60000);
    const QString edited = QStringLiteral("Please pay 1,300.00 SAR by Sunday.");
    ASSERT_TRUE(awaitResult(repo.saveDraftText(id, edited)).isOk());
    // Reads the draft afresh for each step. If there is none it reports that and returns an empty
    // QueueDraft, so the checks that follow fail instead of reading a missing value.
    const auto now = [&] {
        const auto r = awaitResult(repo.queueDraftNow(id));
        EXPECT_TRUE(r.isOk() && r.value());
        return r.isOk() && r.value() ? *r.value() : QueueDraft{};
    };
    // The steps build on each other and must stay in this order. The second receipt brings 130000
    // down to 100000; voiding it returns to 130000, as at the edit, so nothing counts as changed.
    // The last step alters the installment itself, not its receipts: the draft is marked as
    // changed, with no new amount owed given.
    const struct {
        const char* what;
        std::function<void()> change;
        std::optional<std::int64_t> owedNow;  // none: the figures are as they were
        bool changed;
    } steps[] = {
        {"nothing since the edit", [] {}, {}, false},
        {"a part-payment", [&] { pay(30000); }, 100000, true},
        {"that receipt voided", [&] {
             clock->advanceMs(60000);
             // The newest receipt by time is the one from the step before; the minute between
             // receipts keeps this from picking the first.
             const QString last = text("SELECT id FROM payments ORDER BY created_at DESC LIMIT 1");
             ASSERT_TRUE(awaitResult(payments.voidPayment(last, QStringLiteral("wrong contract"))).isOk());
         }, {}, false},
        {"the installment prorated", [&] {
             // Raw SQL does not stamp the row, so updated_at is set by hand, a minute ahead of the
             // clock and thus after the edit. It is what marks the record as changed since then.
             execSql(*db, {QStringLiteral("UPDATE installments SET base_amount_minor = 90000, updated_at = %1 WHERE id = 'inst-1'")
                               .arg(clock->nowMs() + 60000)});
         }, {}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QueueDraft d = now();
        EXPECT_EQ(d.draft.renderedBody, edited) << "the user's text is never replaced";
        EXPECT_EQ(d.figuresChanged(), step.changed);
        EXPECT_EQ(d.owedNow, step.owedNow ? std::optional(Money(*step.owedNow)) : std::nullopt);
        // Guards the next line, which reads currentText without asking whether it is there.
        if (step.owedNow) {
            EXPECT_TRUE(d.currentText->contains(QStringLiteral("a rent payment of 1,000.00 SAR is due on 05/03/2026")))
                << d.currentText->toStdString();
        }
    }
}

// A lease's reminder the user edited: the lease changed after the edit.
TEST_F(CommsRepositoryTest, AnEditedLeaseReminderSaysWhenItsLeaseChanged) {
    const QString id = compose("tnt.lease_expiring", "en", {.dedupKey = "k1", .ruleKey = QStringLiteral("tnt.lease_expiring")},
                               {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"), .contractId = QStringLiteral("con-1")})
                           .value()->id;
    ASSERT_TRUE(awaitResult(repo.saveDraftText(id, QStringLiteral("Your lease ends soon."))).isOk());
    EXPECT_FALSE(awaitResult(repo.queueDraftNow(id)).value()->figuresChanged());
    // The new end date comes with a later updated_at, since the clock has stood still since the
    // edit and the present time would equal it.
    execSql(*db, {QStringLiteral("UPDATE contracts SET end_date = '2026-03-20', updated_at = %1").arg(clock->nowMs() + 60000)});
    const QueueDraft d = *awaitResult(repo.queueDraftNow(id)).value();
    EXPECT_EQ(d.draft.renderedBody, QStringLiteral("Your lease ends soon."));
    // A lease's reminder has no installment, so no amount is given. The change shows only through
    // the offered text, which carries the new end date.
    EXPECT_FALSE(d.owedNow);
    ASSERT_TRUE(d.currentText);
    EXPECT_TRUE(d.currentText->contains(QStringLiteral("ends on 20/03/2026"))) << d.currentText->toStdString();
}

TEST_F(CommsRepositoryTest, ThirdPartyOwnerOfAContract) {
    EXPECT_EQ(awaitResult(repo.thirdPartyOwnerForContract("con-1")).value()->name, QStringLiteral("مالك العقار"));
    // The owner of con-2 is marked as the default one, so the contract has no third-party owner.
    // That is an ok result holding nothing, the same as for a contract that does not exist.
    writeCommsLease(*db, {.contractId = "con-2", .tenantId = "ten-2", .ownerId = "own-office", .ownerIsDefault = true});
    EXPECT_FALSE(awaitResult(repo.thirdPartyOwnerForContract("con-2")).value());
    EXPECT_FALSE(awaitResult(repo.thirdPartyOwnerForContract("no-contract")).value());
}

// A message about a tenant alone is about the earliest open installment of
// the contracts holding their units today or later (a renewed one until its
// own end); with nothing open, about the contract held today. Each case
// builds on the one before.
TEST_F(CommsRepositoryTest, ATenantsLeaseIsTheEarliestOpenInstallmentOfWhatTheyHold) {
    // The successor starts on 5 March 2026, the day after con-1 ends, and its first installment
    // falls due that same day. The tenant thus has two contracts to choose between.
    writeCommsLease(*db, {.contractId = QStringLiteral("con-2"), .contractNo = QStringLiteral("C-2026-002"),
                          .tenantNameAr = std::nullopt, .startDate = QStringLiteral("2026-03-05"),
                          .endDate = QStringLiteral("2027-03-04"), .ownerId = QStringLiteral("own-2")});
    addCommsInstallment(*db, "con-2", "inst-2", "2026-03-05", 150000);
    // In the first case inst-1 is moved a month before inst-2 and wins by date. With con-1 ended
    // on 28 February its unpaid rent no longer counts and inst-2 is next. Given back its end of 4
    // March but paid, con-1 still yields to the open inst-2. With all paid, con-1 is chosen
    // because it is held today, without an installment.
    const struct {
        const char* name;
        QStringList sql;
        const char* contract;     // "" for none
        const char* installment;  // "" for none
    } cases[] = {
        {"renewed early: its own open installment",
         {"UPDATE contracts SET status = 'renewed' WHERE id = 'con-1'",
          "UPDATE installments SET due_date = '2026-02-05' WHERE id = 'inst-1'"},
         "con-1", "inst-1"},
        {"the renewed contract's end has passed", {"UPDATE contracts SET end_date = '2026-02-28' WHERE id = 'con-1'"}, "con-2",
         "inst-2"},
        {"held today and paid: the successor's first",
         {"UPDATE contracts SET end_date = '2026-03-04' WHERE id = 'con-1'",
          "UPDATE installments SET paid_amount_minor = 150000 WHERE id = 'inst-1'"},
         "con-2", "inst-2"},
        {"nothing open: the contract held today", {"UPDATE installments SET paid_amount_minor = 150000"}, "con-1", ""},
        {"ended and deleted: no lease",
         {"UPDATE contracts SET status = 'terminated' WHERE id = 'con-1'", "UPDATE contracts SET deleted_at = 1 WHERE id = 'con-2'"},
         "", ""},
    };
    // Turns the table's "" into an empty optional, which is how the repository says that there is
    // no contract or installment.
    const auto some = [](const char* id) { return *id ? std::optional<QString>(QString::fromLatin1(id)) : std::nullopt; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(*db, c.sql);
        // The references go in with the tenant alone and come back with contract and installment
        // filled in. Finding no lease is still ok, with both left empty.
        const auto lease = awaitResult(repo.withTenantLease(
            {.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("ten-1"), .tenantId = QStringLiteral("ten-1")}));
        ASSERT_TRUE(lease.isOk());
        EXPECT_EQ(lease.value().contractId, some(c.contract));
        EXPECT_EQ(lease.value().installmentId, some(c.installment));
    }
}

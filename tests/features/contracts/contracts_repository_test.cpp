/*
 * Runs the contracts repository against a fixture database and checks activation, termination,
 * renewal and expiry by what ends up in the tables. Each test waits for the repository's
 * asynchronous result, then reads contracts, installments, number sequences and the change_log
 * journal back with SQL, so a refusal can be shown to have written nothing. A base fixture
 * supplies the database, a settable clock and premises with units and tenants; the termination and
 * expiry fixtures build on it and add their own rows. The clock matters throughout: contract
 * numbers take their year from it, and expiry is judged against it.
 */
#include "features/contracts/data/contracts_repository.h"

#include "core/formatting/calendar_date.h"
#include "core/formatting/person_text.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "scoped_time_zone.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>


namespace dv {
namespace {

using test::awaitResult;

// Lets the tests write dates as ISO literals.
QDate d(const char* iso) { return parseIsoDate(QString::fromLatin1(iso)); }

class ContractsRepositoryTest : public testing::Test {
protected:
    // Pins today to 1 June 2025, which is why new contract numbers in these tests begin with
    // C-2025. The body runs after the members are built, so the premises are written before the
    // clock is set.
    ContractsRepositoryTest() { fx.clock->set(QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC)); }

    // Activates a Gregorian contract at the standard VAT rate for the first tenant, so a test only
    // states the unit and the term. Rent is in minor units, and the default of 300000 carries
    // 45000 VAT for each monthly installment.
    Result<QString> activate(const QString& nodeId, const char* start, const char* end,
                             const QString& frequency = QStringLiteral("monthly"), std::int64_t rent = 300000) {
        return awaitResult(repo.activateNew(QStringLiteral("gregorian"), d(end), frequency, nodeId, Money(rent), d(start),
                                            premises.tenantIds.front(), QStringLiteral("standard")));
    }
    // Reads one column of the newest journal entry only. The column name is put into the SQL text
    // because a name cannot be bound as a parameter.
    QString lastJournal(const QString& column) {
        return fx.text(QStringLiteral("SELECT %1 FROM change_log ORDER BY seq DESC LIMIT 1").arg(column));
    }
    std::int64_t count(const QString& table) { return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

    // Must stay the first member: the repository and the premises below are both built from its
    // database, and members are initialised in declaration order and destroyed in reverse.
    test::AppDbFixture fx;
    ContractsRepository repo{*fx.db};
    // The tests rely on two units and two tenants here, and address them by index 0 and 1.
    test::ContractPremises premises = test::writeContractPremises(*fx.db, QStringLiteral("p"), 2, 2);
};

// ---------------------------------------------------------------- activation

TEST_F(ContractsRepositoryTest, ActivationNumbersByTheYearOfActivationAndJournalsTheSchedule) {
    // The term lies wholly in 2026 while the clock stands in 2025, so the number shows which of
    // the two years is used.
    const auto r = activate(premises.nodeIds[0], "2026-01-01", "2026-12-31");
    ASSERT_TRUE(r.isOk());
    const QString id = r.value();
    EXPECT_EQ(fx.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {id}), QStringLiteral("C-2025-0001"));
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = ?1"), {id}), QStringLiteral("active"));
    // Counting only rows with the expected VAT checks two things at once: there are twelve
    // installments, and each has 45000 VAT, 15 percent of 300000.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM installments WHERE contract_id = ?1 AND vat_amount_minor = 45000"), {id}), 12);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT role FROM contract_tenants WHERE contract_id = ?1"), {id}), QStringLiteral("primary"));
    // The schedule is journaled as a count on the contract's own entry, not as an entry for each
    // installment.
    EXPECT_EQ(lastJournal(QStringLiteral("changes")), QStringLiteral("{\"installments\":12}"));
    EXPECT_EQ(lastJournal(QStringLiteral("summary_key")), QStringLiteral("contract_activated"));

    // Uses the other unit, so no clash can interfere, and shows the sequence moving on by one
    // within the same year.
    const auto second = activate(premises.nodeIds[1], "2025-07-01", "2025-07-31");
    ASSERT_TRUE(second.isOk());
    EXPECT_EQ(fx.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {second.value()}),
              QStringLiteral("C-2025-0002"));
}

TEST_F(ContractsRepositoryTest, AnActiveContractBlocksTheUnitOverAnyDayOfItsTermBoundsIncluded) {
    ASSERT_TRUE(activate(premises.nodeIds[0], "2025-01-01", "2025-12-31").isOk());

    // The two terms share a single day, 1 January 2025, the last of one and the first of the
    // other. That is enough to block.
    const auto clash = activate(premises.nodeIds[0], "2024-01-01", "2025-01-01");
    ASSERT_TRUE(clash.isErr());
    EXPECT_EQ(clash.failure().code(), QStringLiteral("DVR-1003"));
    EXPECT_EQ(clash.failure().as<ConflictFailure>()->messageKey, QStringLiteral("unitAlreadyUnderContract"));
    // The detail carries the number of the contract that holds the unit.
    EXPECT_EQ(clash.failure().as<ConflictFailure>()->detail, QStringLiteral("C-2025-0001"));
    EXPECT_EQ(count(QStringLiteral("contracts")), 1);

    // Ending one day earlier leaves no shared day, so the same unit is accepted. A term may thus
    // lie before an existing one.
    EXPECT_TRUE(activate(premises.nodeIds[0], "2024-01-01", "2024-12-31").isOk());
}

// A renewed contract keeps its units to its own end (its successor starts
// after it), so it blocks over its term and only there.
TEST_F(ContractsRepositoryTest, EndedContractsNeverBlockTheUnitARenewedOneOnlyOverItsTerm) {
    // Gives each status its own premises and ids, so a contract activated in one round cannot
    // block the unit in the next.
    int n = 0;
    for (const char* status : {"expired", "terminated", "renewed"}) {
        SCOPED_TRACE(status);
        const auto p = test::writeContractPremises(*fx.db, QStringLiteral("s%1").arg(++n));
        // The term is left at the helper's default. The renewed case depends on that default
        // overlapping the first term tried below and ending before 1 January 2026.
        test::writeContractRow(*fx.db, {.id = QStringLiteral("old-%1").arg(n), .contractNo = QStringLiteral("C-OLD-%1").arg(n),
                                        .status = QString::fromLatin1(status), .nodeIds = p.nodeIds, .tenantIds = p.tenantIds});
        const bool renewed = QLatin1String(status) == QLatin1String("renewed");
        // Same unit and term for all three statuses: expired and terminated contracts let it
        // through, and only the renewed one refuses.
        EXPECT_EQ(activate(p.nodeIds[0], "2025-06-01", "2026-05-31").isOk(), !renewed);
        if (renewed) {
            // Starts after the renewed contract's own end, as a successor would, and is accepted.
            // The refused attempt just before has left nothing that blocks it.
            EXPECT_TRUE(activate(p.nodeIds[0], "2026-01-01", "2026-12-31").isOk());
        }
    }
}

TEST_F(ContractsRepositoryTest, RefusesABadTermBeforeAnyWriteAndConsumesNoNumber) {
    // One refused activation: the term and rent to try, and the single field error it must
    // produce.
    struct Case {
        const char* start;
        const char* end;
        std::int64_t rent;
        const char* field;
        const char* key;
    };
    // The first case is wrong twice, with an end before its start and a rent of 0, yet expects
    // only the date error. The range is therefore checked first and reported alone. The
    // single-month terms of the other two are valid, so only the rent can refuse them.
    for (const Case c : {Case{"2025-02-01", "2025-01-31", 0, "endDate", "invalidRange"},
                         Case{"2025-01-01", "2025-01-31", 0, "rent", "mustBePositive"},
                         Case{"2025-01-01", "2025-01-31", -5, "rent", "mustBePositive"}}) {
        SCOPED_TRACE(c.field);
        const auto r = activate(premises.nodeIds[0], c.start, c.end, QStringLiteral("monthly"), c.rent);
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure().code(), QStringLiteral("DVR-1001"));
        const QMap<QString, QString> expected{{QString::fromLatin1(c.field), QString::fromLatin1(c.key)}};
        // Compares the whole map, so an extra error on another field would fail too.
        EXPECT_EQ(r.failure().as<ValidationFailure>()->fieldErrors, expected);
    }
    // A frequency the repository does not know is not a field error a user could correct, so it
    // comes back as an unexpected failure.
    const auto unknown = activate(premises.nodeIds[0], "2025-01-01", "2025-12-31", QStringLiteral("fortnightly"));
    ASSERT_TRUE(unknown.isErr());
    EXPECT_TRUE(unknown.failure().is<UnexpectedFailure>());
    EXPECT_EQ(count(QStringLiteral("contracts")), 0);
    // The counter holds the next number to give out, so next_value - 1 is how many have been used.
    // COALESCE covers a sequence with no row yet, where SUM yields NULL.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COALESCE(SUM(next_value - 1), 0) FROM number_sequences WHERE seq_key LIKE 'contract-%'")), 0);
    EXPECT_EQ(count(QStringLiteral("change_log")), 0);

    // A valid activation after all the refusals still gets number 1, so no gap was left in the
    // numbering.
    ASSERT_TRUE(activate(premises.nodeIds[0], "2025-01-01", "2025-12-31").isOk());
    EXPECT_EQ(fx.text(QStringLiteral("SELECT contract_no FROM contracts")), QStringLiteral("C-2025-0001"));
}

TEST_F(ContractsRepositoryTest, TwoActivationsOfOneUnitAtOnceLetOnlyOneThrough) {
    // Both are posted before either runs: the check must see the other's insert.
    auto a = repo.activateNew(QStringLiteral("gregorian"), d("2025-12-31"), QStringLiteral("monthly"), premises.nodeIds[0],
                              Money(1000), d("2025-01-01"), premises.tenantIds[0], QStringLiteral("exempt"));
    // Names another tenant and a later start, so the only thing the two have in common is the unit
    // and the days from June to December.
    auto b = repo.activateNew(QStringLiteral("gregorian"), d("2025-12-31"), QStringLiteral("monthly"), premises.nodeIds[0],
                              Money(1000), d("2025-06-01"), premises.tenantIds[1], QStringLiteral("exempt"));
    // Neither result is awaited until both calls are posted; awaiting the first earlier would turn
    // this into two activations in sequence. The one posted first wins.
    const auto ra = awaitResult(a);
    const auto rb = awaitResult(b);
    EXPECT_TRUE(ra.isOk());
    ASSERT_TRUE(rb.isErr());
    // The loser is told the winner's number, which can only be known if its check ran after the
    // first insert.
    EXPECT_EQ(rb.failure().as<ConflictFailure>()->detail, QStringLiteral("C-2025-0001"));
    EXPECT_EQ(count(QStringLiteral("contracts")), 1);
}

TEST_F(ContractsRepositoryTest, ReadsTheContractItsInstallmentsAndThePrimaryTenantsAddress) {
    // January to March gives a short schedule of three monthly installments.
    const QString id = activate(premises.nodeIds[0], "2025-01-01", "2025-03-31").value();
    auto one = repo.watchOne(id);
    auto installments = repo.watchInstallments(id);
    // The watchers deliver later, so wait until both have a first value before reading either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return one->value() && installments->value(); }, test::kAwaitLimitMs));
    // There are two levels here: the outer value says whether the watcher has answered, the inner
    // one whether the contract exists.
    ASSERT_TRUE(one->value()->has_value());
    EXPECT_EQ((*one->value())->frequency, QStringLiteral("monthly"));
    ASSERT_EQ(installments->value()->size(), 3u);
    // Installments come in schedule order and are numbered from 1, so index 2 holds number 3.
    EXPECT_EQ(installments->value()->at(2).seqNo, 3);

    // A cancelled installment stays in the list. A run already under way may
    // answer first with the rows before the cancel: wait for the cancel's own.
    ASSERT_TRUE(awaitResult(fx.db->run<Unit>([id](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE installments SET cancelled_at = 1 WHERE contract_id = ?1 AND seq_no = 2"), {id});
                    return Unit{};
                })).isOk());
    // Waits on the cancelled row itself rather than on any new value, because an earlier answer
    // also has three rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return installments->value()->size() == 3u && installments->value()->at(1).cancelledAt; },
                                test::kAwaitLimitMs));
    ASSERT_EQ(installments->value()->size(), 3u);
    EXPECT_TRUE(installments->value()->at(1).cancelledAt.has_value());

    EXPECT_EQ(awaitResult(repo.primaryTenantName(id)).value(), QStringLiteral("مستأجر 1"));
    // Changes the tenant directly, so the second read must show the current salutation: its Arabic
    // form and a space now stand before the name.
    test::execSql(*fx.db, {QStringLiteral("UPDATE tenants SET salutation = 'dr' WHERE id = '%1'").arg(premises.tenantIds[0])});
    EXPECT_EQ(awaitResult(repo.primaryTenantName(id)).value(), *salutationAr(QStringLiteral("dr")) + QStringLiteral(" مستأجر 1"));
    // A contract with no tenant rows gives an empty name, not a failure.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("bare"), .contractNo = QStringLiteral("C-B")});
    EXPECT_EQ(awaitResult(repo.primaryTenantName(QStringLiteral("bare"))).value(), QString());
}

// ---------------------------------------------------------------- termination

class TerminationTest : public ContractsRepositoryTest {
protected:
    // Seeds one active contract over both units and both tenants, running 1 March to 29 May 2025.
    // The base fixture is already complete at this point, so its premises can be used.
    TerminationTest() {
        test::writeContractRow(*fx.db, {.id = QStringLiteral("con"), .contractNo = QStringLiteral("C-2025-0001"),
                                        .startDate = QStringLiteral("2025-03-01"), .endDate = QStringLiteral("2025-05-29"),
                                        .nodeIds = premises.nodeIds, .tenantIds = premises.tenantIds});
        // Three 30-day periods, the last partly paid.
        const char* periods[][2] = {{"2025-03-01", "2025-03-30"}, {"2025-03-31", "2025-04-29"}, {"2025-04-30", "2025-05-29"}};
        // Ids i1 to i3 match sequence numbers 1 to 3. Only the third has a payment, 1000 of its
        // 345000, so it is the later installment that a termination in March has to leave alone.
        for (int i = 0; i < 3; ++i)
            test::writeInstallmentRow(*fx.db, {.id = QStringLiteral("i%1").arg(i + 1), .contractId = QStringLiteral("con"),
                                               .seqNo = i + 1, .periodStart = QString::fromLatin1(periods[i][0]),
                                               .periodEnd = QString::fromLatin1(periods[i][1]), .baseMinor = 300000,
                                               .vatMinor = 45000, .paidMinor = i == 2 ? 1000 : 0});
    }
    // Ends the seeded contract on the given day with a fixed reason, 500 of the deposit refunded
    // and no withheld amount stated.
    VoidResult terminate(const char* day) {
        return awaitResult(repo.terminate(QStringLiteral("con"), Money(500), std::nullopt, QStringLiteral("moving"), d(day)));
    }
    // Puts an installment's period, due date, base plus VAT and cancellation time into one string,
    // so a single comparison covers them all. The IFNULL is needed because joining NULL with ||
    // would turn the whole string into NULL.
    QString installment(const QString& id) {
        return fx.text(QStringLiteral("SELECT period_start || ' ' || period_end || ' ' || due_date || ' ' || base_amount_minor "
                                      "|| '+' || vat_amount_minor || ' ' || IFNULL(cancelled_at, '-') FROM installments "
                                      "WHERE id = ?1"),
                       {id});
    }
};

TEST_F(TerminationTest, ProratesTheStraddlingInstallmentCancelsLaterUnpaidOnesAndKeepsPaidOnes) {
    // New York springs forward on 9 March, inside the prorated period: days are calendar days.
    const VoidResult r = [&] {
        // The zone applies only inside the lambda, so it is restored before the checks below run.
        const test::ScopedTimeZone zone("America/New_York");
        return terminate("2025-03-10");
    }();

    ASSERT_TRUE(r.isOk());
    // The cancellation time must come from the injected clock, which is what makes the exact
    // comparison on the second installment possible.
    const QString now = QString::number(fx.clock->nowMs());
    // 1 to 10 March is 10 of 30 days with both ends counted, so 300000 becomes 100000 and 45000
    // becomes 15000. The period now ends on the termination day, while the due date stays.
    EXPECT_EQ(installment(QStringLiteral("i1")), QStringLiteral("2025-03-01 2025-03-10 2025-03-01 100000+15000 -"));
    // Starts after the termination and has no payment, so it is cancelled. Its period and amounts
    // are kept as they were.
    EXPECT_EQ(installment(QStringLiteral("i2")), QStringLiteral("2025-03-31 2025-04-29 2025-03-31 300000+45000 ") + now);
    // Also starts after the termination, but the 1000 already paid keeps it uncancelled and at its
    // full amount.
    EXPECT_EQ(installment(QStringLiteral("i3")), QStringLiteral("2025-04-30 2025-05-29 2025-04-30 300000+45000 -"));
    // The withheld amount was not given and is stored as NULL, shown as a dash, rather than as 0.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status || ' ' || terminated_on || ' ' || termination_reason || ' ' || "
                                     "deposit_refunded_minor || ' ' || IFNULL(deposit_withheld_minor, '-') FROM contracts")),
              QStringLiteral("terminated 2025-03-10 moving 500 -"));
    // The counts agree with the rows above: one installment cancelled, one prorated, and the paid
    // one in neither count.
    EXPECT_EQ(lastJournal(QStringLiteral("changes")),
              QStringLiteral("{\"terminated_on\":\"2025-03-10\",\"cancelled\":1,\"prorated\":1}"));
    EXPECT_EQ(lastJournal(QStringLiteral("summary_key")), QStringLiteral("contract_terminated"));
}

TEST_F(TerminationTest, OnTheEndDateChangesNoInstallmentAndAfterItIsRefused) {
    // One day past the end date of 29 May. The refusal names the termination date field, and the
    // contract is still active afterwards.
    const VoidResult late = terminate("2025-05-30");
    ASSERT_TRUE(late.isErr());
    EXPECT_EQ(late.failure().code(), QStringLiteral("DVR-1001"));
    EXPECT_EQ(late.failure().as<ValidationFailure>()->fieldErrors.value(QStringLiteral("terminationDate")),
              QStringLiteral("invalidRange"));
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts")), QStringLiteral("active"));

    // The last day of the term is allowed. The final period then runs its full length and nothing
    // starts later, so both counts in the journal are 0.
    ASSERT_TRUE(terminate("2025-05-29").isOk());
    EXPECT_EQ(lastJournal(QStringLiteral("changes")),
              QStringLiteral("{\"terminated_on\":\"2025-05-29\",\"cancelled\":0,\"prorated\":0}"));

    // The day lies inside the term, so only the status left by the termination above can cause
    // this refusal.
    const VoidResult again = terminate("2025-05-01");
    ASSERT_TRUE(again.isErr());
    EXPECT_EQ(again.failure().as<ConflictFailure>()->messageKey, QStringLiteral("contractNotActive"));
    // An unknown id gives a not-found failure that carries the table and the id.
    const auto missing = awaitResult(repo.terminate(QStringLiteral("nope"), std::nullopt, std::nullopt, std::nullopt, d("2025-04-01")));
    EXPECT_EQ(missing.failure(), AppFailure(NotFoundFailure{QStringLiteral("contracts"), QStringLiteral("nope")}));
}

// ---------------------------------------------------------------- renewal

TEST_F(ContractsRepositoryTest, RenewalReplacesTheContractWithTheSameTenantsAndJournalsBoth) {
    // The old contract ends the day before the renewal starts, so their terms on the shared unit
    // touch without overlapping. Its number and rent differ from anything a new activation would
    // produce by default.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("old"), .contractNo = QStringLiteral("C-2024-0007"),
                                    .startDate = QStringLiteral("2024-06-01"), .endDate = QStringLiteral("2025-05-31"),
                                    .rentMinor = 250000, .nodeIds = {premises.nodeIds[0]}, .tenantIds = premises.tenantIds});
    // No rent is passed, so the renewal takes over the old contract's 250000.
    const auto r = awaitResult(repo.renew(QStringLiteral("old"), d("2026-05-31"), std::nullopt, d("2025-06-01")));
    ASSERT_TRUE(r.isOk());
    const QString id = r.value();
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'old'")), QStringLiteral("renewed"));
    // The new contract points back to the old one and gets a fresh number for the clock's year
    // instead of reusing C-2024-0007.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status || ' ' || renewed_from_id || ' ' || rent_amount_minor || ' ' || contract_no "
                                     "FROM contracts WHERE id = ?1"),
                      {id}),
              QStringLiteral("active old 250000 C-2025-0001"));
    // Both tenants move over with their roles. Sorting the roles in descending order puts primary
    // before co_tenant, which fixes the order of the joined text.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT group_concat(tenant_id || ':' || role, ',') FROM "
                                     "(SELECT * FROM contract_tenants WHERE contract_id = ?1 ORDER BY role DESC)"),
                      {id}),
              premises.tenantIds[0] + QStringLiteral(":primary,") + premises.tenantIds[1] + QStringLiteral(":co_tenant"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM installments WHERE contract_id = ?1"), {id}), 12);
    // Two entries in order: the new contract's insert with its installment count, then the old
    // contract's update, which names the renewal's id.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT group_concat(entity_id || ',' || op || ',' || summary_key || ',' || IFNULL(changes, '-'), ' | ') "
                                     "FROM (SELECT * FROM change_log ORDER BY seq)")),
              id + QStringLiteral(",I,contract_activated,{\"installments\":12} | old,U,contract_renewed,{\"renewal\":\"") + id +
                  QStringLiteral("\"}"));
}

TEST_F(ContractsRepositoryTest, RenewalRefusalsWriteNothingAndLeaveTheOldContract) {
    // An expired contract can still be renewed, so the cases on this one get past the status check
    // and reach the term, rent and unit checks.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("old"), .contractNo = QStringLiteral("C-OLD"), .status = QStringLiteral("expired"),
                                    .startDate = QStringLiteral("2024-01-01"), .endDate = QStringLiteral("2024-12-31"),
                                    .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
    // Sits on the second unit, which no other contract uses, so its refusal can come only from its
    // status.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("gone"), .contractNo = QStringLiteral("C-GONE"),
                                    .status = QStringLiteral("terminated"), .nodeIds = {premises.nodeIds[1]}});
    // The unit was let to someone else in the meantime.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("other"), .contractNo = QStringLiteral("C-OTHER"),
                                    .startDate = QStringLiteral("2025-03-01"), .endDate = QStringLiteral("2025-08-31"),
                                    .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[1]}});
    // One refused renewal. Holding the complete failure lets kind, code and details be compared in
    // one step; an empty rent means keeping the old one.
    struct Case {
        const char* name;
        const char* id;
        const char* start;
        const char* end;
        std::optional<Money> rent;
        AppFailure failure;
    };
    // The cases also fix the order of the checks. The first has a bad range and a zero rent but
    // reports the range. The second covers all of 2025, which overlaps C-OTHER from March to
    // August, yet reports the rent, so field errors come before the unit clash.
    const Case cases[] = {
        {"end before start, no rent", "old", "2025-02-01", "2025-01-31", Money(0),
         ValidationFailure::of(QStringLiteral("endDate"), QStringLiteral("invalidRange"))},
        {"rent under one minor unit", "old", "2025-01-01", "2025-12-31", Money(0),
         ValidationFailure::of(QStringLiteral("rent"), QStringLiteral("mustBePositive"))},
        {"unit let to another contract", "old", "2025-01-01", "2025-12-31", std::nullopt,
         ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), QStringLiteral("C-OTHER")}},
        {"terminated contract", "gone", "2025-01-01", "2025-12-31", std::nullopt,
         ConflictFailure{QStringLiteral("contractNotRenewable"), std::nullopt}},
        {"no such contract", "nope", "2025-01-01", "2025-12-31", std::nullopt,
         NotFoundFailure{QStringLiteral("contracts"), QStringLiteral("nope")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = awaitResult(repo.renew(QString::fromLatin1(c.id), d(c.end), c.rent, d(c.start)));
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), c.failure);
    }
    // After five refusals the old contract has the status it began with, the three seeded rows are
    // the only contracts, and neither the journal nor the number sequence has moved.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'old'")), QStringLiteral("expired"));
    EXPECT_EQ(count(QStringLiteral("contracts")), 3);
    EXPECT_EQ(count(QStringLiteral("change_log")), 0);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COALESCE(SUM(next_value - 1), 0) FROM number_sequences WHERE seq_key LIKE 'contract-%'")), 0);
}

// ---------------------------------------------------------------- expiry

class ExpiryTest : public ContractsRepositoryTest {
protected:
    // Moves the clock on to 1 March 2026, replacing the day set by the base fixture, and seeds
    // rows around it: one ended the day before, one two months before, one ending today and one
    // already terminated. The contract number repeats the id, as only the id matters here.
    ExpiryTest() {
        fx.clock->set(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        const struct {
            const char* id;
            const char* status;
            const char* end;
        } rows[] = {{"ended", "active", "2026-02-28"}, {"long-ended", "active", "2025-12-31"},
                    {"ends-today", "active", "2026-03-01"}, {"stopped", "terminated", "2025-06-30"}};
        for (const auto& row : rows)
            test::writeContractRow(*fx.db, {.id = QString::fromLatin1(row.id), .contractNo = QString::fromLatin1(row.id),
                                            .status = QString::fromLatin1(row.status), .startDate = QStringLiteral("2025-01-01"),
                                            .endDate = QString::fromLatin1(row.end)});
    }
    // Gives every contract's status in one string, sorted by id so that the text does not depend
    // on the order of writing.
    QString statuses() {
        return fx.text(QStringLiteral("SELECT group_concat(id || '=' || status, ' ') FROM (SELECT * FROM contracts ORDER BY id)"));
    }
};

TEST_F(ExpiryTest, MarksEachEndedContractOnceWithOneJournalEntry) {
    const auto first = awaitResult(repo.markExpired());
    ASSERT_TRUE(first.isOk());
    // Only the two active contracts whose end lies before today count. The one ending today stays
    // active because its last day still belongs to the term, and the terminated one keeps its
    // status although its end has passed.
    EXPECT_EQ(first.value(), 2);
    EXPECT_EQ(statuses(), QStringLiteral("ended=expired ends-today=active long-ended=expired stopped=terminated"));
    // Each expired contract gets one update entry with no changes recorded, shown as a dash.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT group_concat(entity_id || ':' || op || ':' || summary_key || ':' || IFNULL(changes, '-'), ' ') "
                                     "FROM (SELECT * FROM change_log ORDER BY entity_id)")),
              QStringLiteral("ended:U:contract_expired:- long-ended:U:contract_expired:-"));

    // A second run finds no active contract past its end, so it returns 0 and the journal stays at
    // two entries. Running it repeatedly is therefore harmless to the journal.
    const auto second = awaitResult(repo.markExpired());
    EXPECT_EQ(second.value(), 0);
    EXPECT_EQ(count(QStringLiteral("change_log")), 2);
}

TEST_F(ExpiryTest, AJournalFailureLeavesEveryContractActive) {
    // Makes the journal refuse just the expiry entries, with a trigger that aborts the insert.
    // SQLite keeps a temporary trigger to the connection that created it, so it has to be set
    // through the same database object the repository uses.
    ASSERT_TRUE(awaitResult(fx.db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER refuse_expiry BEFORE INSERT ON change_log "
                                                 "WHEN NEW.summary_key = 'contract_expired' BEGIN SELECT RAISE(ABORT, 'journal full'); END"));
                    return Unit{};
                })).isOk());
    const auto r = awaitResult(repo.markExpired());
    ASSERT_TRUE(r.isErr());
    // The error raised inside the database reaches the caller as a failed result, not as a partial
    // count.
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    // Both ended contracts are still active, so the status changes are undone together with the
    // refused journal entry. No contract may be expired without its entry.
    EXPECT_EQ(statuses(), QStringLiteral("ended=active ends-today=active long-ended=active stopped=terminated"));
    EXPECT_EQ(count(QStringLiteral("change_log")), 0);
}

}  // namespace
}  // namespace dv

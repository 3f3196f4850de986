/*
 * Checks how a few record ids become the variables and the recipient of a message. Each test
 * writes rows with the comms fixtures, builds a ComposeRefs that names as little as possible, and
 * lets resolveContext follow the links from there. The expected values fix the formatting (dates,
 * money, names per language), the precedence between sources, and the difference between a
 * variable that is present but empty and one that is absent. Most tests go through resolve(),
 * which records a failure; the last one calls the repository directly because it expects an error.
 */
#include "features/comms/data/comms_repository.h"

#include "core/formatting/money_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"

using namespace dv;
using namespace dv::test;

namespace {

// The database comes from a base class, which is constructed before the members, so repo can bind
// to *db in its initializer.
class VariableResolverTest : public ::testing::Test, protected AppDbFixture {
protected:
    // The currency locale is global to the process and one test changes it, so it is set back to
    // Arabic to keep later tests independent of the order they run in.
    void TearDown() override { setCurrencyLocale(QStringLiteral("ar")); }

    // A failed call is recorded with its code and gives an empty context, so the caller's checks
    // go on to fail one by one instead of stopping at a missing result.
    ResolvedContext resolve(const ComposeRefs& refs, const QString& locale = QStringLiteral("ar"),
                            const QString& audience = QStringLiteral("tenant")) {
        const auto r = awaitResult(repo.resolveContext(audience, locale, refs));
        EXPECT_TRUE(r.isOk()) << (r.isErr() ? r.failure().code().toStdString() : "");
        return r.isOk() ? r.value() : ResolvedContext{};
    }

    // No contract or tenant id is filled in: whatever the result says about them was found by
    // following the installment.
    static ComposeRefs installmentRefs(const QString& id) {
        return {.entityTable = QStringLiteral("installments"), .entityId = id, .installmentId = id};
    }
    static ComposeRefs contractRefs(const QString& id) {
        return {.entityTable = QStringLiteral("contracts"), .entityId = id, .contractId = id};
    }

    CommsRepository repo{*db};
};

}  // namespace

TEST_F(VariableResolverTest, AnInstallmentAloneGivesTheContractAndThePrimaryTenant) {
    writeCommsOrg(*db, QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QStringLiteral("ar"), 0,
                  QStringLiteral("0112223333"));
    writeCommsLease(*db, {.startDate = QStringLiteral("2025-03-05"), .rentMinor = 150000});
    // In minor units: 130000 base plus 20000 VAT makes the installment 1,500.00, and the 50000
    // already paid leaves a balance of 1,000.00.
    addCommsInstallment(*db, QStringLiteral("con-1"), QStringLiteral("inst-1"), QStringLiteral("2025-03-05"), 130000, 20000, 50000);

    const TemplateVars ar = resolve(installmentRefs(QStringLiteral("inst-1"))).vars;
    EXPECT_EQ(ar.value("tenantName"), QStringLiteral("أحمد"));
    EXPECT_EQ(ar.value("contractNo"), QStringLiteral("C-2025-001"));
    EXPECT_EQ(ar.value("leaseStartDate"), QStringLiteral("05/03/2025"));
    EXPECT_EQ(ar.value("leaseStartDateHijri"), QStringLiteral("05/09/1446"));  // 5 Ramadan 1446
    EXPECT_EQ(ar.value("leaseEndDate"), QStringLiteral("04/03/2026"));
    EXPECT_EQ(ar.value("dueDate"), QStringLiteral("05/03/2025"));
    EXPECT_EQ(ar.value("dueDateHijri"), QStringLiteral("05/09/1446"));
    EXPECT_EQ(ar.value("installmentAmount"), QStringLiteral("1,500.00 ر.س"));
    EXPECT_EQ(ar.value("remainingBalance"), QStringLiteral("1,000.00 ر.س"));
    EXPECT_EQ(ar.value("unitName"), QStringLiteral("شقة 1"));
    EXPECT_EQ(ar.value("propertyName"), QStringLiteral("برج الريان"));
    EXPECT_EQ(ar.value("companyName"), QStringLiteral("مكتب الريان"));
    EXPECT_EQ(ar.value("companyPhone"), QStringLiteral("0112223333"));
    // contains() is needed here, because value() gives an empty string both for a missing name and
    // for an empty value.
    EXPECT_FALSE(ar.contains("ownerName"));  // owners are never derived
    EXPECT_FALSE(ar.contains("ticketTitle"));

    // The message's language decides the currency word and the names, whatever the interface's.
    for (const QString& interface : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(interface.toStdString());
        // Switches the interface's currency language while the message language is passed
        // separately, so a formatter that read the global setting would fail in one of the two
        // rounds.
        setCurrencyLocale(interface);
        EXPECT_EQ(resolve(installmentRefs(QStringLiteral("inst-1")), QStringLiteral("en")).vars.value("rentAmount"),
                  QStringLiteral("1,500.00 SAR"));
        EXPECT_EQ(resolve(installmentRefs(QStringLiteral("inst-1")), QStringLiteral("ar")).vars.value("rentAmount"),
                  QStringLiteral("1,500.00 ر.س"));
    }
    EXPECT_EQ(resolve(installmentRefs(QStringLiteral("inst-1")), QStringLiteral("en")).vars.value("companyName"),
              QStringLiteral("Al Rayyan"));
}

TEST_F(VariableResolverTest, NamesAndSalutationsInTheMessageLanguage) {
    // The English name is nothing but spaces, which counts as missing, so English messages fall
    // back to the Arabic name.
    writeCommsOrg(*db, QStringLiteral("مكتب الريان"), QStringLiteral("   "));
    writeCommsLease(*db);
    struct Case {
        const char* tenantId;
        std::optional<QString> nameEn, salutation;
        QString arName, enName, arSalutation, enSalutation;
    };
    // Known salutation codes are translated, and other text is passed on trimmed. Names are
    // treated differently: " Huda " keeps its spaces, and an English name that is blank or missing
    // gives way to the Arabic one.
    const std::vector<Case> cases = {
        {"t-dr", QStringLiteral(" Huda "), QStringLiteral("dr"), "هدى", " Huda ", "الدكتور", "Dr."},
        {"t-usta", QStringLiteral("Huda"), QStringLiteral("usta"), "هدى", "Huda", "الأستاذة", "Ms."},
        {"t-blank-en", QStringLiteral("  "), QStringLiteral("  Hajj  "), "هدى", "هدى", "Hajj", "Hajj"},
        {"t-none", std::nullopt, std::nullopt, "هدى", "هدى", "", ""},
        {"t-upper", std::nullopt, QStringLiteral("DR"), "هدى", "هدى", "DR", "DR"},  // codes are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenantId);
        // The new tenant is not linked to the contract, so its name can only come from the
        // tenantId set below.
        writeCommsTenant(*db, c.tenantId, QStringLiteral("هدى"), c.nameEn, c.salutation);
        // A given tenant is used, not the contract's primary tenant.
        ComposeRefs refs = contractRefs(QStringLiteral("con-1"));
        refs.tenantId = QString::fromLatin1(c.tenantId);
        const TemplateVars ar = resolve(refs, QStringLiteral("ar")).vars;
        const TemplateVars en = resolve(refs, QStringLiteral("en")).vars;
        EXPECT_EQ(ar.value("tenantName"), c.arName);
        EXPECT_EQ(en.value("tenantName"), c.enName);
        EXPECT_EQ(ar.value("tenantSalutation"), c.arSalutation);
        EXPECT_EQ(en.value("tenantSalutation"), c.enSalutation);
        EXPECT_EQ(en.value("companyName"), QStringLiteral("مكتب الريان"));  // blank English name
    }
}

TEST_F(VariableResolverTest, ReceiptValuesBeatTheInstallmentsBalance) {
    writeCommsLease(*db);
    // Unpaid, so the installment's own balance is 1,000.00. The receipts below say 400.00, which
    // makes it visible which source was used.
    addCommsInstallment(*db, QStringLiteral("con-1"), QStringLiteral("inst-1"), QStringLiteral("2025-04-01"), 100000);
    struct Case {
        QString method, ar, en;
    };
    // A method without a translation, such as "crypto", is shown as it was given in both
    // languages.
    for (const Case& c : std::vector<Case>{{"bank_transfer", "تحويل بنكي", "Bank transfer"},
                                           {"cash", "نقداً", "Cash"},
                                           {"crypto", "crypto", "crypto"}}) {
        ComposeRefs refs = installmentRefs(QStringLiteral("inst-1"));
        // Money counts minor units: 60000 reads as 600.00 and 40000 as 400.00.
        refs.receipt = ReceiptVars{.receiptNo = QStringLiteral("RCP-2025-000007"),
                                   .paidOn = QDate(2025, 4, 2),
                                   .amount = Money(60000),
                                   .method = c.method,
                                   .remaining = Money(40000)};
        const TemplateVars ar = resolve(refs, QStringLiteral("ar")).vars;
        const TemplateVars en = resolve(refs, QStringLiteral("en")).vars;
        EXPECT_EQ(ar.value("paymentMethod"), c.ar);
        EXPECT_EQ(en.value("paymentMethod"), c.en);
        EXPECT_EQ(en.value("paidAmount"), QStringLiteral("600.00 SAR"));
        EXPECT_EQ(en.value("paymentDate"), QStringLiteral("02/04/2025"));
        EXPECT_EQ(en.value("receiptNo"), QStringLiteral("RCP-2025-000007"));
        EXPECT_EQ(en.value("remainingBalance"), QStringLiteral("400.00 SAR"));
    }
    // Without a remaining balance in the receipt, the installment's stays.
    ComposeRefs refs = installmentRefs(QStringLiteral("inst-1"));
    // With remaining left unset, the variable falls back to the installment: 100000 due and
    // nothing paid gives 1,000.00.
    refs.receipt = ReceiptVars{.receiptNo = QStringLiteral("R"), .paidOn = QDate(2025, 4, 2), .amount = Money(1), .method = "cash"};
    EXPECT_EQ(resolve(refs, QStringLiteral("en")).vars.value("remainingBalance"), QStringLiteral("1,000.00 SAR"));
}

TEST_F(VariableResolverTest, TicketsGiveThePropertyWithOrWithoutAUnit) {
    // Kept in a variable so that the property and unit ids given to the tickets are derived from
    // the same spec as the rows written.
    const CommsLeaseSpec lease;
    writeCommsLease(*db, lease);
    addCommsTicket(*db, QStringLiteral("tk-unit"), commsPropertyId(lease), commsUnitId(lease, 1), QStringLiteral("تسريب مياه"),
                   QStringLiteral("2025-06-09"), 45050);
    // No unit, date or cost is given, so these variables must come out empty while the property is
    // still found.
    addCommsTicket(*db, QStringLiteral("tk-building"), commsPropertyId(lease), std::nullopt, QStringLiteral("Lift"));

    const TemplateVars unit =
        resolve({.entityTable = "maintenance_tickets", .entityId = "tk-unit", .ticketId = QStringLiteral("tk-unit")}).vars;
    EXPECT_EQ(unit.value("ticketTitle"), QStringLiteral("تسريب مياه"));
    EXPECT_EQ(unit.value("scheduledOn"), QStringLiteral("09/06/2025"));
    EXPECT_EQ(unit.value("ticketCost"), QStringLiteral("450.50 ر.س"));
    EXPECT_EQ(unit.value("unitName"), QStringLiteral("شقة 1"));

    const TemplateVars building =
        resolve({.entityTable = "maintenance_tickets", .entityId = "tk-building", .ticketId = QStringLiteral("tk-building")}).vars;
    EXPECT_EQ(building.value("propertyName"), QStringLiteral("برج الريان"));
    // The ticket was read but has no unit, so the name is present with an empty value. companyName
    // below is absent altogether, since no office row was written.
    EXPECT_TRUE(building.contains("unitName"));
    EXPECT_EQ(building.value("unitName"), QString());
    EXPECT_EQ(building.value("scheduledOn"), QString());
    EXPECT_EQ(building.value("ticketCost"), QString());
    EXPECT_FALSE(building.contains("companyName"));  // no organisation yet
}

TEST_F(VariableResolverTest, ExtraFieldsOfTenantThenContractThenTicket) {
    writeCommsLease(*db);
    // The tenant and the contract hold the same field key with different numbers, so the result
    // shows which of them takes precedence.
    addCommsExtraField(*db, "tenants", "ten-1", "cf_1_100", {.number = 5.0});
    addCommsExtraField(*db, "contracts", "con-1", "cf_1_100", {.number = 7.0});
    addCommsExtraField(*db, "contracts", "con-1", "cf_2_200", {.number = 2.5});
    // Holds a text and a number at once; the text is the one used.
    addCommsExtraField(*db, "contracts", "con-1", "cf_3_300", {.text = QStringLiteral("بوابة شمالية"), .number = 1.0});
    // Unlike the built-in dates, which are written day first, this date comes out exactly as
    // stored.
    addCommsExtraField(*db, "contracts", "con-1", "cf_4_400", {.date = QStringLiteral("2025-12-31")});
    // A field with no value of any kind still defines its variable, with an empty string.
    addCommsExtraField(*db, "contracts", "con-1", "cf_5_500", {});
    addCommsExtraField(*db, "owners", "own-1", "cf_6_600", {.text = QStringLiteral("never read")});
    const TemplateVars vars = resolve(contractRefs(QStringLiteral("con-1"))).vars;
    // The variable name is "cf_" put before the field key, and this key already starts with "cf_",
    // hence the doubled prefix. A whole number keeps one decimal, so 5 becomes "5.0".
    EXPECT_EQ(vars.value("cf_cf_1_100"), QStringLiteral("5.0"));  // the tenant's, not the contract's 7.0
    EXPECT_EQ(vars.value("cf_cf_2_200"), QStringLiteral("2.5"));
    EXPECT_EQ(vars.value("cf_cf_3_300"), QStringLiteral("بوابة شمالية"));
    EXPECT_EQ(vars.value("cf_cf_4_400"), QStringLiteral("2025-12-31"));
    EXPECT_TRUE(vars.contains("cf_cf_5_500"));
    EXPECT_EQ(vars.value("cf_cf_5_500"), QString());
    EXPECT_FALSE(vars.contains("cf_cf_6_600"));
}

TEST_F(VariableResolverTest, RecipientSnapshotsAsStoredJson) {
    writeCommsLease(*db);
    // Without a phone the key is left out of the JSON instead of being written as null.
    EXPECT_EQ(resolve(contractRefs("con-1")).recipient->toJson(), QStringLiteral(R"({"name":"أحمد"})"));

    addCommsTenantPhone(*db, "ten-1", "+966500000001", "mobile", true);
    // This number is neither the first one nor the one flagged true, yet its whatsapp kind makes
    // it the one chosen.
    addCommsTenantPhone(*db, "ten-1", "+966501234567", "whatsapp", false);
    addCommsTenantPhone(*db, "ten-1", "+966500000003", "home", false);
    const auto tenant = resolve(contractRefs("con-1")).recipient;
    ASSERT_TRUE(tenant);
    EXPECT_EQ(tenant->toJson(), QStringLiteral(R"({"name":"أحمد","phone_e164":"+966501234567"})"));
    EXPECT_EQ(RecipientSnapshot::fromJson(tenant->toJson()), *tenant);
    // A null name and text that is not JSON both read as an empty snapshot, so a damaged stored
    // value raises no error.
    EXPECT_EQ(RecipientSnapshot::fromJson(QStringLiteral(R"({"name":null})")), RecipientSnapshot{});
    EXPECT_EQ(RecipientSnapshot::fromJson(QStringLiteral("not json")), RecipientSnapshot{});

    // Owners: their row, deleted or not; contractors: what the ticket holds.
    ComposeRefs owner{.entityTable = "owners", .entityId = "own-1", .ownerId = QStringLiteral("own-1")};
    EXPECT_EQ(resolve(owner, "ar", "owner").recipient, (RecipientSnapshot{QStringLiteral("مالك العقار"), std::nullopt}));
    // An id with no row gives no recipient, but the call itself succeeds, as resolve() checks.
    owner.ownerId = QStringLiteral("missing");
    EXPECT_FALSE(resolve(owner, "ar", "owner").recipient);
    // No ticket row is written for this id. The phone is taken from the refs exactly as typed,
    // without conversion to the international form, and the name stays empty.
    ComposeRefs contractor{.entityTable = "maintenance_tickets", .entityId = "tk", .contractorPhone = QStringLiteral("0550000000")};
    EXPECT_EQ(resolve(contractor, "ar", "contractor").recipient, (RecipientSnapshot{QString(), QStringLiteral("0550000000")}));
    contractor.contractorPhone.reset();
    EXPECT_FALSE(resolve(contractor, "ar", "contractor").recipient);
    // An audience the resolver does not know gives no recipient, even though the contract has a
    // tenant with phones.
    EXPECT_FALSE(resolve(contractRefs("con-1"), "ar", "landlord").recipient);
}

TEST_F(VariableResolverTest, AStoredDateThatIsNoIsoDateFailsTheWholeCall) {
    // The date is written day first, while the store's dates are year first. The resolver must
    // fail instead of leaving the variable out, so that no message is composed from an unreadable
    // date.
    writeCommsLease(*db, {.endDate = QStringLiteral("31/12/2026")});
    const auto r = awaitResult(repo.resolveContext("tenant", "ar", contractRefs("con-1")));
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
}

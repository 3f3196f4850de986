/*
 * Pins how location strings become pages and how the router answers them. The first test hands
 * strings to matchLocation and reads the match; the others drive a live router from an AppFixture
 * with go, push, pop and goBranch and read back its location, top or stacks. What the fixture says
 * about the organisation decides what the router shows, so the order of setNone, setError and
 * presentOrganization against the navigation calls matters.
 */
#include "app/router/app_router.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

using namespace dv;
using Top = AppRouter::Top;

TEST(RouteMatchTest, SectionsDetailsAndQueryParameters) {
    // branch is -1 where no section matches. tab is 0 both for the first tab and for a tab name
    // that is not recognised.
    struct Case { const char* location; RouteMatch::Kind kind; int branch; const char* id; int tab; };
    using K = RouteMatch::Kind;
    // Tab names are resolved per section and by exact case: documents is 3 for a contract, 5 for a
    // property and 0 for an owner, and Templates gives 0 where templates gives 2. A detail needs
    // one non-empty segment after a section that has details, so /contracts/, /contracts/a/b and
    // /payments/x1 match nothing.
    const Case cases[] = {
        {"/dashboard", K::Section, 0, "", 0},
        {"/settings", K::Section, 10, "", 0},
        {"/messages?tab=templates", K::Section, 8, "", 2},
        {"/messages?tab=history", K::Section, 8, "", 1},
        {"/messages?tab=Templates", K::Section, 8, "", 0},
        {"/contracts/c1?tab=documents", K::Detail, 4, "c1", 3},
        {"/contracts/c1?tab=installments", K::Detail, 4, "c1", 1},
        {"/properties/p1?tab=documents", K::Detail, 1, "p1", 5},
        {"/properties/p1?tab=units", K::Detail, 1, "p1", 1},
        {"/tenants/t1?tab=documents", K::Detail, 2, "t1", 3},
        {"/maintenance/m1?tab=timeline", K::Detail, 7, "m1", 1},
        {"/owners/o1?tab=documents", K::Detail, 3, "o1", 0},
        {"/contracts/c1?tab=nope", K::Detail, 4, "c1", 0},
        {"/payments/x1", K::NotFound, -1, "", 0},
        {"/contracts/", K::NotFound, -1, "", 0},
        {"/contracts/a/b", K::NotFound, -1, "", 0},
        {"/", K::NotFound, -1, "", 0},
        {"/onboarding", K::Onboarding, -1, "", 0},
    };
    for (const Case& c : cases) {
        const RouteMatch m = matchLocation(QString::fromLatin1(c.location));
        EXPECT_EQ(m.kind, c.kind) << c.location;
        EXPECT_EQ(m.branch, c.branch) << c.location;
        EXPECT_EQ(m.id, QString::fromLatin1(c.id)) << c.location;
        EXPECT_EQ(m.initialTab, c.tab) << c.location;
    }
    const RouteMatch pay = matchLocation(QStringLiteral("/payments?view=receipts&highlight=p9"));
    EXPECT_EQ(pay.param(QStringLiteral("view")), QStringLiteral("receipts"));
    EXPECT_EQ(pay.param(QStringLiteral("highlight")), QStringLiteral("p9"));
    EXPECT_FALSE(matchLocation(QStringLiteral("/payments?highlight=p9")).param(QStringLiteral("view")));
    // Page keys: properties by its view value (absent differs), payments by the whole query.
    EXPECT_NE(matchLocation(QStringLiteral("/properties?view=map")).pageKey, matchLocation(QStringLiteral("/properties")).pageKey);
    // Both locations ask for receipts; highlight=p9 alone must give another key.
    EXPECT_NE(pay.pageKey, matchLocation(QStringLiteral("/payments?view=receipts")).pageKey);
}

TEST(AppRouterTest, RedirectsFollowTheOrganisation) {
    test::AppFixture f;
    AppRouter& router = f.scope->router();
    // Before the first answer nothing is redirected.
    EXPECT_EQ(router.top(), Top::Shell);
    EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
    f.org->setNone();
    EXPECT_EQ(router.top(), Top::Onboarding);
    // The contract is not remembered as a target: once the organisation arrives the location is
    // /dashboard.
    router.go(QStringLiteral("/contracts/c1"));
    EXPECT_EQ(router.location(), QStringLiteral("/onboarding"));
    f.presentOrganization();
    EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
    EXPECT_EQ(router.top(), Top::Shell);
    router.push(QStringLiteral("/onboarding"));
    EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
    router.go(QStringLiteral("/unknown"));
    EXPECT_EQ(router.top(), Top::NotFound);
}

TEST(AppRouterTest, UnreadableOrganisationShowsItsFailureNotOnboarding) {
    test::AppFixture f;
    AppRouter& router = f.scope->router();
    f.org->setError(QStringLiteral("DVR-9001"));
    EXPECT_EQ(router.top(), Top::OrganizationFailure);
    EXPECT_EQ(router.failureCode(), QStringLiteral("DVR-9001"));
    // Neither asking for onboarding nor switching the branch lifts the failure; a later answer
    // with an organisation does.
    router.go(QStringLiteral("/onboarding"));
    EXPECT_EQ(router.top(), Top::OrganizationFailure);
    router.goBranch(4);
    EXPECT_EQ(router.top(), Top::OrganizationFailure);
    f.presentOrganization();
    EXPECT_EQ(router.top(), Top::Shell);
}

TEST(AppRouterTest, EachBranchKeepsItsStackWhileAnotherIsShown) {
    test::AppFixture f;
    f.presentOrganization();
    AppRouter& router = f.scope->router();
    router.go(QStringLiteral("/contracts/c1?tab=payments"));
    // A detail location lays the section's first page beneath it: index 0 is the list, index 1 the
    // contract, whose payments tab is 2.
    ASSERT_EQ(router.stack(4).size(), 2);
    EXPECT_EQ(router.stack(4)[1].initialTab, 2);
    router.goBranch(1);
    EXPECT_EQ(router.location(), QStringLiteral("/properties"));
    router.goBranch(4);  // back where it was left
    EXPECT_EQ(router.location(), QStringLiteral("/contracts/c1?tab=payments"));
    EXPECT_EQ(router.stack(4).size(), 2);
    router.goBranch(4, true);  // the rail item of the current section: its first page
    EXPECT_EQ(router.location(), QStringLiteral("/contracts"));
    EXPECT_EQ(router.stack(4).size(), 1);

    // push adds to the first page left by the reset: 1 + 2 = 3 entries, so one pop uncovers c2 and
    // not the list.
    router.push(QStringLiteral("/contracts/c2"));
    router.push(QStringLiteral("/contracts/c3"));
    EXPECT_EQ(router.stack(4).size(), 3);
    router.pop();
    EXPECT_EQ(router.location(), QStringLiteral("/contracts/c2"));
}

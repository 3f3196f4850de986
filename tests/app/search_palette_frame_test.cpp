/*
 * Runs the application's scope and root view over files in a temporary directory and searches
 * through the palette as a user does, by shortcut and entered text. AppRun is one such run, and a
 * second one over the same root takes up the data the first left. The tests enter tenants through
 * the database or the repository, wait for the search service where the answer depends on it, and
 * compare the palette's hits with the tenants' ids. The second test also changes a row without a
 * journal entry and has the health card repair the index.
 */
#include "app_fixture.h"
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "features/search/application/search_recents.h"
#include "features/search/data/search_service.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "features/tenants/data/tenants_repository.h"
#include "features/search/presentation/search_palette.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// One run of the application over the files under `root`: the scope's own
// loops quiet, its search index and palette as the application has them.
struct AppRun {
    // The clock and the key text are constants, so two runs over the same root differ only in what
    // the files hold. The notification evaluation ends at once and leaves nothing running.
    explicit AppRun(const QString& root)
        : prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat) {
        AppScope::Overrides o = quietRunOverrides(root);
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC));
        o.shellHooks.notificationEvaluation = [] { return QtFuture::makeReadyFuture(); };
        scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("search-run-key-0123456789abcdefghijklmnopq=")),
                                           prefsStore, std::move(o));
    }
    // Needed before search(), as view is null until then. ASSERT_TRUE returns from this method
    // only, so after a timeout the calling test goes on with the failure recorded.
    void show() {
        view = std::make_unique<RootView>(*scope);
        view->resize(1280, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->routerView() && view->routerView()->shell(); }, test::kAwaitLimitMs));
    }
    // The hits of `text` typed into a palette opened with Ctrl+K, then closed.
    QStringList search(const QString& text) {
        QTest::keyClick(view->routerView()->shell(), Qt::Key_K, Qt::ControlModifier);
        SearchPalette* palette = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (palette = view->findChild<SearchPalette*>()) != nullptr; }, test::kAwaitLimitMs));
        // A method that returns a value cannot use ASSERT_TRUE, so the missing palette is recorded
        // above and answered with an empty list here.
        if (!palette) return {};
        palette->field()->insert(text);
        // Both conditions are needed: the hits must not be read before a search has been made, nor
        // while one is under way.
        EXPECT_TRUE(QTest::qWaitFor([&] { return palette->searched() && !palette->loading(); }, test::kAwaitLimitMs));
        QStringList ids;
        for (const SearchHit& hit : palette->visibleHits()) ids << hit.i;
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        // The closed palette has to leave the widget tree first, or findChild in the next call
        // could return it instead of the new one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->findChild<SearchPalette*>(); }, test::kAwaitLimitMs));
        return ids;
    }

    // Members are destroyed in reverse order: the view, then the scope it was built on, then the
    // settings that scope was given.
    QSettings prefsStore;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<RootView> view;
};

TEST(SearchPaletteFrame, CtrlKFindsATenantTypedWithoutMarksAndOpensItsPage) {
    // The new uuid in the path keeps files of earlier runs out, which the exact hit count below
    // relies on.
    AppRun run(tempDir(QStringLiteral("search-app/") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
    AppScope& scope = *run.scope;
    // Stored with vowel marks and a hamza under the first letter, searched below with neither, so
    // comparing the raw strings would not find it.
    const QString tenant = seedTenant(scope.database(), {.fullNameAr = QStringLiteral("إِبْرَاهِيم العتيبي")});
    run.show();
    RootView& view = *run.view;
    AppShell* shell = view.routerView()->shell();
    QTest::keyClick(shell, Qt::Key_K, Qt::ControlModifier);
    SearchPalette* palette = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (palette = view.findChild<SearchPalette*>()) != nullptr; }, test::kAwaitLimitMs));
    EXPECT_TRUE(palette->isRightToLeft());

    palette->field()->insert(QStringLiteral("ابراهيم"));  // QTest types ASCII only
    ASSERT_TRUE(QTest::qWaitFor([&] { return palette->searched() && !palette->loading(); }, test::kAwaitLimitMs));
    ASSERT_EQ(palette->visibleHits().size(), 1u);
    // Return without moving the selection opens the hit; the palette then closes and the tenant
    // heads the recents.
    QTest::keyClick(palette->field(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scope.router().location() == QStringLiteral("/tenants/") + tenant; }, test::kAwaitLimitMs))
        << scope.router().location().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<SearchPalette*>(); }, test::kAwaitLimitMs));
    // A new SearchRecents over the same settings reads what was stored, not what the palette holds
    // in memory.
    EXPECT_EQ(SearchRecents(run.prefsStore).load().front().i, tenant);
}

TEST(SearchPaletteFrame, WhatARunEntersBeforeItsFirstSearchIsFoundAndTheHealthCardMendsAStaleIndex) {
    const QString root = tempDir(QStringLiteral("search-runs/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString renamed;
    {
        // An earlier run: the index is made when the shell shows; nobody searches.
        AppRun first(root);
        renamed = seedTenant(first.scope->database(), {.fullNameAr = QStringLiteral("مشعل القحطاني")});
        first.show();
        // The first run may end only once its index follows the journal; leaving the block then
        // destroys that run before the second opens the same files.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.scope->get<SearchService>().following(); }, test::kAwaitLimitMs));
    }
    AppRun run(root);
    TenantsRepository& tenants = run.scope->get<TenantsRepository>();
    // Entered before the shell shows, and after, both before the first search.
    auto added = awaitResult(tenants.create({.fullNameAr = QStringLiteral("سارة العتيبي")}));
    ASSERT_TRUE(added.isOk());
    run.show();
    // Renames the tenant of the first run, so the index carried over holds a family name that has
    // to give way to the new one.
    ASSERT_TRUE(awaitResult(tenants.updateTenant({.id = renamed, .kind = QStringLiteral("person"),
                                                  .fullNameAr = QStringLiteral("مشعل الدوسري")})).isOk());
    SearchService& index = run.scope->get<SearchService>();
    // The highest journal number after both writes. Once the index has handled that number or a
    // later one, the new tenant and the rename are both in it. max over an empty table is NULL,
    // which std::get would refuse, so this relies on the writes above having left entries.
    const auto newest = awaitResult(run.scope->database().run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(QStringLiteral("SELECT max(seq) FROM change_log")).at(0, 0));
    }));
    ASSERT_TRUE(newest.isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.lastHandledSeq() >= newest.value(); }, test::kAwaitLimitMs));

    // The text is an inner part of the family name, without its article and last letter, and still
    // has to match.
    EXPECT_EQ(run.search(QStringLiteral("عتيب")), QStringList{added.value()});
    EXPECT_EQ(run.search(QStringLiteral("الدوسري")), QStringList{renamed});
    // The former name must give no hit: the rename replaces the old entry and does not add a
    // second.
    EXPECT_TRUE(run.search(QStringLiteral("القحطاني")).isEmpty());

    // A change the journal never heard of: the health card finds it by content and its repair mends it.
    ASSERT_TRUE(awaitResult(run.scope->database().run<Unit>([renamed](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE tenants SET full_name_ar = 'مشعل الشمري' WHERE id = ?1"), {renamed});
                    return okVoid();
                })).isOk());
    run.scope->router().go(QStringLiteral("/settings"));
    SettingsScreen* settings = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (settings = run.view->findChild<SettingsScreen*>()) != nullptr; }, test::kAwaitLimitMs));
    settings->selectTab(int(SettingsTab::DataSecurity));
    HealthCard* health = nullptr;
    for (QWidget* w : settings->cards())
        if (auto* c = qobject_cast<HealthCard*>(w)) health = c;
    ASSERT_NE(health, nullptr);
    // The report is an empty optional until a check has ended, so it must not be dereferenced
    // before this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return health->report().has_value() && !health->busy(); }, test::kAwaitLimitMs));
    EXPECT_EQ(health->report()->count(QStringLiteral("staleSearchIndex")), 1);
    ASSERT_TRUE(health->repairButton()->isEnabled());
    health->repairButton()->click();
    // This relies on click() setting busy before it returns; otherwise the wait would pass at once
    // and the old count of 1 could be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !health->busy(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(health->report().has_value());
    EXPECT_EQ(health->report()->count(QStringLiteral("staleSearchIndex")), 0);
    // Searching again proves the repair by its effect on the hits and not just by the count.
    EXPECT_EQ(run.search(QStringLiteral("الشمري")), QStringList{renamed});
}

}  // namespace

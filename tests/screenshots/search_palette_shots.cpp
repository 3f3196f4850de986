/*
 * Registers two pictures of the search palette, one with hits for a typed word and one with stored
 * recents. Each builder makes a widget that owns a whole application scope over seeded records and
 * shows the root view in it. Once that widget is settled, the palette is opened through the real
 * shortcut, so the shell must exist first. The finished widget goes back to the caller, which owns
 * it.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "app/root/root_view.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "core/os/app_folders.h"
#include "core/security/secret_bytes.h"
#include "features/search/application/search_recents.h"
#include "features/search/presentation/search_palette.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// The frame over an office's records, the palette opened with Ctrl+K.
class PaletteShot final : public QWidget {
public:
    explicit PaletteShot(ShotContext& c) : prefs_(c.prefsStore) {
        AppScope::Overrides o;
        o.secureStore = c.secure;
        o.organization = c.organization;
        o.folders = std::make_shared<FixedFolders>(c.dir.path());
        // A fixed time keeps anything reckoned from today the same on each run.
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        o.trayAvailable = [] { return false; };
        o.serviceHooks = true;
        o.shellHooks.makeUpdateBanner = [] { return nullptr; };
        // Ready futures let whatever awaits these checks go on at once.
        o.shellHooks.draftEvaluation = [] { return QtFuture::makeReadyFuture(); };
        o.shellHooks.backupCheck = [] { return QtFuture::makeReadyFuture(); };
        o.shellHooks.notificationEvaluation = [] { return QtFuture::makeReadyFuture(); };
        scope_ = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("shots-search-key-0123456789abcdefghijklm=")),
                                            c.prefsStore, std::move(o));
        AppDatabase& db = scope_->database();
        // The tower's id is kept because the expense and the ticket below belong to it. Its name
        // stands in both their texts, so one word can match a property, an expense and a ticket.
        const auto tower = test::addPropertyWithUnits(db, {.name = QStringLiteral("برج النخيل"), .units = 3});
        test::addPropertyWithUnits(db, {.name = QStringLiteral("برج الياسمين"), .units = 1});
        test::addExpense(db, {.propertyId = tower.propertyId, .description = QStringLiteral("صيانة مصعد برج النخيل")});
        test::addTicket(db, {.propertyId = tower.propertyId, .title = QStringLiteral("تسرب مياه في برج النخيل")});
        test::seedTenant(db, {.fullNameAr = QStringLiteral("إِبْرَاهِيم العتيبي"), .fullNameEn = QStringLiteral("Ibrahim Al-Otaibi"),
                              .phones = {QStringLiteral("0501234567")}});
        view_ = new RootView(*scope_, this);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view_);
    }
    // Members are destroyed before QWidget deletes its children, so without this the view would
    // outlive the scope it refers to. Deleting it here also takes it off the parent's child list.
    ~PaletteShot() override { delete view_; }

    void storeRecents() {
        SearchRecents recents(prefs_);
        // Drops what the preferences already held, so earlier entries don't join these four.
        prefs_.remove(QLatin1String(SearchRecents::kKey));
        recents.record({QStringLiteral("maintenance_tickets"), QStringLiteral("m-1"), QStringLiteral("تسرب مياه في برج النخيل"), QString()});
        recents.record({QStringLiteral("contracts"), QStringLiteral("c-1"), QStringLiteral("c-2026-0042"), QStringLiteral("ejar 20261187")});
        recents.record({QStringLiteral("properties"), QStringLiteral("p-1"), QStringLiteral("برج النخيل"), QStringLiteral("prop-0001 الرياض")});
        recents.record({QStringLiteral("tenants"), QStringLiteral("t-1"), QStringLiteral("ابراهيم العتيبي"),
                        QStringLiteral("ibrahim al-otaibi +966 50 123 4567 0501234567")});
    }

    // Returns null if no palette turned up, so test the result before using it.
    SearchPalette* openPalette() {
        waitUntil([&] { return view_->routerView() && view_->routerView()->shell(); }, "shell");
        QTest::keyClick(view_->routerView()->shell(), Qt::Key_K, Qt::ControlModifier);
        SearchPalette* p = nullptr;
        // The condition assigns p as it tests it, which keeps the found palette after the wait.
        waitUntil([&] { return (p = findChild<SearchPalette*>()) != nullptr; }, "palette");
        return p;
    }

private:
    // Belongs to the ShotContext, which must outlive this widget.
    QSettings& prefs_;
    std::unique_ptr<AppScope> scope_;
    RootView* view_ = nullptr;
};

}  // namespace

DV_SCREENSHOT("search.palette.results", [](ShotContext& c) {
    auto* shot = settled(new PaletteShot(c), QSize(1280, 800), [] { return true; });
    SearchPalette* p = shot->openPalette();
    if (p) {
        p->field()->setText(QStringLiteral("برج"));
        // Not loading could also be true before the search starts, so a finished search and at
        // least one hit are required too.
        waitUntil([&] { return p->searched() && !p->loading() && !p->visibleHits().empty(); }, "results");
        QTest::keyClick(p->field(), Qt::Key_Down);
        QTest::qWait(150);
    }
    return shot;
});

DV_SCREENSHOT("search.palette.recents", [](ShotContext& c) {
    auto* shot = settled(new PaletteShot(c), QSize(1280, 800), [] { return true; });
    // Stored before the palette opens, and the field stays empty.
    shot->storeRecents();
    shot->openPalette();
    return shot;
});

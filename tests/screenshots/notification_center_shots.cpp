/*
 * Registers a screenshot of the notification centre as it looks inside the whole application
 * frame. The shot builds an AppScope with its own folders, clock, notifier and hooks, writes six
 * notifications into that scope's database, and lays a RootView over it. The registered function
 * settles the widget at 1280 by 800 first and then calls openCenter(), which waits for the shell
 * and the unread count before it clicks the bell.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "app/root/root_view.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/nav_rail.h"
#include "core/security/secret_bytes.h"
#include "core/os/app_folders.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/application/recording_notifier.h"
#include "features/notifications/presentation/notification_center.h"
#include "l10n/bi_text.h"
#include "support/fixtures/notification_fixtures.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// The frame over its own database with read and unread notifications, the
// centre opened from the rail's bell.
class CenterShot final : public QWidget {
public:
    explicit CenterShot(ShotContext& c) {
        AppScope::Overrides o;
        o.secureStore = c.secure;
        o.organization = c.organization;
        o.folders = std::make_shared<FixedFolders>(c.dir.path());
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        o.notifier = std::make_shared<RecordingNotifier>();
        o.trayAvailable = [] { return false; };
        o.serviceHooks = true;
        o.shellHooks.makeUpdateBanner = [] { return nullptr; };
        // These hooks hand back futures that are already finished, so code waiting on them goes on
        // at once and no work is started here.
        o.shellHooks.draftEvaluation = [] { return QtFuture::makeReadyFuture(); };
        o.shellHooks.backupCheck = [] { return QtFuture::makeReadyFuture(); };
        o.shellHooks.notificationEvaluation = [] { return QtFuture::makeReadyFuture(); };
        // The overrides are moved into the scope, so each of them has to be set above this line.
        scope_ = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("shots-notifications-key-0123456789abcdefgh=")), c.prefsStore,
                                            std::move(o));
        // Titles and bodies are stored as finished text, in the language that is current when the
        // shot is built.
        const NotificationTexts t = textsFrom(CurrentLanguage::catalogue());
        const QString sar = t.currencyWord;
        struct Row {
            const char* id;
            NotificationText text;
            bool read;
        };
        // Three rows are unread and three read. openCenter() waits for exactly 3 unread and 6
        // tiles, so a change to these rows needs the same change there, or its waits cannot be
        // met.
        const Row rows[] = {
            {"n1", t.rentOverdue(QStringLiteral("علي الحربي"), "1,500.00 " + sar, 9), false},
            {"n2", t.rentUpcoming(QStringLiteral("سارة القحطاني"), "4,250.00 " + sar, "19/12/2026 · 28/6/1448هـ"), false},
            {"n3", t.contractExpiring(QStringLiteral("محمد العتيبي"), "C-2026-0042", 30), false},
            {"n4", t.documentExpiry(QStringLiteral("الهوية الوطنية"), "10/1/2027 · 21/7/1448هـ"), true},
            {"n5", t.maintenanceDue(QStringLiteral("صيانة المكيفات — برج النخيل")), true},
            {"n6", t.backupStale(9), true},
        };
        // Counts down by one for each row: n1 gets 100 and n6 gets 95, which makes the array run
        // from newest to oldest.
        qint64 created = 100;
        for (const Row& r : rows)
            test::addNotification(scope_->database(), {.id = QString::fromLatin1(r.id), .createdAt = created--,
                                                       .title = r.text.title, .body = r.text.body,
                                                       .readAt = r.read ? std::optional<qint64>(1) : std::nullopt});
        view_ = new RootView(*scope_, this);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view_);
    }
    // Members are destroyed before QWidget deletes its children. Left to its parent, the view
    // would outlive scope_, which it was built on, so it is deleted here while the scope still
    // exists.
    ~CenterShot() override { delete view_; }

    void openCenter() {
        // The router view and its shell can still be null at this point, so both are tested before
        // the rail is reached through them.
        waitUntil([&] { return view_->routerView() && view_->routerView()->shell(); }, "shell");
        waitUntil([&] { return scope_->shell().unreadCount() == 3; }, "unread count");
        QTest::mouseClick(view_->routerView()->shell()->rail()->notificationsButton(), Qt::LeftButton);
        waitUntil([&] {
            auto* c = findChild<NotificationCenter*>();
            return c && c->tiles().size() == 6;
        }, "centre tiles");
    }

private:
    std::unique_ptr<AppScope> scope_;
    RootView* view_ = nullptr;
};

}  // namespace

DV_SCREENSHOT("notifications.center", [](ShotContext& c) {
    // The condition adds no wait of its own; the waits that matter are in openCenter().
    auto* shot = settled(new CenterShot(c), QSize(1280, 800), [] { return true; });
    shot->openCenter();
    return shot;
});

/*
 * Builds the screenshots of the messaging pages: the send dialog in its several states, the tabs
 * of the messages screen, the template editor and the reminders card. The helper office seeds the
 * database of the shot's app with fixed ids such as ten-1, con-1 and inst-1, which the other
 * helpers then refer to, and on request composes drafts through the real repository. Data is
 * written before the widget that reads it is built. The helpers then wait, in most shots for a
 * sign in the widget that it has loaded, and return it.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "core/db/app_database.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/data/url_launcher.h"
#include "features/comms/presentation/comms_rules_card.h"
#include "features/comms/presentation/history_tab.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/review_queue_model.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "features/comms/presentation/template_editor_dialog.h"
#include "features/comms/presentation/templates_tab.h"
#include "features/seam/route_match.h"
#include "features/seam/section_pages.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace dv;
using namespace dv::shots;

namespace {

// Used both for settling the send dialog and for registering its shots, so that it is laid out at
// the size it is pictured in.
constexpr QSize kDialogShot{620, 520};

// A tenant with a phone on a contract with two installments, and drafts of three rules.
void office(ShotContext& c, bool drafts) {
    // The phone, the installments and the drafts below refer to ten-1 and con-1, so the
    // organisation, tenant and lease are written first.
    AppDatabase& db = c.app().database();
    test::writeCommsOrg(db, QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan Office"));
    test::writeCommsTenant(db, QStringLiteral("ten-2"), QStringLiteral("سارة القحطاني"), QStringLiteral("Sara Alqahtani"));
    // A lease running at the screenshots' date (14/12/2026): one installment past due, one ahead.
    test::writeCommsLease(db, {.startDate = QStringLiteral("2026-01-11"), .endDate = QStringLiteral("2027-01-10")});
    test::addCommsTenantPhone(db, QStringLiteral("ten-1"), QStringLiteral("+966501234567"), QStringLiteral("mobile"), true);
    test::addCommsInstallment(db, QStringLiteral("con-1"), QStringLiteral("inst-1"), QStringLiteral("2026-11-05"), 150000);
    test::addCommsInstallment(db, QStringLiteral("con-1"), QStringLiteral("inst-2"), QStringLiteral("2026-12-20"), 150000);
    // Puts a recording launcher in place of the real one before anything here asks for the
    // services, so that pressing the open button in sendDialog starts no program on the machine.
    c.app().registry().provide<UrlLauncher>([](FeatureServices&) { return std::make_unique<RecordingUrlLauncher>(); });
    // The send dialog shots stop here: they start with no drafts, and sendDialogOpenedFrom
    // composes its own where it needs one.
    if (!drafts) return;
    auto& repo = c.app().get<CommsServices>().repository;
    // Composes one draft about an installment or a contract. The rule's name serves twice, as the
    // rule key and as the key of the template to use.
    auto draft = [&](const char* rule, const QString& table, const QString& id) {
        DraftOptions o;
        o.ruleKey = QString::fromLatin1(rule);
        ComposeRefs r{.entityTable = table, .entityId = id};
        // Besides the general table and id, the reference has a field of its own for each kind of
        // row; anything that isn't an installment is taken to be a contract.
        if (table == QLatin1String("installments")) r.installmentId = id;
        else r.contractId = id;
        (void)test::awaitResult(repo.composeDraft(QStringLiteral("tenant"), QStringLiteral("ar"), r, QString::fromLatin1(rule), o));
    };
    // Each rule fits its row on 14 December 2026: inst-1 was due 39 days before, inst-2 is due in
    // 6 days and the lease ends in 27. They give the three groups that the queue shot waits for.
    draft("tnt.rent_overdue", QStringLiteral("installments"), QStringLiteral("inst-1"));
    draft("tnt.rent_upcoming", QStringLiteral("installments"), QStringLiteral("inst-2"));
    draft("tnt.lease_expiring", QStringLiteral("contracts"), QStringLiteral("con-1"));
    // One sent, one cancelled, for the history.
    DraftOptions o;
    // Composed without a rule key, unlike the three above, as a message written by hand would be.
    auto sent = test::awaitResult(repo.composeDraft(QStringLiteral("tenant"), QStringLiteral("en"),
                                                    {.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("ten-1"),
                                                     .tenantId = QStringLiteral("ten-1")},
                                                    QStringLiteral("tnt.custom"), o));
    // Composing can succeed and still yield no draft, so both the result and its value are tested
    // before the id is used.
    if (sent.isOk() && sent.value()) (void)test::awaitResult(repo.markSentManual(sent.value()->id, std::nullopt));
}

// Takes the location as text, such as "/messages?tab=history", and lets the app's own route
// matching pick the tab, so no shot has to select one.
QWidget* screenAt(ShotContext& c, const QString& location) {
    const RouteMatch match = matchLocation(location);
    auto* screen = new MessagesScreen(PageContext{match, c.app()});
    screen->setProperty("dvSurface", QStringLiteral("background"));
    return screen;
}

// Builds the dialog about con-1 and inst-1 and takes it as far as the flags say. refused needs
// question as well, because it presses a button of the question page. Of the locales just "en"
// changes anything; with any other the organisation keeps the default it was seeded with.
QWidget* sendDialog(ShotContext& c, const QString& locale, bool question, bool refused = false) {
    office(c, false);
    if (locale == QLatin1String("en"))
        (void)test::awaitResult(c.app().database().run<Unit>([](DbSession& s) -> Result<Unit> {
            // Has no WHERE, so it changes every organisation in this shot's database. It runs
            // before the dialog is built, which can then start out in English.
            s.execute(QStringLiteral("UPDATE organizations SET default_locale = 'en'"));
            return Unit{};
        }));
    // The attachment is given by path alone; no such file is created here.
    auto* d = new SendMessageDialog(c.app(), {.audience = QStringLiteral("tenant"),
                                               .refs = {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"),
                                                        .contractId = QStringLiteral("con-1"), .installmentId = QStringLiteral("inst-1")},
                                               .initialTemplateKey = QStringLiteral("tnt.rent_upcoming"),
                                               .attachmentPath = QStringLiteral("/home/office/Receipts/RCP-2026-000123.pdf")});
    settled(d, kDialogShot, [d] { return !d->isLoading(); });
    if (question) {
        // The click reaches the recording launcher that office provided, and the dialog then moves
        // on to ask whether the message was sent.
        d->openButton()->click();
        waitUntil([d] { return d->isConfirming(); }, "question page");
    }
    if (refused) {
        // Recorded elsewhere meanwhile: the question stays open and says why.
        (void)test::awaitResult(c.app().get<CommsServices>().repository.markSentManual(d->draftId().value_or(QString()), std::nullopt));
        // The dialog wasn't told of the mark made through the repository above, so this click
        // tries to mark the same draft a second time, and the refusal appears on its problem line.
        d->markSentButton()->click();
        waitUntil([d] { return d->problemLine()->isVisibleTo(d); }, "refusal");
    }
    return d;
}

// The dialog as a page opens it, in a window of its own size: from a tenant
// with a long name, or over a draft of the review queue (with the user's text,
// whose figures changed since, when `edited`).
QWidget* sendDialogOpenedFrom(ShotContext& c, bool queue, bool edited = false) {
    // edited counts only together with queue, as the text it changes is that of the queue's draft.
    // The tenant with the long name is written in both cases, but only the request without queue
    // uses it.
    office(c, false);
    test::writeCommsTenant(c.app().database(), QStringLiteral("ten-9"),
                           QStringLiteral("عبدالرحمن بن عبدالعزيز بن محمد بن عبدالله القحطاني الدوسري"),
                           QStringLiteral("Abdulrahman bin Abdulaziz bin Mohammed bin Abdullah Alqahtani Aldosari"));
    test::addCommsTenantPhone(c.app().database(), QStringLiteral("ten-9"), QStringLiteral("+966551234567"), QStringLiteral("mobile"), true);
    const ComposeRefs tenant{.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("ten-9"), .tenantId = QStringLiteral("ten-9")};
    SendMessageRequest r{.audience = QStringLiteral("tenant"), .refs = tenant, .initialTemplateKey = QStringLiteral("tnt.custom")};
    if (queue) {
        const ComposeRefs inst{.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-1"),
                               .installmentId = QStringLiteral("inst-1")};
        auto& repo = c.app().get<CommsServices>().repository;
        DraftOptions o;
        o.ruleKey = QStringLiteral("tnt.rent_overdue");
        auto made = test::awaitResult(repo.composeDraft(QStringLiteral("tenant"), QStringLiteral("ar"), inst, QStringLiteral("tnt.rent_overdue"), o));
        // Replaces the tenant request as a whole, initial template included. If no draft was made,
        // the dialog still opens on the installment, just without an existing draft.
        r = {.audience = QStringLiteral("tenant"), .refs = inst};
        if (made.isOk() && made.value()) {
            r.existingDraftId = made.value()->id;
            r.existingTemplateKey = QStringLiteral("tnt.rent_overdue");
            if (edited) {
                (void)test::awaitResult(repo.saveDraftText(made.value()->id, made.value()->renderedBody + QStringLiteral("\nمع الشكر.")));
                // The installment changed after the edit (an amount prorated): its figures are no longer the text's.
                (void)test::awaitResult(c.app().database().run<Unit>([](DbSession& s) -> Result<Unit> {
                    // Makes the installment one step newer than the newest message, whatever the
                    // clock says: with 1000 as the latest updated_at in message_outbox, inst-1
                    // gets 1001. It has to run after the edited text is saved, or that save could
                    // be the later of the two.
                    s.execute(QStringLiteral("UPDATE installments SET updated_at = (SELECT max(updated_at) + 1 FROM message_outbox) "
                                             "WHERE id = 'inst-1'"));
                    return Unit{};
                }));
            }
        }
    }
    auto* d = new SendMessageDialog(c.app(), r);
    // Shown without a size being imposed, unlike in sendDialog, because these shots are about the
    // size the dialog chooses.
    d->show();
    waitUntil([d] { return !d->isLoading(); }, "send dialog loaded");
    // Delivers the layout requests still queued after loading, so that the dialog is pictured with
    // its final geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return d;
}

QWidget* historyScreen(ShotContext& c) {
    office(c, true);
    auto* screen = screenAt(c, QStringLiteral("/messages?tab=history"));
    // The condition tests nothing in the screen: it lets the event loop run for 300 ms, so the
    // history can load, and then reports success.
    return settled(screen, QSize(1100, 640), [] { QTest::qWait(300); return true; });
}

// Seeds no office, since the rows waited for are templates and need no tenant or contract. The
// first row found by its object name ends the wait.
QWidget* templatesScreen(ShotContext& c) {
    auto* screen = screenAt(c, QStringLiteral("/messages?tab=templates"));
    return settled(screen, QSize(1100, 640), [screen] { return screen->findChild<QWidget*>(QStringLiteral("templateRow")) != nullptr; });
}

}  // namespace

DV_SCREENSHOT("comms.send_dialog_ar", [](ShotContext& c) { return sendDialog(c, QStringLiteral("ar"), false); }, kDialogShot);
DV_SCREENSHOT("comms.send_dialog_en", [](ShotContext& c) { return sendDialog(c, QStringLiteral("en"), false); }, kDialogShot);
// Shown at the size the window took for itself.
DV_SCREENSHOT("comms.send_dialog_tenant", [](ShotContext& c) { return sendDialogOpenedFrom(c, false); }, QSize(640, 560));
DV_SCREENSHOT("comms.send_dialog_queue", [](ShotContext& c) { return sendDialogOpenedFrom(c, true); }, QSize(640, 560));
// The draft has been edited and its installment changed afterwards, so the dialog is opened on a
// text whose figures are out of date.
DV_SCREENSHOT("comms.send_dialog_figures", [](ShotContext& c) { return sendDialogOpenedFrom(c, true, true); }, QSize(640, 560));
DV_SCREENSHOT("comms.send_dialog_question", [](ShotContext& c) { return sendDialog(c, QStringLiteral("ar"), true); }, kDialogShot);
DV_SCREENSHOT("comms.send_dialog_refused", [](ShotContext& c) { return sendDialog(c, QStringLiteral("en"), true, true); }, kDialogShot);

DV_SCREENSHOT("comms.queue", [](ShotContext& c) {
    office(c, true);
    auto* screen = screenAt(c, QStringLiteral("/messages"));
    return settled(screen, QSize(1100, 640), [screen] {
        auto* q = screen->findChild<ReviewQueueTab*>();
        // The tab may not exist yet, and the loop below indexes groups 0 to 2, so both are checked
        // first. The three groups come from the rules drafted in office.
        if (!q || q->groupCount() != 3) return false;
        // Every group's lines read, not their placeholders.
        const ReviewQueueModel& m = *q->model();
        // Looks at the last line of each group: while no draft is behind it, the line is still a
        // placeholder. A group with one line is checked at row 0.
        for (int g = 0; g < 3; ++g)
            if (!m.draft(m.index(m.rowCount(m.index(g, 0)) - 1, 0, m.index(g, 0)))) return false;
        return true;
    });
}, QSize(1100, 640));

DV_SCREENSHOT("comms.history", [](ShotContext& c) { return historyScreen(c); }, QSize(1100, 640));
// Goes through the whole messages screen and then takes the tab out of it, so the tab is laid out
// as wide as the screen makes it.
DV_SCREENSHOT("comms.history_tab", [](ShotContext& c) { return partOf<HistoryTab>(historyScreen(c)); });
DV_SCREENSHOT("comms.templates", [](ShotContext& c) { return templatesScreen(c); }, QSize(1100, 640));
DV_SCREENSHOT("comms.templates_tab", [](ShotContext& c) { return partOf<TemplatesTab>(templatesScreen(c)); });

DV_SCREENSHOT("comms.template_editor", [](ShotContext& c) {
    // Read in the language the shot is taken in. If the read fails, the editor gets no template
    // and opens as it would without one.
    auto r = test::awaitResult(c.app().get<CommsServices>().repository.getTemplate(QStringLiteral("tnt.rent_upcoming"),
                                                                                 CurrentLanguage::localeName()));
    auto* d = new TemplateEditorDialog(c.app(), r.isOk() ? r.value() : std::nullopt);
    // Nothing to wait for: the template was read before the dialog was built.
    return settled(d, QSize(780, 660), [] { return true; });
}, QSize(780, 660));

// The reminders card as the Communication settings tab holds it, in a column
// that scrolls where the card is taller than the page.
DV_SCREENSHOT("comms.rules_card", [](ShotContext& c) {
    (void)test::awaitResult(c.app().get<CommsServices>().repository.setRule(QStringLiteral("tnt.rent_upcoming"), true, QStringLiteral("[7,3]")));
    // Built after the rule above is stored, so that the card reads the rule as switched on with
    // its 7 and 3.
    auto* screen = new SettingsScreen(c.app().pages().settingsCards(), c.app());
    screen->setProperty("dvSurface", QStringLiteral("background"));
    screen->selectTab(int(SettingsTab::Communication));
    // The card is looked up anew on each try, as it may not be there at first, and it counts as
    // ready when it has a switch for the rule set above.
    return partOf<CommsRulesCard>(settled(screen, QSize(1000, 820), [screen] {
        auto* card = screen->findChild<CommsRulesCard*>();
        return card && card->ruleSwitch(QStringLiteral("tnt.rent_upcoming")) != nullptr;
    }));
}, QSize(720, 420));

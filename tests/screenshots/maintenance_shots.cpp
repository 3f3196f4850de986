/*
 * Registers pictures of the maintenance pages, two of their cards and the ticket dialogs with the
 * screenshot registry. A page shot first writes its tickets to the scope's database, then builds
 * the screen from a route and hands it to settled with a condition that tells when the loaded
 * content is there. The card and question shots start from such a settled page and take a part of
 * it. Dialog shots build the dialog alone on a plain page, mostly from a ticket held in memory.
 * The ticket ids and the number of events on k1 are shared between the seed, the page helper and
 * the dialogs, so they change together.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "features/maintenance/application/maintenance_list_controller.h"
#include "features/maintenance/presentation/maintenance_screen.h"
#include "features/maintenance/presentation/new_ticket_dialog.h"
#include "features/maintenance/data/maintenance_repository.h"
#include "features/maintenance/presentation/ticket_detail_screen.h"
#include "features/maintenance/presentation/ticket_dialogs.h"
#include "features/maintenance/presentation/ticket_tabs.h"
#include "features/maintenance/presentation/tickets_board.h"
#include "features/seam/route_match.h"
#include "support/fixtures/expense_fixtures.h"
#include "ui/table/dv_live_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// An office's requests on two buildings, in every status and priority (today
// is 14 December 2026; one ticket is past its date). Gives the busiest one,
// whose title is long enough to give way beside a long contractor.
QString seedTickets(AppDatabase& db) {
    using namespace dv::test;
    // A site gives a property and one unit. k1 and k3 name the unit, while k2, k4 and k5 leave
    // nodeId unset, so tickets on a whole building are pictured as well.
    const ExpenseSite tower = writeExpenseSite(db, QStringLiteral("t"), QStringLiteral("عمارة الياسمين السكنية"), QStringLiteral("شقة 12"));
    const ExpenseSite villas = writeExpenseSite(db, QStringLiteral("v"), QStringLiteral("فلل النخيل"), QStringLiteral("فيلا 2"));
    // Milliseconds, held in 64 bits so that a product with a day count is too: 25 days are already
    // 2160000000, past a 32-bit int.
    const std::int64_t day = 86400000;
    const std::int64_t dec1 = 1796083200000;  // 2026-12-01 UTC
    // Opened on 3 December with one event a day up to the 6th, and scheduled for the 10th, four
    // days before today. ticketPage expects exactly these four events in the timeline. The title,
    // cost and date are repeated in leakTicket, and the cost also stands in the cost_change note.
    addTicketWithEvents(db, {.id = QStringLiteral("k1"), .propertyId = tower.propertyId, .nodeId = tower.unitId,
                             .title = QStringLiteral("تسريب مياه في المطبخ يصل إلى غرفة المعيشة المجاورة والممر الداخلي للشقة"), .description = QStringLiteral("تسريب تحت المغسلة يزداد ليلًا."),
                             .priority = QStringLiteral("urgent"), .status = QStringLiteral("in_progress"),
                             .contractorName = QStringLiteral("مؤسسة السباك الماهر للمقاولات العامة"), .costMinor = 150000,
                             .contractorPhone = QStringLiteral("0551234567"), .scheduledOn = QStringLiteral("2026-12-10"),
                             .openedAt = dec1 + 2 * day},
                        {{.eventType = QStringLiteral("created"), .occurredAt = dec1 + 2 * day},
                         {.eventType = QStringLiteral("status_change"), .note = QStringLiteral("in_progress"), .occurredAt = dec1 + 3 * day},
                         {.eventType = QStringLiteral("cost_change"), .note = QStringLiteral("150000"), .occurredAt = dec1 + 4 * day},
                         {.eventType = QStringLiteral("note"), .note = QStringLiteral("طلب الفني قطعة غيار، الموعد بعد وصولها."),
                          .occurredAt = dec1 + 5 * day}});
    addTicketWithEvents(db, {.id = QStringLiteral("k2"), .propertyId = tower.propertyId, .title = QStringLiteral("إنارة الممر الأرضي"),
                             .priority = QStringLiteral("low"), .scheduledOn = QStringLiteral("2026-12-20"), .openedAt = dec1 + 6 * day});
    addTicketWithEvents(db, {.id = QStringLiteral("k3"), .propertyId = villas.propertyId, .nodeId = villas.unitId,
                             .title = QStringLiteral("صيانة المكيف المركزي"), .priority = QStringLiteral("high"),
                             .contractorName = QStringLiteral("شركة التبريد والتكييف الحديثة للمقاولات"), .openedAt = dec1 + 8 * day});
    // Closed tickets carry closedAt as well: this one runs from 11 November to 2 December, k5 from
    // 21 November to 1 December.
    addTicketWithEvents(db, {.id = QStringLiteral("k4"), .propertyId = villas.propertyId, .title = QStringLiteral("دهان الواجهة"),
                             .status = QStringLiteral("done"), .costMinor = 480000, .openedAt = dec1 - 20 * day, .closedAt = dec1 + day});
    addTicketWithEvents(db, {.id = QStringLiteral("k5"), .propertyId = tower.propertyId, .title = QStringLiteral("تغيير قفل الباب"),
                             .status = QStringLiteral("cancelled"), .openedAt = dec1 - 10 * day, .closedAt = dec1});
    // ticketPage opens this id when it is given none; leakTicket and the note dialog's shot write
    // the same id out by hand.
    return QStringLiteral("k1");
}

// A request whose contractor's name runs to 60 letters.
void seedLongContractor(AppDatabase& db) {
    using namespace dv::test;
    // A site and a ticket id of its own, so this can be added on top of seedTickets without
    // touching its rows.
    const ExpenseSite mall = writeExpenseSite(db, QStringLiteral("m"), QStringLiteral("مجمع الواحة التجاري"), QStringLiteral("محل 12"));
    addTicketWithEvents(db, {.id = QStringLiteral("k6"), .propertyId = mall.propertyId, .nodeId = mall.unitId,
                             .title = QStringLiteral("إصلاح باب المحل الزجاجي"), .priority = QStringLiteral("medium"),
                             .contractorName = QStringLiteral("مؤسسة عبدالرحمن بن سليمان بن عبدالعزيز الدوسري للصيانة العامة"),
                             .openedAt = 1796083200000 + 10 * 86400000LL});
}

// Holds the route the page was built with: a PageContext only refers to it.
template <typename Screen>
struct PageShot final : QWidget {
    // match is filled in the initializer list, before the body builds the screen whose context
    // refers to it. The layout has no margins, so the screen takes the whole size of the shot.
    PageShot(AppScope& app, const QString& location) : match(matchLocation(location)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new Screen(PageContext{match, app});
        layout->addWidget(page);
    }
    // A member rather than a local of the constructor: the screen's context would otherwise refer
    // to a route gone as soon as the constructor returns.
    RouteMatch match;
    Screen* page;
};

// Seeds before the page is built, so its first load can already find the rows, and picks the view
// before settling. The condition asks for the Tickets state, so that a page still in another state
// does not pass for a finished one.
QWidget* list(ShotContext& c, MaintenanceView view, bool longContractor = false) {
    seedTickets(c.app().database());
    if (longContractor) seedLongContractor(c.app().database());
    auto* shot = new PageShot<MaintenanceScreen>(c.app(), QStringLiteral("/maintenance"));
    shot->page->controller()->setView(view);
    return settled(shot, {1280, 800}, [shot] { return shot->page->showing() == MaintenanceScreen::Tickets; });
}

// An empty `ticket` means the busiest one. `query` goes straight after the id and brings its own
// question mark: "?tab=timeline" gives "/maintenance/k1?tab=timeline".
QWidget* ticketPage(ShotContext& c, const QString& query, const QString& ticket = {}) {
    const QString busiest = seedTickets(c.app().database());
    const QString id = ticket.isEmpty() ? busiest : ticket;
    auto* shot = new PageShot<TicketDetailScreen>(c.app(), QStringLiteral("/maintenance/") + id + query);
    // `all` is true only for the busiest ticket, whose four seeded events must then stand in the
    // timeline too. For another id the loaded ticket is enough, as its number of events is not the
    // same.
    return settled(shot, {1280, 800}, [shot, all = ticket.isEmpty()] {
        return shot->page->hasTicket() && (!all || shot->page->timeline()->texts().size() == 4);
    });
}

// The busiest ticket as the ticket page holds it.
TicketRowData leakTicket() {
    // Repeats by hand what seedTickets writes for k1, with the building's and unit's names in
    // place of their ids. openedAt is 3 December 2026, as in the seed. A change to k1 there
    // belongs here too, or the dialogs show another ticket than the page.
    return {.id = QStringLiteral("k1"), .title = QStringLiteral("تسريب مياه في المطبخ يصل إلى غرفة المعيشة المجاورة والممر الداخلي للشقة"),
            .description = QStringLiteral("تسريب تحت المغسلة يزداد ليلًا."), .propertyName = QStringLiteral("عمارة الياسمين السكنية"),
            .nodeName = QStringLiteral("شقة 12"), .priority = QStringLiteral("urgent"), .status = QStringLiteral("in_progress"),
            .contractorName = QStringLiteral("مؤسسة السباك الماهر للمقاولات العامة"), .contractorPhone = QStringLiteral("0551234567"),
            .costMinor = 150000, .scheduledOn = QStringLiteral("2026-12-10"), .openedAt = 1796083200000 + 2 * 86400000LL};
}

}  // namespace

DV_SCREENSHOT("maintenance.board", [](ShotContext& c) { return list(c, MaintenanceView::board); });

// The question before cancelling a ticket: its no says "Back", never a second "Cancel" beside "Cancel request".
DV_SCREENSHOT("maintenance.cancel_question", [](ShotContext& c) {
    // ticketPage returns a plain QWidget, so the cast rests on it having built a PageShot of this
    // very screen. The page is settled with its ticket loaded before the question is asked.
    auto* shot = static_cast<PageShot<TicketDetailScreen>*>(ticketPage(c, QString()));
    QMessageBox* box = shot->page->confirmCancel();
    return questionInPage(shot, box, QSize{720, 360});
}, QSize{720, 360});
DV_SCREENSHOT("maintenance.table", [](ShotContext& c) { return list(c, MaintenanceView::list); });
// The only shot with k6: its long contractor name would otherwise change the widths in the plain
// table's picture.
DV_SCREENSHOT("maintenance.table_long_contractor", [](ShotContext& c) { return list(c, MaintenanceView::list, true); });
DV_SCREENSHOT("maintenance.ticket", [](ShotContext& c) { return ticketPage(c, QString()); });
// The page of a ticket in each other status: its pill read whole.
DV_SCREENSHOT("maintenance.ticket_open", [](ShotContext& c) { return ticketPage(c, QString(), QStringLiteral("k2")); });
// k4 is the seed's done ticket and k5 its cancelled one; a new status there needs its own id and a
// shot here.
DV_SCREENSHOT("maintenance.ticket_done", [](ShotContext& c) { return ticketPage(c, QString(), QStringLiteral("k4")); });
DV_SCREENSHOT("maintenance.ticket_cancelled", [](ShotContext& c) { return ticketPage(c, QString(), QStringLiteral("k5")); });
// Settles on the same four timeline texts as the plain ticket page, with the tab chosen by the
// route alone.
DV_SCREENSHOT("maintenance.ticket_timeline", [](ShotContext& c) { return ticketPage(c, QStringLiteral("?tab=timeline")); });

// The card is looked for in a settled board, since cards exist only once the tickets are loaded.
DV_SCREENSHOT("maintenance.ticket_card", [](ShotContext& c) { return partOf<TicketCard>(list(c, MaintenanceView::board)); });
DV_SCREENSHOT("maintenance.ticket_overview_card", [](ShotContext& c) { return partOf<TicketOverviewCard>(ticketPage(c, QString())); });

DV_SCREENSHOT("maintenance.new_dialog", [](ShotContext& c) {
    // The seed is here for its buildings: the shot settles once the property drop-down has an
    // entry, and without a property in the database it could stay empty.
    seedTickets(c.app().database());
    auto* dialog = new NewTicketDialog(c.app());
    dialog->titleField()->setText(QStringLiteral("تسريب مياه في المطبخ"));
    auto* page = new QWidget;
    page->setProperty("dvSurface", QStringLiteral("background"));
    dialog->setParent(page);
    // A QDialog is a window of its own by default; as a plain widget it is drawn inside the page
    // and can be placed by its layout.
    dialog->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(page);
    // The alignment keeps the dialog at its own preferred size in the middle; without it the
    // layout would stretch it over the whole page.
    layout->addWidget(dialog, 0, Qt::AlignCenter);
    return settled(page, {760, 720}, [dialog] { return dialog->propertyField()->count() > 0; });
}, QSize{760, 720});

DV_SCREENSHOT("maintenance.set_cost_dialog", [](ShotContext& c) {
    auto* dialog = new SetCostDialog(c.app().get<MaintenanceRepository>(), leakTicket());
    // The ticket is passed in whole, so there is no load to wait for and the condition holds at
    // once.
    return settled(inPage(dialog), {640, 420}, [] { return true; });
}, QSize{640, 420});

DV_SCREENSHOT("maintenance.add_note_dialog", [](ShotContext& c) {
    // Takes only the ticket's id, and the shot seeds no tickets: it pictures the empty form and
    // saves nothing.
    auto* dialog = new AddNoteDialog(c.app().get<MaintenanceRepository>(), QStringLiteral("k1"));
    return settled(inPage(dialog), {640, 480}, [] { return true; });
}, QSize{640, 480});

DV_SCREENSHOT("maintenance.edit_dialog", [](ShotContext& c) {
    // Today comes from the scope's clock, not straight from the computer's date, so the form goes
    // by the same day as the rest of the scope.
    auto* dialog = new EditTicketDialog(c.app().get<MaintenanceRepository>(), leakTicket(), c.app().clock().today());
    return settled(inPage(dialog), {760, 760}, [] { return true; });
}, QSize{760, 760});

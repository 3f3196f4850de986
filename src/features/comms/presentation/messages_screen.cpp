/*
 * Builds the Messages page: a row of tabs over a holder that carries one section widget at a time.
 * The constructor creates the tabs and the holder, ties a live count of the queue to the first
 * tab's badge, then calls setTab to fill the holder. Tab clicks come back to setTab, which
 * replaces the section, while count changes go to updateBadge, which replaces only the tab
 * captions. Both work from tab_, so a new badge leaves the selection as it was.
 */
#include "features/comms/presentation/messages_screen.h"

#include "features/comms/application/comms_services.h"
#include "features/comms/presentation/history_tab.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/templates_tab.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_page.h"
#include "ui/components/dv_tabs.h"
#include "ui/components/hidden_page_hold.h"

#include <QVBoxLayout>

namespace dv {
namespace {

// The order fixes the indexes setTab works with: 0 is the review queue, 1 the history, 2 the
// templates.
QList<DvTab> tabList(std::optional<QString> count) {
    return {{bi(QStringLiteral("قائمة المراجعة"), QStringLiteral("Review queue")), std::move(count)},
            {bi(QStringLiteral("السجل"), QStringLiteral("History")), std::nullopt},
            {bi(QStringLiteral("القوالب"), QStringLiteral("Templates")), std::nullopt}};
}

}  // namespace

MessagesScreen::MessagesScreen(const PageContext& c, QWidget* parent)
    : QWidget(parent),
      services_(c.services),
      count_(c.services.get<CommsServices>().repository.watchQueueCount()),
      tab_(c.match.initialTab) {
    setObjectName(QStringLiteral("messagesScreen"));
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    tabs_ = new DvTabs(tabList(std::nullopt), tab_);
    holder_ = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(tabs_);
    col->addSpacing(12);
    col->addWidget(holder_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DvPage(bi(QStringLiteral("الرسائل"), QStringLiteral("Messages")), body));

    connect(tabs_, &DvTabs::tabClicked, this, &MessagesScreen::setTab);
    // Kept in its branch while another section shows: the badge waits and catches up as it shows.
    new HiddenPageHold(this, {count_.get()});
    connect(count_.get(), &LiveQueryBase::changed, this, &MessagesScreen::updateBadge);
    updateBadge();  // the first run may have ended before the connection
    setTab(tab_);
}

void MessagesScreen::setTab(int index) {
    tab_ = index;
    tabs_->setSelected(index);
    // Tabs are not kept alive: a tab's own state starts afresh when shown again.
    delete current_;
    // An index other than 1 or 2 lands on the review queue, so an unexpected initial tab still
    // fills the holder.
    if (index == 1) current_ = new HistoryTab(services_);
    else if (index == 2) current_ = new TemplatesTab(services_);
    else current_ = new ReviewQueueTab(services_);
    holder_->layout()->addWidget(current_);
}

void MessagesScreen::updateBadge() {
    std::optional<QString> badge;
    // No badge unless the count is in its Data state and above zero: 3 gives "3", while 0 gives a
    // plain tab.
    if (count_->state() == LiveQueryBase::State::Data && count_->value() && *count_->value() > 0)
        badge = QString::number(*count_->value());
    tabs_->setTabs(tabList(badge));
    tabs_->setSelected(tab_);
}

}  // namespace dv

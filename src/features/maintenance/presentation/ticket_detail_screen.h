/*
 * Declares the page widget for one request, which owns its two live queries and a copy of the
 * ticket's current row. Everything shown is derived from these in showTicket, while the public
 * openers and selectTab are the same entry points the page's own buttons and tabs use. The
 * accessors hand out widgets that remain the page's property.
 */
#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/ticket_events_table.h"
#include "features/maintenance/domain/ticket_row_data.h"
#include "features/seam/section_pages.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace dv {

class AddNoteDialog;
class AttachmentGallery;
class DvPill;
class DvTabs;
class ElidedLabel;
class EditTicketDialog;
class FeatureServices;
class SetCostDialog;
class TicketPriorityChip;
class TicketTimeline;
class TicketOverviewCard;

// One maintenance request's page: its header with the actions that move it
// along (while it is open or in progress) and the overview, timeline and
// documents tabs. Outcomes of the actions are not shown: the live ticket is.
class TicketDetailScreen final : public QWidget {
    Q_OBJECT
public:
    // The values double as tab indices and as positions in bodies_, so their order is fixed by
    // both.
    enum Tab { Overview, Timeline, Documents };

    explicit TicketDetailScreen(const PageContext& context, QWidget* parent = nullptr);
    ~TicketDetailScreen() override;

    bool hasTicket() const { return ticket_.has_value(); }
    // The reference stays valid as long as the page, but its content is replaced on each refresh;
    // copy the row to keep it.
    const std::optional<TicketRowData>& ticket() const { return ticket_; }
    DvTabs* tabs() const { return tabs_; }
    int currentTab() const;
    void selectTab(int index);
    ElidedLabel* titleLabel() const { return title_; }
    DvPill* statusPill() const { return pill_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* completeButton() const { return complete_; }
    QPushButton* notifyButton() const { return notify_; }
    QPushButton* costButton() const { return cost_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* cancelButton() const { return cancel_; }
    TicketOverviewCard* overview() const { return overview_; }
    TicketTimeline* timeline() const { return timeline_; }
    // Null until the Documents tab has been shown with attachments registered.
    AttachmentGallery* gallery() const { return gallery_; }

    // The openers return a dialog that deletes itself on closing; those for cost and editing
    // return null while no ticket is loaded.
    SetCostDialog* openSetCost();
    AddNoteDialog* openAddNote();
    EditTicketDialog* openEdit();
    QMessageBox* confirmCancel();
    void notifyContractor();

private:
    void showTicket();
    void setStatus(const QString& status);

    // Held by reference, so the services must outlive the page.
    FeatureServices& services_;
    QString id_;
    std::optional<TicketRowData> ticket_;
    std::unique_ptr<LiveQuery<std::vector<TicketRowData>>> rows_;
    // Declared after id_, which its initialiser reads. The timeline keeps a reference to this
    // query, so it must not be replaced during the page's life.
    std::unique_ptr<LiveQuery<std::vector<TicketEvent>>> events_;

    QStackedLayout* body_;
    QWidget* page_;
    QLabel* failed_;
    ElidedLabel* title_;
    DvPill* pill_;
    TicketPriorityChip* priority_;
    ElidedLabel* location_;
    QPushButton* start_;
    QPushButton* complete_;
    QPushButton* notify_;
    QPushButton* cost_;
    QPushButton* edit_;
    QPushButton* cancel_;
    DvTabs* tabs_;
    // The tab bodies in the order of Tab.
    QList<QWidget*> bodies_;
    TicketOverviewCard* overview_;
    TicketTimeline* timeline_;
    QWidget* documents_;
    AttachmentGallery* gallery_ = nullptr;
};

}  // namespace dv

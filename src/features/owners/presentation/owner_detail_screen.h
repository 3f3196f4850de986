/*
 * Declares one owner's page, whose state is the fixed id_ and the optional row_ that follows the
 * database. The live queries are owned here, while the widgets are plain pointers that belong to
 * Qt's parent tree and go with the page. Its commands are public, so they can be called directly
 * as well as from the buttons; those that open a window return it, or null when nothing was
 * opened.
 */
#pragma once

#include "core/db/live_query.h"
#include "features/owners/data/owner_insight_rows.h"
#include "features/seam/section_pages.h"
#include "ui/components/elided_label.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace dv {


class DetailSubtitle;
class DvPill;
class DvTabs;
class FeatureServices;
class LinesCard;
class OwnerEditDialog;
class OwnerFigures;
class OwnerStatementTab;

// One owner's page: the header with its commands and six tabs (overview,
// properties, payments, expenses, statement, history). Deleting refuses the
// default owner and an owner with live properties before anything is written.
class OwnerDetailScreen final : public QWidget {
    Q_OBJECT
public:
    // The values are positions. This order, the list given to setTabs and the order of bodies_
    // must change together, or a tab would show another tab's body.
    enum Tab { Overview, Properties, Payments, Expenses, Statement, History };

    explicit OwnerDetailScreen(const PageContext& context, QWidget* parent = nullptr);
    ~OwnerDetailScreen() override;

    DvTabs* tabs() const { return tabs_; }
    void selectTab(int index);
    // False while loading, after a failure with nothing read yet, and when the id matches no
    // owner.
    bool hasOwner() const { return row_.has_value(); }
    ElidedLabel* titleLabel() const { return title_; }
    DetailSubtitle* contactsLabel() const { return contacts_; }
    DvPill* defaultPill() const { return pill_; }
    QPushButton* makeDefaultButton() const { return makeDefault_; }
    QPushButton* sendMessageButton() const { return send_; }
    QPushButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    OwnerFigures* figures() const { return figures_; }
    LinesCard* propertiesTab() const { return properties_; }
    LinesCard* paymentsTab() const { return payments_; }
    LinesCard* expensesTab() const { return expenses_; }
    LinesCard* historyTab() const { return history_; }
    // Null unless the statement tab is selected and the owner has been read. Each selectTab call
    // deletes the previous object, so do not hold on to it.
    OwnerStatementTab* statementTab() const { return statement_; }
    QWidget* detailsCard() const { return details_; }

    OwnerEditDialog* openEdit();
    // The refusals as snack bars, else the question; its yes deletes.
    QMessageBox* askDelete();
    void makeDefault();
    void sendMessage();

private:
    void showOwner();
    void remove();

    // Held by reference, so the services must outlive the page.
    FeatureServices& services_;
    // Taken from the route and never changed; the writes use it, so they do not depend on row_.
    QString id_;
    // The last row read, copied by showOwner; editing and deleting decide from this copy.
    std::optional<OwnerRowData> row_;
    std::unique_ptr<LiveQuery<std::optional<OwnerRowData>>> rowQuery_;  // the owner's list row
    std::unique_ptr<LiveQuery<OwnerFinancials>> financials_;
    std::unique_ptr<LiveQuery<std::vector<OwnerPropertyRow>>> propertiesQuery_;
    std::unique_ptr<LiveQuery<std::vector<OwnerPaymentRow>>> paymentsQuery_;
    std::unique_ptr<LiveQuery<std::vector<OwnerExpenseRow>>> expensesQuery_;
    std::unique_ptr<LiveQuery<std::vector<OwnerHistoryRow>>> historyQuery_;

    QWidget* page_;
    QLabel* status_;
    QWidget* loading_;
    ElidedLabel* title_;
    DetailSubtitle* contacts_;
    DvPill* pill_;
    QPushButton* makeDefault_;
    QPushButton* send_;
    QPushButton* edit_;
    QToolButton* delete_;
    DvTabs* tabs_;
    QList<QWidget*> bodies_;
    OwnerFigures* figures_;
    QVBoxLayout* detailsBody_;
    QWidget* details_ = nullptr;
    // Replaced at each redraw; it starts null so that the first delete in showOwner is harmless.
    QWidget* detailItems_ = nullptr;
    LinesCard* properties_;
    LinesCard* payments_;
    LinesCard* expenses_;
    LinesCard* history_;
    QVBoxLayout* statementBody_;
    OwnerStatementTab* statement_ = nullptr;
};

}  // namespace dv

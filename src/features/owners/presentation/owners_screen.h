#pragma once

#include "core/db/list_statement.h"
#include "core/db/live_query.h"
#include "features/owners/application/owners_list_state.h"
#include "features/owners/data/owner_insight_rows.h"
#include "features/seam/section_pages.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace dv {

class DvLiveTable;
class FeatureServices;
class OwnerEditDialog;
class OwnerInsightsRepository;
class OwnerSummaryCards;
class OwnersListController;
template <typename Row>
class LiveTableModel;

// The Owners section: figures, the search line with the count, and the owners
// table a window at a time, the default owner first by name. "New owner" opens the owner dialog;
// a row opens the owner's page.
class OwnersScreen final : public QWidget {
    Q_OBJECT
public:
    explicit OwnersScreen(const PageContext& context, QWidget* parent = nullptr);
    ~OwnersScreen() override;

    DvLiveTable* table() const { return table_; }
    OwnersListController* controller() const { return controller_; }
    OwnerSummaryCards* cards() const { return cards_; }
    QLabel* countLine() const { return count_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* newButton() const { return new_; }
    bool showsNoOwnersYet() const;
    // Opens the new-owner dialog (it deletes itself when closed).
    OwnerEditDialog* openNewOwner();

private:
    static constexpr int kPageSize = 100;

    void showState();
    void makeSources();  // the window and the counts of listed_ on today_
    void showDay(QDate today);
    void showCounts();

    FeatureServices& services_;
    const OwnerInsightsRepository& insights_;
    QDate today_;  // the run's date, kept by every window until it moves
    std::unique_ptr<LiveQuery<ListCounts>> counts_;
    OwnersListController* controller_;
    OwnersListState listed_;  // the state the window and the counts were made for
    LiveTableModel<OwnerRowData>* model_;
    DvLiveTable* table_;
    OwnerSummaryCards* cards_;
    QStackedLayout* stack_;
    QLineEdit* search_;
    QPushButton* clear_;
    QPushButton* new_;
    QLabel* count_;
};

}  // namespace dv

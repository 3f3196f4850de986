#pragma once

#include "core/db/live_query.h"
#include "features/owners/data/owner_insight_rows.h"
#include "features/seam/section_pages.h"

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
class OwnerSummaryCards;
class OwnersListController;
template <typename Row>
class LiveTableModel;

// The Owners section: figures, the search line with the count, and the owners
// table, the default owner first by name. "New owner" opens the owner dialog;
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
    void showState();
    void showCounts();

    FeatureServices& services_;
    std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> rows_;
    OwnersListController* controller_;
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

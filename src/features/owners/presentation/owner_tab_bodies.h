#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/owners_table.h"
#include "features/owners/data/owner_insight_rows.h"
#include "ui/components/dv_lines_card.h"

#include <QWidget>

#include <vector>

class QProgressBar;

namespace dv {

class FigureCard;
class FigureCardGrid;
class Navigator;

// "No data in this period": what an owner's tab shows while it loads or has no lines.
QString ownerNoDataText();

LinesCard* ownerPropertiesTab(LiveQuery<std::vector<OwnerPropertyRow>>& q, Navigator& navigator);
LinesCard* ownerPaymentsTab(LiveQuery<std::vector<OwnerPaymentRow>>& q);
LinesCard* ownerExpensesTab(LiveQuery<std::vector<OwnerExpenseRow>>& q);
LinesCard* ownerHistoryTab(LiveQuery<std::vector<OwnerHistoryRow>>& q);

// The overview's six figures: properties, collected, expenses, net, overdue
// and occupancy; a thin progress bar until the figures come.
class OwnerFigures final : public QWidget {
    Q_OBJECT
public:
    explicit OwnerFigures(LiveQuery<OwnerFinancials>& financials, QWidget* parent = nullptr);
    FigureCard* figure(int index) const { return figures_[index]; }

private:
    void refresh();

    LiveQuery<OwnerFinancials>& financials_;
    QProgressBar* progress_;
    FigureCardGrid* row_;
    FigureCard* figures_[6];
};

// The label-over-value items of an owner, "—" for a missing one; notes only when present.
QWidget* ownerDetailItems(const Owner& owner);

}  // namespace dv

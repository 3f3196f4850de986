#pragma once

#include "features/seam/section_pages.h"

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace dv {

class CashFlowCard;
class DashboardFigures;
class DashboardMapCard;
class DashboardRepository;
class ExpiringCard;
class FeatureServices;
class KpiCard;
class OverdueCard;

// The first page: four key figures, twelve months of cash flow, the contracts
// ending soonest, the installments overdue longest and the portfolio map,
// redrawn after every journaled write.
class DashboardScreen final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(const PageContext& context, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    DashboardFigures& figures() const { return *figures_; }
    KpiCard* card(int i) const { return cards_[i]; }
    CashFlowCard* cashFlow() const { return cashFlow_; }
    ExpiringCard* expiring() const { return expiring_; }
    OverdueCard* overdue() const { return overdue_; }
    DashboardMapCard* mapCard() const { return map_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* monthPill() const { return month_; }

private:
    void showFigures();

    FeatureServices& services_;
    std::unique_ptr<DashboardRepository> repository_;
    DashboardFigures* figures_;
    QStackedLayout* stack_;
    QWidget* spinner_;
    QLabel* error_;
    QWidget* body_;
    QWidget* scroll_;
    KpiCard* cards_[4];
    CashFlowCard* cashFlow_;
    ExpiringCard* expiring_;
    OverdueCard* overdue_;
    DashboardMapCard* map_;
    QLabel* month_;
};

}  // namespace dv

#pragma once

#include "features/dashboard/domain/dashboard_data.h"

#include <QFrame>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace dv {

class CashFlowChartStyle;

// Twelve months of money in and out as bars, monthly nets or the running
// balance (the style kept in the preferences), with the year's totals.
class CashFlowCard final : public QFrame {
    Q_OBJECT
public:
    CashFlowCard(CashFlowChartStyle& style, QWidget* parent = nullptr);

    void setMonths(std::vector<MonthFlow> months);
    QWidget* chart() const { return chart_; }
    QButtonGroup* styleButtons() const { return buttons_; }
    QLabel* netTotal() const { return net_; }
    QLabel* outTotal() const { return out_; }
    QLabel* outCaption() const { return outCaption_; }

private:
    void rebuild();

    CashFlowChartStyle& style_;
    std::vector<MonthFlow> months_;
    QButtonGroup* buttons_;
    QWidget* legend_;
    QVBoxLayout* chartBox_;
    QWidget* chart_ = nullptr;
    QLabel* in_;
    QLabel* out_;
    QLabel* outCaption_ = nullptr;
    QLabel* net_;
};

}  // namespace dv

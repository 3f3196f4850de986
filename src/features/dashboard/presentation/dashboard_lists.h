#pragma once

#include "features/dashboard/domain/dashboard_data.h"

#include <QFrame>

class QVBoxLayout;

namespace dv {

class Navigator;

// The three contracts ending soonest, each opening its contract; "View all" goes to the contracts.
class ExpiringCard final : public QFrame {
    Q_OBJECT
public:
    ExpiringCard(Navigator& navigator, QWidget* parent = nullptr);
    void setRows(const std::vector<ExpiringContract>& rows);
    QVBoxLayout* rows() const { return rows_; }

private:
    Navigator& navigator_;
    QVBoxLayout* rows_;
};

// The six installments overdue longest, each opening its contract; "View all" goes to the payments.
class OverdueCard final : public QFrame {
    Q_OBJECT
public:
    OverdueCard(Navigator& navigator, QWidget* parent = nullptr);
    void setRows(const std::vector<OverdueRow>& rows);
    QVBoxLayout* rows() const { return rows_; }

private:
    Navigator& navigator_;
    QVBoxLayout* rows_;
};

}  // namespace dv

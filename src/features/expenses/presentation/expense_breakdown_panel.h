#pragma once

#include "core/db/live_query.h"
#include "features/expenses/domain/expenses_summary.h"

#include <QFrame>
#include <QList>
#include <QPair>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace dv {

// One card of the breakdown: its title with "This month" at the end, then a
// line per pair of label and amount (with a bar against the largest when
// asked), or "No data in this period".
class SpendCard final : public QFrame {
    Q_OBJECT
public:
    SpendCard(const QString& title, bool bars, QWidget* parent = nullptr);
    void setLines(const QList<QPair<QString, std::int64_t>>& lines);
    QStringList labels() const;
    QLabel* emptyLabel() const { return empty_; }

private:
    bool bars_;
    QVBoxLayout* lines_;
    QLabel* empty_;
    QList<QWidget*> shown_;
};

// The month's spending beside the ledger: by category (with bars) and by payee.
class ExpenseBreakdownPanel final : public QWidget {
    Q_OBJECT
public:
    ExpenseBreakdownPanel(LiveQuery<std::vector<SpendSlice>>& categories, LiveQuery<std::vector<SpendSlice>>& payees,
                          QWidget* parent = nullptr);
    SpendCard* categoryCard() const { return byCategory_; }
    SpendCard* payeeCard() const { return byPayee_; }

private:
    void refresh();

    LiveQuery<std::vector<SpendSlice>>& categories_;
    LiveQuery<std::vector<SpendSlice>>& payees_;
    SpendCard* byCategory_;
    SpendCard* byPayee_;
};

}  // namespace dv

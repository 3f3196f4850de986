#pragma once

#include "features/expenses/domain/expenses_list_state.h"

#include <QObject>

namespace dv {

// Holds what the expenses page's toolbar and table headers chose, for the
// run (`ListChoices`).
class ExpensesListController : public QObject {
    Q_OBJECT
public:
    explicit ExpensesListController(QObject* parent = nullptr) : QObject(parent) {}

    const ExpensesListState& state() const { return state_; }

    void reset() { set(ExpensesListState{}); }  // back to the defaults
    void setQuery(const QString& text) { apply({.query = text}); }
    void setCategory(const std::optional<QString>& id) { apply({.categoryId = id}); }
    void setProperty(const std::optional<QString>& name) { apply({.property = name}); }
    void toggleSort(ExpenseSortColumn column) { set(state_.toggledSort(column)); }
    // Query, category and property back to none; the order stays.
    void clearFilters() {
        apply({.query = QString(), .categoryId = std::optional<QString>(), .property = std::optional<QString>()});
    }

signals:
    void changed();

private:
    void apply(const ExpensesListState::Changes& changes) { set(state_.copyWith(changes)); }
    void set(const ExpensesListState& next) {
        if (next == state_) return;
        state_ = next;
        emit changed();
    }

    ExpensesListState state_;
};

}  // namespace dv

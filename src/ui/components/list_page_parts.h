#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QWidget;

namespace dv {

class LiveQueryBase;

// The parts every list page's toolbar and body share.

// A search field of `width` with its magnifier and hint.
QLineEdit* makeSearchField(const QString& hint, int width = 280);
// The toolbar's "Clear filters" text button with its filter-off icon.
QPushButton* makeClearFiltersButton();
// A filter drop-down of `width` whose tooltip names it ("Properties").
QComboBox* makeFilterCombo(const QString& label, int width);
// The toolbar's row: the controls in order, then the free space.
QHBoxLayout* makeToolbar(const QList<QWidget*>& controls);
// The count line under a list (small, subtle).
QLabel* makeCountLine();
// A list page's column: the figures, the toolbar, the main area taking the
// rest of the height, and the count line.
QWidget* makeListColumn(QWidget* figures, QHBoxLayout* toolbar, QWidget* main, QWidget* countLine);
// A filled button with the add icon ("New expense").
QPushButton* makeAddButton(const QString& text);
// Refills a filter drop-down: "All" (no value) and then `items` as (label,
// value); `chosen` stays selected when listed, else "All". Emits nothing.
void fillFilterChoices(QComboBox* box, const QList<QPair<QString, QString>>& items, const std::optional<QString>& chosen);

// Shows the page body for a list query that is still loading (before its
// first finished run) or failed (its code in `error`); true when its rows are
// there to show. `hadData` is the caller's memory of a finished run: a value
// may stand before its run has reported, while the query still reads Loading.
bool showQueryState(const LiveQueryBase& query, bool& hadData, QStackedLayout* body, int loadingPage, int failedPage,
                    QLabel* error);

}  // namespace dv

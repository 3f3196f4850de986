#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QObject;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QWidget;

namespace dv {

class DvEmptyState;
class DvLiveTable;
class LiveQueryBase;

// The parts every list page's toolbar and body share.

// A search field of `width` with its magnifier and hint.
QLineEdit* makeSearchField(const QString& hint, int width = 280);  // wider where its hint needs it
// Shows the list state's query; the field takes it only when it differs, so typing keeps its cursor.
void showQuery(QLineEdit* search, const QString& query);
// A row of checkable segments (a status filter, a view switch), one checked at
// a time; the buttons' ids in `group` follow the labels' order.
QWidget* makeSegments(QButtonGroup* group, const QStringList& labels);
// The toolbar's "Clear filters" text button with its filter-off icon.
QPushButton* makeClearFiltersButton();
// A filter drop-down (FilterCombo) that reads "Properties: All": `label`, then
// the chosen entry in `width` pixels of its own.
QComboBox* makeFilterCombo(const QString& label, int width);
// The toolbar: the controls in reading order, wrapping onto a further line
// when the page is narrower than they are.
QWidget* makeToolbar(const QList<QWidget*>& controls);
// The count line under a list (small, subtle).
QLabel* makeCountLine();
// A list page's column: the figures, the toolbar, the main area taking the
// rest of the height, and the count line (none: a page that counts in its
// toolbar); it scrolls down where the window is too low for the figures and
// the toolbar whole above the list showing a few rows.
QWidget* makeListColumn(QWidget* figures, QWidget* toolbar, QWidget* main, QWidget* countLine);
// A list with a panel at its end (the ledger and the month's breakdown): the
// panel keeps `width` until the list's figures and row buttons would leave its
// view, then gives way to them, down to `least` (past that, giving way would not
// keep them in view: the panel keeps `width` and the list scrolls sideways).
QWidget* makeListBeside(DvLiveTable* list, QWidget* panel, int width, int least);
// A filled button with the add icon ("New expense").
QPushButton* makeAddButton(const QString& text);
// Refills a filter drop-down: "All" (no value) and then `items` as (label,
// value); `chosen` stays selected when listed, else "All". Emits nothing.
void fillFilterChoices(QComboBox* box, const QList<QPair<QString, QString>>& items, const std::optional<QString>& chosen);
// The same with names that are their own values (property names).
void fillFilterChoices(QComboBox* box, const QStringList& names, const std::optional<QString>& chosen);
// Hands a drop-down's chosen value to `set` (none for "All"), while `context` lives.
void onFilterChosen(QComboBox* box, QObject* context, std::function<void(std::optional<QString>)> set);
// What a list shows when its filters match no row, with a "Clear filters"
// button that runs `clear` while `context` lives.
DvEmptyState* makeNoMatchesState(QObject* context, std::function<void()> clear);

// Shows the page body for a list query that is still loading (before its
// first finished run) or failed (its code in `error`); true when its rows are
// there to show. `hadData` is the caller's memory of a finished run: a value
// may stand before its run has reported, while the query still reads Loading.
bool showQueryState(const LiveQueryBase& query, bool& hadData, QStackedLayout* body, int loadingPage, int failedPage,
                    QLabel* error);

}  // namespace dv

#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;
class QTableView;

namespace dv {

class DvEmptyState;
class LiveTableModelBase;

// A list screen's table over a LiveTableModel: the query's loading, empty and
// error (the failure's code) states in place of the rows, rows of one fixed
// height, and after every refresh the same records selected and the same
// record at the top of the viewport; a row that a commit brought in or changed
// (a payment voided re-opens its installment) or moved (the current row) is
// then scrolled into view, or as the list shows again.
class DvLiveTable final : public QWidget {
    Q_OBJECT
public:
    enum class Showing { Loading, Rows, Empty, NoMatches, Error };
    static constexpr int kRowHeight = 40;

    // `empty` shows when the query has no rows; `noMatches`, when given, when
    // the screen's filter leaves none (else `empty`). The table takes both. A
    // windowed list (filtered in SQL) whose page shows its own empty state
    // gives no `empty`: a window without rows is then no matches.
    DvLiveTable(LiveTableModelBase* model, DvEmptyState* empty, DvEmptyState* noMatches = nullptr,
                QWidget* parent = nullptr);

    QTableView* view() const { return table_; }
    LiveTableModelBase* model() const { return model_; }
    // Every row's height at the normal text size (kRowHeight unless a screen
    // sets its own); larger text makes the rows taller by as much.
    void setRowHeight(int pixels);
    int rowHeight() const;
    // Shown in place of the "Loading…" line while the first rows come (the table takes it).
    void setLoadingView(QWidget* view);
    QWidget* loadingView() const { return loading_; }
    Showing showing() const { return showing_; }
    // The width its rows need before they scroll sideways: the columns at their
    // least, the frame and a down scroll bar's room; 0 while no rows show.
    int leastWidth() const;
    // The height that shows its header and `kLeastRows` rows (fewer when it has
    // fewer) while rows show; 0 otherwise. A list page's column keeps it.
    static constexpr int kLeastRows = 5;
    int leastHeight() const;
    // On: a filter that leaves no row shows the header over no rows, not an empty state.
    void setHeaderOnNoMatches(bool on);
    QLabel* errorCodeLabel() const { return errorCode_; }
    QString currentId() const;  // empty when no row is current
    void selectId(const QString& id);

signals:
    void currentChanged(const QString& id);
    void activated(const QString& id);  // double click or Enter on a row
    void rowClicked(const QString& id);  // a click on a row outside its cell buttons
    void actionTriggered(const QString& id, const QString& action);  // a cell button (CellAction::key)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateShowing();
    void applyRowHeight();
    void remember();
    void restore();
    // `returning`: the list shows again after the change came while it was out of sight.
    void showActedOn(bool returning = false);

    LiveTableModelBase* model_;
    QTableView* table_;
    QStackedLayout* stack_;
    QWidget* loading_;
    DvEmptyState* empty_;
    DvEmptyState* noMatches_;
    DvEmptyState* error_;
    QLabel* errorCode_;
    Showing showing_ = Showing::Loading;
    bool headerOnNoMatches_ = false;
    int baseRowHeight_ = kRowHeight;

    QStringList selectedIds_;
    QString currentId_;
    QString topId_;
    int topOffset_ = 0;
    bool currentInView_ = false;
    bool atTop_ = false;  // the list stood at its first row
    QStringList actedOn_;  // records the last commits brought in or changed, until shown
};

}  // namespace dv

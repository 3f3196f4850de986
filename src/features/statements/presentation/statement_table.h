#pragma once

#include <QWidget>

class QTableView;

namespace dv {

class StatementTableModel;

// A statement's table: a scrolling body (the opening row and the lines) over
// a fixed totals row, both views of one model, columns sized 2:4:2:2:2, every
// cell one line cut with an ellipsis and a divider under each row.
class StatementTable final : public QWidget {
    Q_OBJECT
public:
    explicit StatementTable(StatementTableModel* model, QWidget* parent = nullptr);

    QTableView* body() const { return body_; }
    QTableView* totals() const { return totals_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void sizeColumns();

    StatementTableModel* model_;
    QTableView* body_;
    QTableView* totals_;
};

}  // namespace dv

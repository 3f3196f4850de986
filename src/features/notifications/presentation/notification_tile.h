#pragma once

#include "core/db/tables/notifications_table.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace dv {

// One notification in the centre: the unread dot, title and body, and the
// snooze and dismiss buttons. A click elsewhere on the row opens it.
class NotificationTile final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationTile(const Notification& row, QWidget* parent = nullptr);

    const Notification& row() const { return row_; }
    QToolButton* snoozeButton() const { return snooze_; }
    QToolButton* dismissButton() const { return dismiss_; }
    QLabel* titleLabel() const { return title_; }
    bool unread() const { return !row_.readAt.has_value(); }
    // Whether this tile already shows `row` as it is now.
    bool shows(const Notification& row) const {
        return row.id == row_.id && row.title == row_.title && row.body == row_.body && row.readAt == row_.readAt;
    }

signals:
    void opened();
    void snoozed();
    void dismissed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Notification row_;
    QLabel* title_;
    QToolButton* snooze_;
    QToolButton* dismiss_;
};

}  // namespace dv

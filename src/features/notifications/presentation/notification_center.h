#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/notifications_table.h"
#include "features/notifications/domain/notification_texts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace dv {

class NotificationsRepository;
class NotificationTile;

// The drop-down of the shell's bell: the visible notifications newest first
// over a dimmed window, hung beside the bell (its start edge on the bell's,
// under it or, with more room there, above it; mirrored right to left).
// Clicking outside the panel or Escape closes it; a tile's click marks it
// read, closes and goes to its record. The list comes a window at a time:
// the first page fills the panel, the next is fetched as the list is
// scrolled near its end; tiles are made for what the panel shows and a
// screenful more, the next as the list is scrolled.
class NotificationCenter final : public QWidget {
    Q_OBJECT
public:
    // Goes to a location, replacing the current one.
    using Navigate = std::function<void(const QString& location)>;

    static constexpr int kWidth = 420;
    static constexpr int kMaxHeight = 520;
    static constexpr int kPage = 20;  // rows a fetch adds; the first more than the panel shows

    // Opens over the window of `anchor`, beside it (the window itself: the top
    // end corner); the centre deletes itself on closing.
    static NotificationCenter* open(QWidget* anchor, const NotificationsRepository& repository, Navigate navigate);

    QWidget* panel() const { return panel_; }
    QPushButton* markAllReadButton() const { return markAll_; }
    QLabel* emptyLabel() const { return empty_; }
    std::vector<NotificationTile*> tiles() const;
    QScrollArea* scrollArea() const { return scroll_; }

    void closeCenter();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    NotificationCenter(QWidget* anchor, const NotificationsRepository& repository, Navigate navigate);
    void render();
    void fetchMoreNearTheEnd();
    void place();
    QPoint panelPlace(int height) const;
    void openRow(const Notification& row);

    QPointer<QWidget> anchor_;
    const NotificationsRepository& repository_;
    Navigate navigate_;
    NotificationTexts texts_;  // the language the interface speaks as the centre opens
    int window_ = kPage;
    // How far past what shows tiles are made, and the height the tiles made
    // so far are to fill: the panel's and that much more.
    static constexpr int kAhead = kMaxHeight / 4;
    int room_ = kMaxHeight + kAhead;
    std::unique_ptr<LiveQuery<std::vector<Notification>>> active_;
    QWidget* panel_;
    QPushButton* markAll_;
    QStackedLayout* states_;
    QWidget* loading_;
    QLabel* error_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    bool closing_ = false;
};

}  // namespace dv

#pragma once

#include "ui/components/snack_bars.h"

#include <QFrame>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace dv {

// The bar itself: the text, then the action at the end side (and, for a bar
// that stays until dismissed, kSnackUntilDismissed, a close button). It follows the window's layout
// direction, so in Arabic the action sits on the left. While a modal dialog
// stands over its window a bar with buttons is hidden (its presses belong to
// the dialog) and its time waits; it counts whole from each showing. A bare
// message stays in sight unless it would lie over the dialog.
class DvSnackBar final : public QFrame {
    Q_OBJECT
public:
    DvSnackBar(SnackMessage message, QWidget* window);

    QLabel* textLabel() const { return text_; }
    QPushButton* actionButton() const { return action_; }  // the first action's; null without one
    // Every action button in order, the first action's included.
    const QList<QPushButton*>& actionButtons() const { return buttons_; }
    QPushButton* closeButton() const { return close_; }  // null unless the bar stays until dismissed
    // Places the bar at the bottom centre of its window, `lift` pixels up.
    void place(int lift = 0);
    // Shows the bar and starts its time, or waits for the modal dialog over its window to go.
    void appear();
    // Hides it for good (its time out, its action pressed, another bar in its place).
    void dismiss();

signals:
    void dismissed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void uncover();
    bool coveredByModal() const;
    QPushButton* addButton(const SnackAction& action);
    void setStacked(bool stacked);

    // First: event() reads them, and Qt sends events while the rest is made.
    bool covered_ = false;  // hidden under a modal dialog, its time held
    bool gone_ = false;     // dismissed, waiting to be deleted
    SnackMessage message_;
    QLabel* text_;
    QPushButton* action_ = nullptr;
    QList<QPushButton*> buttons_;
    QPushButton* close_ = nullptr;
    QTimer* timer_;
    QTimer* recheck_;  // while covered: the dialog may have gone before its unblock reached the bar
};

// Shows snack bars over one window, one at a time, unless a message asks to
// stand beside the current one (SnackMessage::besideCurrent): then stacked upwards.
// A bar that stays until dismissed (a restore's notice, a file's) takes room of
// its own at the bottom of the window while it shows: the window's layout ends
// above it, so a page scrolls what would lie under it into view.
class DvSnackBarHost final : public QObject, public SnackBars {
    Q_OBJECT
public:
    explicit DvSnackBarHost(QObject* parent = nullptr) : QObject(parent) {}

    // The window the bars appear in. Until one is attached, the active window.
    void attach(QWidget* window);
    using SnackBars::show;
    void show(SnackMessage message) override;
    DvSnackBar* current() const { return bars_.isEmpty() ? nullptr : bars_.last().data(); }
    // Every bar on show, bottom first.
    QList<DvSnackBar*> bars() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAll();
    void keepRoom(int height);

    QPointer<QWidget> window_;
    std::optional<int> windowBottom_;  // the attached window's own bottom margin, while room is kept
    QList<QPointer<DvSnackBar>> bars_;
};

}  // namespace dv

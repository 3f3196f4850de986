#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace dv {

// A further button of a snack bar. `keepsBar`: pressing it leaves the bar up
// ("Open" beside "Send"); otherwise the bar goes first.
struct SnackAction {
    QString label;
    std::function<void()> run;
    bool keepsBar = false;
};

// One short message at the bottom of the window, with an optional action
// ("Undo", "Open"), gone after `durationMs` or when its action is pressed;
// `moreActions` follow it in order.
struct SnackMessage {
    QString text;
    QString actionLabel;  // empty: no action
    std::function<void()> action;
    int durationMs = 4000;
    QList<SnackAction> moreActions{};
};

// Where screens send snack bars (FeatureServices::snackBars()). A new message
// replaces the one on show: one at a time.
class SnackBars {
public:
    virtual ~SnackBars() = default;
    virtual void show(SnackMessage message) = 0;
    // The common case: a failure's code ("DVR-1003") or a short confirmation.
    void show(const QString& text) { show(SnackMessage{text, {}, {}, 4000}); }
};

}  // namespace dv

#pragma once

#include "core/domain/failure_text.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace dv {

// A further button of a snack bar. Pressing it hides the bar unless it keeps it.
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
    std::vector<SnackAction> moreActions{};  // after the first action, in order
    // Shown above the bar on show instead of replacing it: a second outcome of
    // one step (a payment recorded, its receipt not written) that must not
    // hide the first.
    bool besideCurrent = false;
};

// Where screens send snack bars (FeatureServices::snackBars()). A new message
// replaces the one on show: one at a time.
class SnackBars {
public:
    virtual ~SnackBars() = default;
    virtual void show(SnackMessage message) = 0;
    // The common case: a short confirmation.
    void show(const QString& text) { show(SnackMessage{text, {}, {}, 4000, {}, false}); }
    // A failure as every failure shows: its message with its code beside it.
    void showFailure(const AppFailure& failure) { show(failureText(failure)); }
};

}  // namespace dv

#pragma once

#include "ui/components/snack_bars.h"

#include <QPointer>

class QBoxLayout;
class QWidget;

namespace dv {

class DvSnackBar;

// Snack bars that show inside a dialog, in a place of its layout: a bar of the
// window under a modal dialog would wait, hidden, until the dialog has gone.
// One at a time; each goes after its time or its action, as a window's bar.
class InlineSnackBars final : public SnackBars {
public:
    // The bars go into `slot` (at `index`), a layout of `dialog`.
    InlineSnackBars(QWidget* dialog, QBoxLayout* slot, int index);

    using SnackBars::show;
    void show(SnackMessage message) override;
    DvSnackBar* current() const;

private:
    QWidget* dialog_;
    QBoxLayout* slot_;
    int index_;
    QPointer<DvSnackBar> current_;
};

}  // namespace dv

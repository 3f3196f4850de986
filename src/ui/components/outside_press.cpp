#include "ui/components/outside_press.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace dv {
namespace {

// Whether a press on `target` belongs to `dialog`: inside it, in a window it
// opened (its parents lead to it across windows), or in any pop-up, which is
// open only because the user opened it from the dialog (the dialog takes every
// other press while it is shown).
bool belongsTo(const QDialog* dialog, QWidget* target) {
    for (QWidget* w = target; w; w = w->parentWidget())
        if (w == dialog) return true;
    return target->window()->windowType() == Qt::Popup || QApplication::activePopupWidget() != nullptr;
}

class OutsidePressFilter final : public QObject {
public:
    explicit OutsidePressFilter(QDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !dialog_->isVisible()) return false;
        if (belongsTo(dialog_, static_cast<QWidget*>(watched))) return false;
        dialog_->reject();
        return true;
    }

private:
    QDialog* dialog_;
};

}  // namespace

void closeOnOutsidePress(QDialog* dialog) { new OutsidePressFilter(dialog); }

}  // namespace dv

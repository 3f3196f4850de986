#include "ui/form/form_fields_area.h"

#include "ui/components/window_fit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace dv {
namespace {

// The fields' box: never shorter than the fields ask, the area scrolls instead.
class FieldsBox final : public QWidget {
public:
    // With wrapped lines the area asks the height for its width, the fields' own height there.
    QSize minimumSizeHint() const override {
        const QSize least = QWidget::minimumSizeHint();
        return hasHeightForWidth() ? least : QSize(least.width(), sizeHint().height());
    }
};

}  // namespace

FormFieldsArea::FormFieldsArea(QLayout* fields, QWidget* parent) : QScrollArea(parent), fields_(fields) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);  // extra room is shared as before, not all taken here
    auto* content = new FieldsBox;
    content->setLayout(fields);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on; the dialog's own surface shows through
    viewport()->setAutoFillBackground(false);
    content->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FormFieldsArea::fitGutter);
    fitGutter();
}

void FormFieldsArea::fitGutter() {
    // The bar takes its width from the gutter on its side, not from the fields.
    const int bar = verticalScrollBar()->maximum() > 0 ? std::min(kGutter, verticalScrollBar()->sizeHint().width()) : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;  // the bar stands at the left there
    fields_->setContentsMargins(rtl ? kGutter - bar : kGutter, 0, rtl ? kGutter : kGutter - bar, 0);
}

QSize FormFieldsArea::fieldsHint() const {
    const QWidget* content = widget();
    QSize hint = content->sizeHint();
    // Wrapped lines (errors, hints) are as tall as the width they are given.
    if (content->hasHeightForWidth()) hint.setHeight(content->heightForWidth(isVisible() ? viewport()->width() : hint.width()));
    return hint;
}

QSize FormFieldsArea::sizeHint() const {
    QSize hint = fieldsHint();
    if (const QWidget* holder = dialog(); holder && holder->layout()) {
        const int room = roomOver(holder) - othersHeight(*holder);
        hint.setHeight(std::max(minimumSizeHint().height(), std::min(hint.height(), room)));
    }
    return hint;
}

const QWidget* FormFieldsArea::dialog() const {
    const QWidget* dialog = parentWidget();
    while (dialog && !qobject_cast<const QDialog*>(dialog) && !dialog->isWindow()) dialog = dialog->parentWidget();
    return dialog;
}

// What the dialog's other parts ask (heading, form error, buttons, margins and
// the gaps between them), read from its own layout without asking this area.
int FormFieldsArea::othersHeight(const QWidget& dialog) const {
    const QLayout* column = dialog.layout();
    const QMargins margins = column->contentsMargins();
    const int width = dialog.width() - margins.left() - margins.right();
    int height = margins.top() + margins.bottom(), shown = 0;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item->isEmpty()) continue;
        ++shown;
        const QWidget* w = item->widget();
        if (w == this || (w && w->isAncestorOf(this))) continue;
        height += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    return height + std::max(0, shown - 1) * std::max(0, column->spacing());
}

QSize FormFieldsArea::minimumSizeHint() const {
    return {widget()->minimumSizeHint().width(), std::min(fieldsHint().height(), 4 * fontMetrics().height())};
}

void FormFieldsArea::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    const QWidget* holder = dialog();
    QWidget* under = !holder ? nullptr : holder->isWindow() ? (holder->parentWidget() ? holder->parentWidget()->window() : nullptr) : holder->window();
    if (under == under_) return;
    if (under_) under_->removeEventFilter(this);
    under_ = under;
    if (under_) under_->installEventFilter(this);
    updateGeometry();
}

bool FormFieldsArea::eventFilter(QObject* watched, QEvent* event) {
    // A window resized under the dialog changes the room the fields may ask for.
    if (watched == under_ && event->type() == QEvent::Resize) updateGeometry();
    // A line shown or hidden among the fields changes what the window is asked for,
    // and the fields must be given their new least height even when the area keeps its size.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    return QScrollArea::eventFilter(watched, event);
}

void FormFieldsArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange) fitGutter();
    QScrollArea::changeEvent(event);
}

}  // namespace dv

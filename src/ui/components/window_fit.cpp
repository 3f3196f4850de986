#include "ui/components/window_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QVariant>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace dv {
namespace {

class WindowFitter final : public QObject {
public:
    explicit WindowFitter(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window's own handling: the layout is activated here, at the height it will have.
        // On show too: a window opens at most two thirds of the screen high, which a part that scrolls accepts.
        if (watched == window_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) growWindowToFit(window_);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

// Keeps every dialog of the application inside its place once Qt has placed
// it, and whenever a shown one changes size (Qt centres a dialog over the
// window of its parent: a picker taller than the form it was opened from stood
// past the edge of the application's window). Not on Show: the filter runs
// before the dialog's own show handling centres it, and a move there would
// count as a place of its own, so Qt would leave it where it was made.
// ShowToParent follows that handling; a resize counts only once the dialog's
// window shows (a form growing to fit as it opens is centred at its new size).
// A dialog that grows once shown, before any press or key of the user in it
// (its content read on a later turn, as the send dialog's is), grows about its
// centre: Qt's place keeps its top, so it stood low over the window, its
// bottom on the window's. Once the user acts in it, it keeps its place and is
// only brought inside, so what they work on does not move under them.
class DialogPlacement final : public QObject {
public:
    explicit DialogPlacement(QObject* app) : QObject(app) { app->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType()) return false;
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
            if (QWidget* w = static_cast<QWidget*>(watched)->window(); placed(w)) w->setProperty(kActedIn, true);
        } else if (type == QEvent::ShowToParent || type == QEvent::Resize) {
            auto* w = static_cast<QWidget*>(watched);
            if (!placed(w)) return false;
            if (type == QEvent::Resize && !(w->windowHandle() && w->windowHandle()->isVisible())) return false;
            // Brought inside as it opens, it keeps no place of its own: shown again, Qt centres it again.
            const bool ownPlace = w->testAttribute(Qt::WA_Moved);
            const bool opening = type == QEvent::ShowToParent || !w->property(kActedIn).toBool();
            if (type == QEvent::ShowToParent) w->setProperty(kActedIn, false);
            if (type == QEvent::Resize && opening)
                if (const auto* resize = static_cast<QResizeEvent*>(event); resize->oldSize().isValid()) {
                    const QSize grown = resize->size() - resize->oldSize();
                    w->move(w->pos() - QPoint(grown.width() / 2, grown.height() / 2));
                }
            keepInsidePlace(w);
            if (opening) w->setAttribute(Qt::WA_Moved, ownPlace);
        }
        return false;
    }

private:
    static constexpr const char* kActedIn = "dvActedIn";

    static bool placed(const QWidget* w) { return w->isWindow() && w->windowType() == Qt::Dialog && w->parentWidget(); }
};

// The application's window under a dialog, however many dialogs stand between.
const QWidget* windowUnder(const QWidget* dialog) {
    const QWidget* under = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    while (under && under->parentWidget()) under = under->parentWidget()->window();
    return under && under->isVisible() ? under : nullptr;
}

}  // namespace

void keepDialogsInPlace() {
    static QPointer<DialogPlacement> placement;
    if (!placement && QCoreApplication::instance()) placement = new DialogPlacement(QCoreApplication::instance());
}

QRect placeOver(const QWidget* window) {
    QRect bound = window->screen() ? window->screen()->availableGeometry() : QRect();
    if (const QWidget* under = windowUnder(window))
        bound = bound.isValid() ? bound & under->frameGeometry() : under->frameGeometry();
    return bound;
}

void keepInsidePlace(QWidget* window) {
    if (!window->isWindow() || !window->isVisible()) return;
    const QRect bound = placeOver(window);
    if (!bound.isValid()) return;
    const QRect frame = window->frameGeometry();
    // Past the end first, then back from the start: a dialog larger than its place keeps its top and start in it.
    auto shift = [](int start, int end, int boundStart, int boundEnd) {
        int by = end > boundEnd ? boundEnd - end : 0;
        if (start + by < boundStart) by = boundStart - start;
        return by;
    };
    const QPoint by(shift(frame.left(), frame.right(), bound.left(), bound.right()),
                    shift(frame.top(), frame.bottom(), bound.top(), bound.bottom()));
    if (!by.isNull()) window->move(window->pos() + by);
}

int roomOver(const QWidget* dialog) {
    if (!dialog->isWindow()) return dialog->window()->isVisible() ? dialog->window()->height() : QWIDGETSIZE_MAX;
    int room = QWIDGETSIZE_MAX;
    if (const QScreen* screen = dialog->screen()) room = screen->availableGeometry().height();
    if (const QWidget* under = windowUnder(dialog)) room = std::min(room, under->height());
    return room;
}

void growWindowToFit(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QLayout* layout = window->layout();
    if (!layout) return;
    layout->activate();
    int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width()) : layout->totalSizeHint().height();
    wanted = std::min(wanted, roomOver(window));
    if (window->height() < wanted) window->resize(window->width(), wanted);
}

void keepWindowFitted(QWidget* window) { new WindowFitter(window); }

}  // namespace dv

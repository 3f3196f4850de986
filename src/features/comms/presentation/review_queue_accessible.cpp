/*
 * Gives assistive technology a tree of the review queue: the view holds lines, and a draft's line
 * holds its Skip and Send buttons. Lines and buttons keep a LineKey instead of a model index and
 * look the index up again on each question, so their answers follow the model as it changes.
 * ReviewQueueAccessible makes lines on demand in lineOf and keeps their ids in lines_; each line
 * does the same for its buttons. Actions run through the view's act, and texts and usability come
 * from the functions in queue_line. installReviewQueueAccessible has to run before Qt is first
 * asked for the view's interface, or the factory is not there to answer.
 */
#include "features/comms/presentation/review_queue_accessible.h"

#include "features/comms/data/queue_draft.h"
#include "features/comms/presentation/queue_line.h"
#include "features/comms/presentation/review_queue_model.h"
#include "features/comms/presentation/review_queue_view.h"

#include <QPointer>
#include <QWindow>

namespace dv {
namespace {

// A line is found by its group's rule and its row there, not by a model index:
// groups come and go above it, and a rule key stays what it is.
struct LineKey {
    // The key names a place, not a draft: once the rows of a group shift, the same key speaks for
    // the draft now at that row.
    QString ruleKey;
    int row = -1;  // -1: the group's header
};

LineKey keyOf(const ReviewQueueModel& model, const QModelIndex& index) {
    return {index.data(ReviewQueueModel::RuleKeyRole).toString(), model.isGroup(index) ? -1 : index.row()};
}

// The way back from keyOf: a negative row gives the group's own index, and a group that has left
// gives an invalid index, which isValid then reports.
QModelIndex indexOf(const ReviewQueueModel& model, const LineKey& key) {
    const QModelIndex group = model.groupIndex(key.ruleKey);
    return key.row < 0 || !group.isValid() ? group : model.index(key.row, 0, group);
}

// An empty rectangle stays empty instead of being mapped, since state() reads emptiness as "not
// visible".
QRect globalRect(const ReviewQueueView& view, const QRect& inViewport) {
    return inViewport.isEmpty() ? QRect() : QRect(view.viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

// Skip or Send under a draft's line.
class QueueButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QueueButtonAccessible(QAccessibleInterface* line, ReviewQueueView* view, LineKey key, QueueLinePart part)
        : line_(line), view_(view), key_(std::move(key)), part_(part) {}

    // Both the view and the draft must still be there; a button whose row no longer holds a read
    // draft is invalid.
    bool isValid() const override { return view_ && draft(); }
    // There is no QObject behind a painted button, so window() and parent() have to place it in
    // the tree.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return line_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override {
        const bool skip = part_ == QueueLinePart::Skip;
        if (t == QAccessible::Name) return skip ? skipText() : sendViaWhatsAppText();
        if (t != QAccessible::Description) return {};
        if (skip) return skipTip();
        const QueueDraft* d = draft();
        // Without a usable number the description tells what to do about it instead of naming the
        // key.
        return d && queueLineFacts(*d).usable ? sendTip() : noNumberTip();
    }

    QRect rect() const override { return view_ ? globalRect(*view_, view_->partRect(index(), part_)) : QRect(); }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QueueDraft* d = draft();
        // Send is disabled for a missing draft as well as for an unusable number; Skip is not
        // disabled here.
        s.disabled = part_ == QueueLinePart::Send && !(d && queueLineFacts(*d).usable);
        s.invisible = rect().isEmpty();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // A disabled Send offers no action at all, so a client listing actions finds nothing to press.
    QStringList actionNames() const override { return state().disabled ? QStringList() : QStringList{pressAction()}; }
    void doAction(const QString& name) override {
        if (view_ && name == pressAction()) view_->act(index(), part_);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction()) return {};
        return {part_ == QueueLinePart::Skip ? skipKeyName() : sendKeyName()};
    }

private:
    // Looked up on each call, because a stored index would go stale when groups above come or go.
    QModelIndex index() const { return view_ ? indexOf(*view_->queueModel(), key_) : QModelIndex(); }
    const QueueDraft* draft() const { return view_ ? view_->queueModel()->draft(index()) : nullptr; }

    // Not owned. The line deletes its buttons in its destructor, so this pointer outlives its use.
    QAccessibleInterface* line_;
    // Clears itself when the view is destroyed, which is why the methods test it before use: an
    // interface may be held longer than the widget.
    QPointer<ReviewQueueView> view_;
    LineKey key_;
    QueueLinePart part_;
};

// One line: a group's header or a draft.
class QueueLineAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QueueLineAccessible(ReviewQueueView* view, LineKey key) : view_(view), key_(std::move(key)) {}
    ~QueueLineAccessible() override {
        // The buttons were registered with Qt by id, so they are released by id; 0 marks one that
        // was never asked for.
        for (const QAccessible::Id id : buttons_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    const LineKey& key() const { return key_; }
    QModelIndex index() const { return view_ ? indexOf(*view_->queueModel(), key_) : QModelIndex(); }
    bool isHeader() const { return key_.row < 0; }

    bool isValid() const override { return view_ && index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    // The parent is the view's own interface, the ReviewQueueAccessible that made this line.
    QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    // The buttons stand once the draft is read: before, a line has nothing to offer.
    int childCount() const override { return !isHeader() && draft() ? 2 : 0; }

    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        QAccessible::Id& id = buttons_[i];
        // Made at the first request and kept, so a client asking twice gets the same object and
        // indexOfChild can compare pointers.
        if (!id) {
            auto* button = new QueueButtonAccessible(const_cast<QueueLineAccessible*>(this), view_, key_,
                                                     i == 0 ? QueueLinePart::Skip : QueueLinePart::Send);
            // Registering hands the object to Qt's cache; from here on it is reached and deleted
            // through the id.
            id = QAccessible::registerAccessibleInterface(button);
        }
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // Looks only at buttons already made: one that was never created cannot be the child in
        // question.
        for (int i = 0; i < 2; ++i)
            if (buttons_[i] && QAccessible::accessibleInterface(buttons_[i]) == child) return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y)) return c;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        // The model supplies the spoken sentence under this role, so the line adds no wording of
        // its own.
        if (t == QAccessible::Name) return index().data(Qt::AccessibleTextRole).toString();
        return {};
    }

    QRect rect() const override { return view_ ? globalRect(*view_, view_->lineRect(index())) : QRect(); }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        // Focus stays on the view widget; a line counts as focused when it is the current one and
        // the view has the focus.
        s.focused = view_ && view_->hasFocus() && view_->currentIndex() == index();
        s.invisible = rect().isEmpty();
        // Only headers fold. The view is tested again because isExpanded is asked of it directly.
        if (isHeader() && view_) {
            s.expandable = true;
            s.expanded = view_->isExpanded(index());
            s.collapsed = !s.expanded;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (isHeader()) return {toggleAction()};
        const QueueDraft* d = draft();
        // A draft not read yet offers nothing, in step with childCount giving no buttons.
        if (!d) return {};
        QStringList names{QString::fromLatin1(ReviewQueueAccessible::kSkipAction)};
        // Send is listed only for a usable number, and doAction relies on this list to turn down
        // the rest.
        if (queueLineFacts(*d).usable) names << QString::fromLatin1(ReviewQueueAccessible::kSendAction);
        return names;
    }

    QString localizedActionName(const QString& name) const override {
        if (name == QLatin1String(ReviewQueueAccessible::kSkipAction)) return skipText();
        if (name == QLatin1String(ReviewQueueAccessible::kSendAction)) return sendViaWhatsAppText();
        // Other names, such as the header's toggle action, are Qt's own and get Qt's wording.
        return QAccessibleActionInterface::localizedActionName(name);
    }

    QString localizedActionDescription(const QString& name) const override {
        if (name == QLatin1String(ReviewQueueAccessible::kSkipAction)) return skipTip();
        if (name == QLatin1String(ReviewQueueAccessible::kSendAction)) return sendTip();
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == QLatin1String(ReviewQueueAccessible::kSkipAction)) return {skipKeyName()};
        if (name == QLatin1String(ReviewQueueAccessible::kSendAction)) return {sendKeyName()};
        return {};
    }

    void doAction(const QString& name) override {
        // Checking against the current list stops a Send asked for by name on a line without a
        // usable number, and draft actions on a header.
        if (!view_ || !actionNames().contains(name)) return;
        if (name == toggleAction()) view_->act(index(), QueueLinePart::Header);
        else view_->act(index(), name == QLatin1String(ReviewQueueAccessible::kSkipAction) ? QueueLinePart::Skip : QueueLinePart::Send);
    }

private:
    const QueueDraft* draft() const { return view_ ? view_->queueModel()->draft(index()) : nullptr; }

    QPointer<ReviewQueueView> view_;
    LineKey key_;
    // Ids for Skip at 0 and Send at 1, the order child() uses. Mutable because child() is const
    // yet fills them.
    mutable QAccessible::Id buttons_[2] = {0, 0};
};

QAccessibleInterface* queueFactory(const QString& className, QObject* object) {
    // Qt offers a factory class names from the object's own class up through its bases; answering
    // to this one name and returning null otherwise leaves other widgets to their usual
    // interfaces.
    if (className == QLatin1String(ReviewQueueView::staticMetaObject.className()))
        if (auto* view = qobject_cast<ReviewQueueView*>(object)) return new ReviewQueueAccessible(view);
    return nullptr;
}

}  // namespace

ReviewQueueAccessible::ReviewQueueAccessible(ReviewQueueView* view) : QAccessibleWidget(view, QAccessible::Tree) {}

ReviewQueueAccessible::~ReviewQueueAccessible() {
    // The lines belong to this object by id, and deleting each one also releases its buttons.
    for (const QAccessible::Id id : std::as_const(lines_)) QAccessible::deleteAccessibleInterface(id);
}

ReviewQueueView* ReviewQueueAccessible::view() const { return static_cast<ReviewQueueView*>(widget()); }

int ReviewQueueAccessible::childCount() const { return view()->lineCount(); }

// Children are numbered by the view's order of lines, and indexOfChild goes back through
// positionOf, so the two must keep to the same count.
QAccessibleInterface* ReviewQueueAccessible::child(int index) const { return lineOf(view()->lineAt(index)); }

int ReviewQueueAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only lines are direct children; a button or a foreign interface fails the cast and gives -1.
    const auto* line = dynamic_cast<const QueueLineAccessible*>(child);
    return line ? view()->positionOf(line->index()) : -1;
}

QAccessibleInterface* ReviewQueueAccessible::childAt(int x, int y) const {
    // Screen coordinates are mapped to the viewport, not the widget, because indexAt works in
    // viewport coordinates.
    return lineOf(view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* ReviewQueueAccessible::focusChild() const {
    return view()->hasFocus() ? lineOf(view()->currentIndex()) : nullptr;
}

// Finds the interface for an index or makes it, so the same place keeps the same object between
// calls. An invalid index, such as a point below the last line, gives null.
QAccessibleInterface* ReviewQueueAccessible::lineOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const LineKey key = keyOf(*view()->queueModel(), index);
    // The line break keeps rule and row apart: without it, rule "a1" with row 2 and rule "a" with
    // row 12 would both read "a12".
    const QString name = key.ruleKey + QLatin1Char('\n') + QString::number(key.row);
    if (const QAccessible::Id id = lines_.value(name)) return QAccessible::accessibleInterface(id);
    // Lines that are gone (a group that left, a draft past its group's end) let go first.
    for (auto it = lines_.begin(); it != lines_.end();) {
        // Clearing out happens only when a new line is needed, so the usual lookup of a known line
        // stays short.
        if (QAccessibleInterface* line = QAccessible::accessibleInterface(*it); line && line->isValid()) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(*it);
        // erase returns the next entry, which is why the loop has no step of its own.
        it = lines_.erase(it);
    }
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new QueueLineAccessible(view(), key));
    lines_.insert(name, id);
    return QAccessible::accessibleInterface(id);
}

void installReviewQueueAccessible() {
    // The static runs the install on the first call only, so later calls do not add the factory
    // again.
    static const bool installed = (QAccessible::installFactory(&queueFactory), true);
    (void)installed;
}

}  // namespace dv

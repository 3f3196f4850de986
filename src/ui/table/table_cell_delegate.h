#pragma once

#include <QIcon>
#include "ui/table/table_column.h"

#include <QSet>
#include <QStyledItemDelegate>

namespace dv {

// A small filled circle for a cell's decoration (a priority's colour).
QIcon tableDot(const QColor& color);

// The font of a cell's second line: the theme's small size, or the code face
// when the line is a record code; never struck like the line above it may be.
QFont cellSecondLineFont(const QModelIndex& index);

// Draws a live table's cells: plain text with its alignment, and the cells
// that carry a PillToneRole as a pill at their leading or trailing side, those
// with a TagRole as semi-bold text followed by a pill, and
// those with an AvatarRole or SubTextRole as an avatar and two lines.
class TableCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Set on `parent` when it is a view: a cell or title the view's edge cuts is drawn in its part in view, so a
    // sideways scroll (Qt moves the drawn pixels and paints only the strip it uncovers) paints the view and its header whole.
    explicit TableCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a cell's action buttons sit, in order, packed at its trailing side.
    static QList<QRect> actionRects(const QRect& cell, const QList<CellAction>& actions, Qt::LayoutDirection direction);
    // The width a cell needs to show all its buttons, edges included.
    static int actionsWidth(const QList<CellAction>& actions);
    // The width a tagged cell needs to show its semi-bold text of `textAdvance`
    // whole and then its pill (`pillWidth`, 0 for none), edges included.
    static int taggedWidth(int textAdvance, int pillWidth);
    // The action under `pos` in the cell, or -1.
    static int actionAt(const QRect& cell, const QList<CellAction>& actions, Qt::LayoutDirection direction, const QPoint& pos);

    // True when the cell's text is wider than the room the cell gives it (it is drawn elided).
    bool textIsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The room a plain cell `width` wide in `view` gives its text where it is cut, as it is drawn.
    int plainTextRoom(const QAbstractItemView& view, const QModelIndex& index, int width) const;

    // Where a cut text gives way: the model's ElideRole, else in its middle in a
    // column the fit marked (names that would read alike cut at their end), else at its end.
    Qt::TextElideMode elideMode(const QModelIndex& index) const;
    // Answers whether that changed how the column is drawn.
    bool setCutInMiddle(int column, bool middle);

    // The part of `cell` the view shows, sideways: a cell the view's edge cuts
    // is drawn there (a name gives way to it with its "…", a figure that fits
    // it stands whole in it), and its buttons are pressed there.
    static QRect shownPart(const QAbstractItemView& view, const QRect& cell);
    // The room a name's round avatar and the gap after it take before its text.
    static constexpr int kAvatarRoom = 38;
    // A figure (an amount, a date, a record number, a pill) or a row's buttons
    // that the view's edge cuts to less than it takes whole: drawn as a "…"
    // with the whole in its tooltip, and a press on it does nothing.
    static bool cutAtViewEdge(const QAbstractItemView& view, const QRect& cell, const QModelIndex& index);

private:
    // The cell's background and selection without its text; gives the text.
    QString drawBackground(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) const;
    void paintPlain(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;
    void paintPerson(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;
    void paintTagged(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;
    void paintActions(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;

    QSet<int> cutInMiddle_;
};

}  // namespace dv

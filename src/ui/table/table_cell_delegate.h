#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

namespace dv {

// A small filled circle for a cell's decoration (a priority's colour).
QIcon tableDot(const QColor& color);

// Draws a live table's cells: plain text with its alignment, and the cells
// that carry a PillToneRole as a pill at their leading or trailing side, those
// with a TagRole as semi-bold text followed by a pill, and
// those with an AvatarRole or SubTextRole as an avatar and two lines.
class TableCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The cell's background and selection without its text; gives the text.
    QString drawBackground(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) const;
    void paintPerson(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;
    void paintTagged(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index) const;
};

}  // namespace dv

#pragma once

#include <QStyledItemDelegate>

namespace dv {

// Paints a palette row: an optional group header, the kind's icon, the title
// with its bold match, the subtitle, and "↵" on the selected row.
class SearchHitDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kHeaderHeight = 26;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace dv

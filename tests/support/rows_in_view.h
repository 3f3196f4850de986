#pragma once

#include <QAbstractItemModel>
#include <QRect>
#include <QTableView>
#include <QWidget>

namespace dv::test {

// How many of `view`'s rows stand whole inside `page`'s part in view (a list
// under a page's figure cards may be cut by the page's own edge).
inline int rowsWholeInView(const QTableView& view, const QWidget& page) {
    const QRect shown = QRect(view.viewport()->mapTo(&page, QPoint(0, 0)), view.viewport()->size()) & page.rect();
    int whole = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QRect at = view.visualRect(view.model()->index(row, 0));
        whole += shown.contains(QRect(view.viewport()->mapTo(&page, at.topLeft()), QSize(1, at.height())));
    }
    return whole;
}

}  // namespace dv::test

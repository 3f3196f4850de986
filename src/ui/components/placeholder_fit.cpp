#include "ui/components/placeholder_fit.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace dv {

int placeholderWidth(QLineEdit& edit) {
    edit.ensurePolished();
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.rect = QRect(0, 0, 1000, edit.height());
    opt.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    const int frame = 1000 - edit.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &edit).width();
    // Each action's icon button takes its icon, a 6 px frame and a quarter icon of margin.
    const int icon = edit.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &edit);
    int actions = 0;
    for (const QAction* a : edit.actions())
        if (a->isVisible()) actions += icon + 6 + icon / 4;
    const QMargins margins = edit.textMargins();
    constexpr int kInner = 4;  // the line edit keeps 2 px inside each side of its text
    const QFontMetrics fm = edit.fontMetrics();
    // and the room a glyph reaching before its start needs: the edit cuts the hint short of it.
    const int bearing = std::max(0, -fm.minLeftBearing());
    return fm.horizontalAdvance(edit.placeholderText()) + bearing + frame + margins.left() + margins.right() + actions + kInner;
}

}  // namespace dv

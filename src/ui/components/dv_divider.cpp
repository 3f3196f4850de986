/*
 * Builds a separator owned by its parent; style rules can select its dvDivider property.
 */
#include "ui/components/dv_divider.h"

#include <QFrame>

namespace dv {

QFrame* dvDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setProperty("dvDivider", true);
    return line;
}

}  // namespace dv

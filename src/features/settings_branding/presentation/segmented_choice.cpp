/*
 * Builds a gapless row of push buttons and keeps one of them marked as chosen. A click first moves
 * the mark and then reports the index, so a callback that reads selected() already sees the new
 * choice; a call to setSelected() from code moves the mark without reporting.
 */
#include "features/settings_branding/presentation/segmented_choice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace dv {

SegmentedChoice::SegmentedChoice(const QStringList& labels, int selected, std::function<void(int)> onChoice,
                                 QWidget* parent)
    : QWidget(parent), selected_(selected) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(labels[i]);
        b->setObjectName(QStringLiteral("segment-%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        buttons_.append(b);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i, onChoice] {
            setSelected(i);
            if (onChoice) onChoice(i);
        });
    }
    setSelected(selected);
}

void SegmentedChoice::setSelected(int index) {
    selected_ = index;
    for (int i = 0; i < buttons_.size(); ++i) {
        auto* b = buttons_[i];
        b->setProperty("dvButton", i == index ? QStringLiteral("filled") : QString());
        b->setProperty("dvSelected", i == index);
        // Property selectors of a style sheet are matched when a widget is polished, so the new
        // values show only after this pair.
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}

}  // namespace dv

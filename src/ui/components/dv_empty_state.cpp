/*
 * Builds a column of icon, title, message and optional button once, in the constructor, and leaves
 * the centring to nested layouts. The widgets start without a parent and get one as the layouts
 * are joined to this widget.
 */
#include "ui/components/dv_empty_state.h"

#include "ui/components/dv_icon_view.h"
#include "ui/theme/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dv {

DvEmptyState::DvEmptyState(DvIcon icon, const QString& title, const QString& message, QAbstractButton* action,
                           QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), message_(new QLabel(message)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);

    auto* column = new QWidget;
    column->setMaximumWidth(360);
    // Takes up to 360 so wrapped messages get their full width and height.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new DvIconView(icon, &AppColorTokens::textSubtle, 40), 0, Qt::AlignHCenter);
    col->addSpacing(12);
    setTextStyle(title_, DvTextStyle::TitleMedium);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    col->addWidget(title_);
    col->addSpacing(4);
    setTextStyle(message_, DvTextStyle::BodySmall);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    col->addWidget(message_);
    // Without an action the 16 pixel gap goes too, so the text stays centred by itself.
    if (action) {
        col->addSpacing(16);
        col->addWidget(action, 0, Qt::AlignHCenter);
    }
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    // The 100 to 1 stretch gives the column nearly all the width until its 360 cap; the sides
    // share the rest. At 1000 wide, about 320 is left on each side.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
}

}  // namespace dv

/*
 * Lays out the two building blocks of the settings page: a card with replaceable trailing and body
 * widgets, and a row that pairs a label with a control. The card's constructor hands both optional
 * widgets to the same setters that later replace them, so first fill and replacement take one
 * path. The row rebuilds its layout around the same label and control when the text scale crosses
 * its threshold.
 */
#include "features/settings_branding/presentation/settings_card.h"

#include "ui/theme/dv_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dv {

SettingsCard::SettingsCard(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* body,
                           QWidget* parent)
    : QFrame(parent) {
    setProperty("dvCard", true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(0);
    titleRow_ = new QHBoxLayout;
    titleRow_->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("settings-card-title"));
    setTextStyle(title_, DvTextStyle::TitleMedium);
    title_->setWordWrap(true);
    auto* sub = new QLabel(subtitle);
    sub->setWordWrap(true);
    sub->setProperty("dvTone", QStringLiteral("subtle"));
    // The size follows the text scale with one decimal: 11.5 px at 1.0, 13.8 px at 1.2.
    sub->setStyleSheet(QStringLiteral("font-size: %1px;").arg(11.5 * DvTheme::textScale(), 0, 'f', 1));
    texts->addWidget(title_);
    texts->addWidget(sub);
    titleRow_->addLayout(texts, 1);
    column_->addLayout(titleRow_);
    setTrailing(trailing);
    setBody(body);
}

void SettingsCard::setTrailing(QWidget* trailing) {
    if (trailing_) {
        // Later: a button of the old one may be the sender of this change.
        trailing_->hide();
        // Leaving the parent also takes the widget out of the title row, so the new one does not
        // share the space until the deferred delete runs.
        trailing_->setParent(nullptr);
        trailing_->deleteLater();
    }
    trailing_ = trailing;
    if (trailing_) titleRow_->addWidget(trailing_, 0, Qt::AlignTop);
}

// Takes null to leave the card without a body; the gap is then hidden too, so no empty strip stays
// under the subtitle.
void SettingsCard::setBody(QWidget* body) {
    if (body_) {
        column_->removeWidget(body_);
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    body_ = body;
    // The gap is made once and stays in the column. Each body is appended at the end, which keeps
    // the gap above it after a replacement.
    if (!gap_) {
        gap_ = new QWidget;
        gap_->setFixedHeight(12);
        column_->addWidget(gap_);
    }
    gap_->setVisible(body_ != nullptr);
    if (body_) column_->addWidget(body_);
}

void SettingsCard::setBodyVisible(bool visible) {
    if (!body_) return;
    body_->setVisible(visible);
    gap_->setVisible(visible);
}

SettingRow::SettingRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label)), control_(control) {
    label_->setStyleSheet(QStringLiteral("font-size: %1px;").arg(13 * DvTheme::textScale(), 0, 'f', 1));
    label_->setWordWrap(true);
    relayout();
    connect(&DvTheme::instance(), &DvTheme::changed, this, &SettingRow::relayout);
}

// Runs once from the constructor and again on each theme change. A scale of 1.0 puts label and
// control on one line, 1.1 stacks them.
void SettingRow::relayout() {
    const bool stacked = DvTheme::textScale() > 1.05;
    label_->setStyleSheet(QStringLiteral("font-size: %1px;").arg(13 * DvTheme::textScale(), 0, 'f', 1));
    // The label's font is already updated here, so going from 1.1 to 1.2 resizes the text without
    // a rebuild. laidOut_ lets the first run through, since stacked_ starts as false and would
    // otherwise match the one-line case.
    if (laidOut_ && stacked == stacked_) return;
    stacked_ = stacked;
    laidOut_ = true;
    // Take the children out of the old layout before it goes.
    label_->setParent(nullptr);
    // A scroll area deletes the widget it holds, so the control has to leave it before the next
    // line deletes the area.
    control_->setParent(nullptr);
    delete findChild<QScrollArea*>(QStringLiteral("setting-row-scroll"), Qt::FindDirectChildrenOnly);
    // A widget accepts a new layout only when it has none, so the old one must be gone before
    // either branch creates its own.
    delete layout();
    if (stacked) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 8, 0, 8);
        col->setSpacing(8);
        col->addWidget(label_);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("setting-row-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(false);
        scroll->setWidget(control_);
        control_->adjustSize();
        // With the vertical bar off, the area has to be tall enough for the whole control: a size
        // hint of 32 px gives 44 px.
        scroll->setFixedHeight(control_->sizeHint().height() + 12);
        col->addWidget(scroll);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(12);
        row->addWidget(label_, 1);
        row->addWidget(control_);
    }
    // Losing the parent hid both widgets explicitly, and a layout does not show such widgets again
    // by itself.
    label_->show();
    control_->show();
}

}  // namespace dv

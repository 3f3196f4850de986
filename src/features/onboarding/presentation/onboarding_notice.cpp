/*
 * Lays out a warning icon and a wrapping text in a row, and paints the rounded box behind them by
 * hand.
 */
#include "features/onboarding/presentation/onboarding_notice.h"

#include "ui/components/dv_icon_view.h"
#include "ui/theme/dv_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace dv {

OnboardingNotice::OnboardingNotice(const QString& text, QWidget* parent) : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    // Aligned to the top, so the icon stays beside the first line when the text wraps.
    row->addWidget(new DvIconView(DvIcon::Error, &AppColorTokens::warning, 20), 0, Qt::AlignTop);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    setTextStyle(label, DvTextStyle::BodyMedium);
    row->addWidget(label, 1);
}

// Replaces QFrame's own painting, so no frame is drawn. The colour is looked up at each paint.
void OnboardingNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(box, DvTheme::tokens().warningSoft);
}

}  // namespace dv

#include "features/reports/presentation/report_rail.h"

#include "features/reports/presentation/report_catalog.h"
#include "l10n/bi_text.h"
#include "ui/components/detail_page.h"
#include "ui/components/leading_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace dv {

ReportRailEntry::ReportRailEntry(ReportKind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setText(reportTitle(kind));
    setToolTip(text());
}

QSize ReportRailEntry::sizeHint() const { return {200, 40}; }

void ReportRailEntry::paintEvent(QPaintEvent*) {
    const AppColorTokens& t = DvTheme::tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked() || underMouse()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
        p.fillPath(shape, isChecked() ? t.primarySoft : t.background);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconX = rtl ? width() - 14 - 20 : 14;
    p.drawPixmap(iconX, (height() - 20) / 2,
                 dvIconPixmap(reportIcon(kind_), isChecked() ? t.primary : t.textSubtle, 20, devicePixelRatioF()));
    QFont f = font();
    f.setWeight(isChecked() ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    p.setPen(isChecked() ? t.textPrimary : t.textMuted);
    const QRect textRect = rtl ? QRect(12, 0, iconX - 22, height()) : QRect(iconX + 30, 0, width() - iconX - 42, height());
    drawLeadingText(p, textRect, text(), layoutDirection());
}

ReportRail::ReportRail(QWidget* parent) : QFrame(parent) {
    setProperty("dvCard", true);
    setFixedWidth(240);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 12, 4, 12);
    column->setSpacing(2);
    auto heading = [column](const QString& text) {
        auto* label = new QLabel(text);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        label->setProperty("dvTone", QStringLiteral("subtle"));
        label->setContentsMargins(14, 8, 14, 4);
        column->addWidget(label);
    };
    heading(bi(QStringLiteral("المالية"), QStringLiteral("Financial")));
    for (bool financial : {true, false}) {
        if (!financial) heading(bi(QStringLiteral("التشغيل"), QStringLiteral("Operations")));
        for (ReportKind kind : kAllReportKinds) {
            if (isFinancialReport(kind) != financial) continue;
            auto* e = new ReportRailEntry(kind);
            entries_[kind] = e;
            connect(e, &QAbstractButton::clicked, this, [this, kind] { emit selected(kind); });
            column->addWidget(e);
        }
    }
    column->addStretch();
    auto* scroll = plainScroll(list);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void ReportRail::setSelected(ReportKind kind) { entries_.at(kind)->setChecked(true); }

}  // namespace dv

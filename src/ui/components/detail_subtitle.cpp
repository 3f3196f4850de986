#include "ui/components/detail_subtitle.h"

#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "ui/components/elided_label.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace dv {

namespace {

const QString kJoin = QStringLiteral(" · ");

// Facts on lines at `width`: as many on a line as fit it whole, each fact on
// the line it begins on.
QList<QStringList> linesOf(const QStringList& facts, const QFontMetricsF& m, qreal width) {
    QList<QStringList> lines;
    for (const QString& fact : facts) {
        if (!lines.isEmpty() && m.horizontalAdvance((lines.last() + QStringList{fact}).join(kJoin)) <= width) lines.last() << fact;
        else lines.append({fact});
    }
    return lines;
}

}  // namespace

DetailSubtitle::DetailSubtitle(QWidget* parent) : QWidget(parent) {
    // Not Fixed in height: a fixed height would hold its lines to the one of its size hint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DetailSubtitle::setFacts(const QList<SubtitleFact>& facts) {
    facts_ = facts;
    setToolTip(text());
    setAccessibleName(spokenText(text()));
    updateGeometry();
    update();
}

QString DetailSubtitle::factText(const SubtitleFact& fact) const { return fact.text + fact.tail; }

QString DetailSubtitle::text() const {
    QStringList parts;
    for (const SubtitleFact& f : facts_) parts << factText(f);
    return inUiDirection(parts.join(kJoin));
}

QFont DetailSubtitle::paintFont() const { return DvTheme::font(textStyleSpec(DvTextStyle::BodySmall).size); }

QStringList DetailSubtitle::shownLines(int width) const {
    const QFont font = paintFont();
    const QFontMetricsF m(font);
    QStringList texts;
    for (const SubtitleFact& f : facts_) texts << factText(f);
    QStringList shown;
    int at = 0;
    for (const QStringList& line : linesOf(texts, m, width)) {
        // A name alone on its line and wider than it gives way; a figure never does.
        const SubtitleFact& first = facts_[at];
        at += int(line.size());
        if (line.size() == 1 && !first.whole && m.horizontalAdvance(line.front()) > width)
            shown << inUiDirection(elidedBeforeTail(font, first.text, first.tail, Qt::ElideRight, width, layoutDirection()));
        else shown << inUiDirection(line.join(kJoin));
    }
    return shown;
}

int DetailSubtitle::heightForWidth(int width) const {
    const QFontMetrics m(paintFont());
    const int lines = std::max<int>(1, int(shownLines(width).size()));
    return m.height() + (lines - 1) * m.lineSpacing();
}

QSize DetailSubtitle::sizeHint() const {
    const QFontMetricsF m(paintFont());
    return {qCeil(m.horizontalAdvance(text())) + 1, QFontMetrics(paintFont()).height()};
}

QSize DetailSubtitle::minimumSizeHint() const {
    const QFontMetricsF m(paintFont());
    qreal least = 0;
    for (const SubtitleFact& f : facts_)
        least = std::max(least, m.horizontalAdvance(f.whole ? factText(f) : f.tail.isEmpty() ? QString() : QChar(0x2026) + f.tail));
    return {qCeil(least) + 1, QFontMetrics(paintFont()).height()};
}

void DetailSubtitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(paintFont());
    p.setPen(DvTheme::tokens().textSubtle);
    p.setLayoutDirection(layoutDirection());  // AlignLeft is the start edge in either direction
    const QFontMetrics m(paintFont());
    int top = 0;
    for (const QString& line : shownLines(width())) {
        p.drawText(QRect(0, top, width(), m.height()), Qt::AlignVCenter | Qt::AlignLeft, line);
        top += m.lineSpacing();
    }
}

void DetailSubtitle::changeEvent(QEvent* event) {
    // A new text size or direction measures the lines again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace dv

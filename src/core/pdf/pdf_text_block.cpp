#include "core/pdf/pdf_text_block.h"

#include "core/pdf/pdf_text.h"

#include <QPaintDevice>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace dv {

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QTextOption optionFor(Qt::LayoutDirection direction, bool wrap) {
    QTextOption opt;
    opt.setTextDirection(direction);
    opt.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return opt;
}

}  // namespace

PdfTextBlock::PdfTextBlock(const PdfFonts& fonts, const QPaintDevice* device, const QString& text,
                           const TextStyle& style, Qt::LayoutDirection direction, double maxWidth)
    : font_(fonts.font(style.size, style.bold)), color_(style.color) {
    k_ = device->logicalDpiX() / 72.0;
    if (std::any_of(text.begin(), text.end(), isArabicBlock)) {
        for (int i = 0; i < text.size();) {
            if (!isAsciiDigit(text[i])) { ++i; continue; }
            int j = i;
            while (j < text.size() && isAsciiDigit(text[j])) ++j;
            digitRuns_.append({i, j - i});
            i = j;
        }
    }
    layout_ = std::make_shared<QTextLayout>(text, font_, const_cast<QPaintDevice*>(device));
    layout_->setTextOption(optionFor(direction, maxWidth > 0));
    QList<QTextLayout::FormatRange> hidden;
    for (const Run& r : digitRuns_) {
        QTextLayout::FormatRange fr;
        fr.start = r.start;
        fr.length = r.length;
        fr.format.setForeground(Qt::transparent);
        hidden.append(fr);
    }
    layout_->setFormats(hidden);
    layout_->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth > 0 ? maxWidth * k_ : std::numeric_limits<int>::max() / 4.0);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width_ = std::max(width_, line.naturalTextWidth() / k_);
    }
    layout_->endLayout();
    height_ = y / k_;
}

void PdfTextBlock::paint(QPainter& painter, QPointF topLeft, double boxWidth, int hAlign) const {
    painter.save();
    painter.setPen(color_);
    painter.setFont(font_);
    const QPointF origin = topLeft * k_;
    const double box = boxWidth * k_;
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const QRectF natural = line.naturalTextRect();
        const double free = box - natural.width();
        const double left = hAlign < 0 ? 0 : hAlign > 0 ? free : free / 2;
        const QPointF at(origin.x() + left - natural.x(), origin.y());
        line.draw(&painter, at);

        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const Run& r : digitRuns_) {
            const int s = std::max(r.start, lineStart);
            const int e = std::min(r.start + r.length, lineEnd);
            if (s >= e) continue;
            QRectF hiddenRect;
            for (const QGlyphRun& g : line.glyphRuns(s, e - s)) hiddenRect |= g.boundingRect();
            if (hiddenRect.isNull()) continue;
            QTextLayout digits(layout_->text().mid(s, e - s), font_, painter.device());
            digits.setTextOption(optionFor(Qt::LeftToRight, false));
            digits.beginLayout();
            QTextLine dl = digits.createLine();
            dl.setLineWidth(std::numeric_limits<int>::max() / 4.0);
            digits.endLayout();
            const double dw = dl.naturalTextWidth();
            const double mid = hiddenRect.center().x();
            digits.draw(&painter, QPointF(at.x() + mid - dw / 2, at.y() + line.y() +
                                                                     line.ascent() - dl.ascent()));
        }
    }
    painter.restore();
}

}  // namespace dv

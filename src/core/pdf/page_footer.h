#pragma once

#include "core/pdf/pdf_context.h"

class QPainter;

namespace dv {

// "page / count", small and centred, under the content of every page.
class PageFooter {
public:
    PageFooter(const PdfContext& ctx, int pageNumber, int pageCount);

    static constexpr double kGapAbove = 6;
    const QString& text() const { return text_; }
    double height() const { return kGapAbove + block_.height(); }
    void paint(QPainter& painter, QPointF topLeft, double width) const;

private:
    QString text_;
    PdfTextBlock block_;
};

inline PageFooter pageFooter(const PdfContext& ctx, int pageNumber, int pageCount) {
    return PageFooter(ctx, pageNumber, pageCount);
}

}  // namespace dv

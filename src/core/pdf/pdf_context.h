#pragma once

#include "core/pdf/doc_brand.h"
#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_text_block.h"

#include <QPaintDevice>
#include <Qt>

namespace dv {

// What every element of one document shares: its fonts, colours, direction and the
// device its text is measured for. Elements work in points.
struct PdfContext {
    PdfFonts fonts;
    PdfPalette palette;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QPaintDevice* device = nullptr;

    bool rightToLeft() const { return direction == Qt::RightToLeft; }
    double devicePerPoint() const { return device->logicalDpiX() / 72.0; }
    PdfTextBlock text(const QString& text, const TextStyle& style, Qt::LayoutDirection dir,
                      double maxWidth = 0) const {
        return PdfTextBlock(fonts, device, text, style, dir, maxWidth);
    }
};

}  // namespace dv

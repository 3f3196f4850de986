#include "ui/form/text_box.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace dv;

// The box stays its lines high when the text grows while the form is open.
TEST(TextBox, KeepsItsLinesWhenTheFontGrows) {
    std::unique_ptr<QPlainTextEdit> box(makeTextBox(3));
    const int before = box->height();
    EXPECT_GE(box->height(), 3 * box->fontMetrics().lineSpacing());
    QFont larger = box->font();
    // The theme gives the application font in pixels once applied (by any earlier test).
    if (larger.pixelSize() > 0) larger.setPixelSize(qRound(larger.pixelSize() * 1.3));
    else larger.setPointSizeF(larger.pointSizeF() * 1.3);
    box->setFont(larger);
    EXPECT_GE(box->height(), 3 * box->fontMetrics().lineSpacing());
    EXPECT_GT(box->height(), before);
}

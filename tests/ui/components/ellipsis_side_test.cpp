#include "ui/components/elided_label.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_theme.h"

#include "support/drawn_text.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace dv;

namespace {

const QString kArabic = QStringLiteral("عبدالرحمن بن محمد بن عبدالله العتيبي الطويل");
const QString kLatin = QStringLiteral("Abdulrahman Mohammed Abdullah Al Otaibi Junior");
constexpr int kWidth = 150;

// The columns [from, to] that hold ink, and how tall the ink in them stands.
int inkHeight(const QImage& image, int from, int to) {
    int top = image.height(), bottom = -1;
    for (int x = std::max(0, from); x <= std::min(to, image.width() - 1); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 200) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < 0 ? 0 : bottom - top + 1;
}

// The ink's first and last column.
std::pair<int, int> inkSpan(const QImage& image) {
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (inkHeight(image, x, x) > 0) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    return {first, last};
}

enum class Kind { Label, TwoLineCell, PlainCell };

QImage drawn(Kind kind, const QString& text, Qt::LayoutDirection ui) {
    QImage image(kWidth, 44, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (kind == Kind::Label) {
        ElidedLabel label(text, 13, &AppColorTokens::textPrimary);
        label.setLayoutDirection(ui);
        label.resize(kWidth, 44);
        label.render(&image);
        return image;
    }
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem(text);
    // A second line with no ink: the two-line cell, its first line alone drawn.
    if (kind == Kind::TwoLineCell) item->setData(QStringLiteral(" "), SubTextRole);
    model.setItem(0, 0, item);
    QTableView view;
    view.setLayoutDirection(ui);
    view.setModel(&model);
    TableCellDelegate delegate;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.rect = image.rect();
    option.textElideMode = Qt::ElideRight;
    QPainter p(&image);
    delegate.paint(&p, option, model.index(0, 0));
    return image;
}

// A name cut short ends in "…" at the end it reads to: the visual left of an
// Arabic name, the right of a Latin one, whatever the direction of the screen
// around it (a line of its own, or led by a mark of the screen's direction as
// the dashboard's and the lists' names are). Found on the pixels: the "…" is
// three dots on the baseline, a letter stands taller.
TEST(EllipsisSide, CutNameEndsInItsEllipsisAtTheEndItReadsTo) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    struct Case {
        const char* name;
        Kind kind;
        Qt::LayoutDirection ui;
        QString text;
    };
    const QString ltrMark(QChar(0x200E)), rtlMark(QChar(0x200F));
    const Case cases[] = {
        {"label: Arabic name, English screen", Kind::Label, Qt::LeftToRight, kArabic},
        {"label: marked Arabic name, English screen", Kind::Label, Qt::LeftToRight, ltrMark + kArabic},
        {"label: Latin name, Arabic screen", Kind::Label, Qt::RightToLeft, kLatin},
        {"label: marked Latin name, Arabic screen", Kind::Label, Qt::RightToLeft, rtlMark + kLatin},
        {"label: Arabic name, Arabic screen", Kind::Label, Qt::RightToLeft, kArabic},
        {"label: Latin name, English screen", Kind::Label, Qt::LeftToRight, kLatin},
        {"two-line cell: Arabic name, English screen", Kind::TwoLineCell, Qt::LeftToRight, kArabic},
        {"two-line cell: Latin name, Arabic screen", Kind::TwoLineCell, Qt::RightToLeft, kLatin},
        {"two-line cell: Arabic name, Arabic screen", Kind::TwoLineCell, Qt::RightToLeft, kArabic},
        {"two-line cell: Latin name, English screen", Kind::TwoLineCell, Qt::LeftToRight, kLatin},
        {"plain cell: Arabic name, English screen", Kind::PlainCell, Qt::LeftToRight, kArabic},
        {"plain cell: Latin name, Arabic screen", Kind::PlainCell, Qt::RightToLeft, kLatin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawn(c.kind, c.text, c.ui);
        const auto [first, last] = inkSpan(image);
        // A strip narrower than the "…" at each end of the ink.
        const QFont font = c.kind == Kind::Label ? DvTheme::font(13, 400) : QApplication::font();
        const int dots = QFontMetrics(font).horizontalAdvance(QChar(0x2026)) * 3 / 4;
        ASSERT_LT(first, last);
        const int left = inkHeight(image, first, first + dots - 1), right = inkHeight(image, last - dots + 1, last);
        const bool arabic = c.text.contains(kArabic);
        const int cutEnd = arabic ? left : right, start = arabic ? right : left;
        EXPECT_LE(cutEnd, 3) << "the cut end holds letters: " << left << " px tall at the left, " << right << " at the right";
        EXPECT_GE(start, 5) << "the name's start holds the dots";
    }
}

// A drop-down narrower than its entry reads the entry's start and a "…".
TEST(EllipsisSide, DropDownCutsItsCurrentTextWithAnEllipsis) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    for (const QString& entry : {QStringLiteral("Al Yasmin Residential Building"), QStringLiteral("عمارة الياسمين السكنية الكبرى")}) {
        SCOPED_TRACE(entry.toStdString());
        QComboBox combo;
        combo.addItem(entry);
        combo.ensurePolished();
        combo.resize(150, combo.sizeHint().height());
        bool cut = false;
        for (const test::DrawnText& run : test::drawnTexts(combo)) {
            QString plain = run.text;
            plain.remove(QChar(0x200E)).remove(QChar(0x200F));
            if (plain.contains(QChar(0x2026))) cut = true;
            EXPECT_NE(plain, entry) << "drawn whole, clipped by the field";
        }
        EXPECT_TRUE(cut);
    }
}

}  // namespace

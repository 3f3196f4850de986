#include "l10n/cut_text.h"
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
#include <QTextLayout>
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

// The characters of `text` laid out as one line in `direction`, left to right
// (marks of direction left out), and where its "…" stands among them.
struct Visual {
    QString order;
    int ellipsis = -1;
};
Visual visualOrder(const QString& text, Qt::LayoutDirection direction) {
    QTextLayout layout(text, DvTheme::font(13, 400));
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<std::pair<qreal, QChar>> at;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar(0x200E) || text.at(i) == QChar(0x200F)) continue;
        // The middle of the character: its two edges, whichever way it reads.
        int leading = i, trailing = i;
        at.push_back({(line.cursorToX(&leading, QTextLine::Leading) + line.cursorToX(&trailing, QTextLine::Trailing)) / 2, text.at(i)});
    }
    std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Visual out;
    for (const auto& [x, c] : at) {
        if (c == QChar(0x2026)) out.ellipsis = int(out.order.size());
        out.order += c;
    }
    return out;
}

// A place of two scripts (an English building, an Arabic unit) cut at its end:
// bound to the run it cuts, the "…" stands beside that run's last letter kept,
// and every other letter keeps the place it had, in either direction of screen.
// A cut after a space leaves no gap before the "…" ("Al Yasmin…").
TEST(EllipsisSide, MixedTextKeepsItsOrderAndItsEllipsisFollowsTheCutRun) {
    struct Case {
        const char* name;
        QString shown;  // as elided, led by the screen's mark as the lists' texts are
        QChar lastKept;
    };
    const QString ltr(QChar(0x200E)), rtl(QChar(0x200F));
    const Case cases[] = {
        {"Arabic screen, building cut", rtl + QStringLiteral("Al Yasmin Resid…"), QLatin1Char('d')},
        {"Arabic screen, unit cut", rtl + QStringLiteral("Al Yasmin Residential Building — شق…"), QChar(0x0642)},
        {"English screen, building cut", ltr + QStringLiteral("عمارة الياس…"), QChar(0x0633)},
        {"English screen, unit cut", ltr + QStringLiteral("Palm Tower — شقة 1…"), QLatin1Char('1')},
        {"Arabic screen, building cut after a space", rtl + QStringLiteral("Al Yasmin …"), QLatin1Char('n')},
        {"English screen, building cut after a space", ltr + QStringLiteral("عمارة الياسمين …"), QChar(0x0646)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Qt::LayoutDirection screen = c.shown.startsWith(rtl) ? Qt::RightToLeft : Qt::LeftToRight;
        const Visual before = visualOrder(c.shown, screen), after = visualOrder(ellipsisInItsRun(c.shown), screen);
        QString rest = after.order, restBefore = before.order;
        rest.remove(QChar(0x2026));
        restBefore.remove(QChar(0x2026));
        // (A cut after a space loses the space: its letters' order is the cases' above.)
        if (!c.shown.contains(QStringLiteral(" \u2026"))) EXPECT_EQ(rest, restBefore) << "the letters moved";
        // Beside the cut run's last letter kept, on the side that run reads to.
        const bool cutRunRtl = c.lastKept.direction() == QChar::DirAL || c.lastKept.direction() == QChar::DirR;
        const int beside = cutRunRtl ? after.ellipsis + 1 : after.ellipsis - 1;
        ASSERT_TRUE(beside >= 0 && beside < after.order.size());
        EXPECT_EQ(after.order.at(beside), c.lastKept) << after.order.toStdString();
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

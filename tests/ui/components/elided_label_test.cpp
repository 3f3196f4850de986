#include "l10n/bi_text.h"
#include "l10n/cut_text.h"
#include "ui/components/elided_label.h"
#include "ui/theme/dv_theme.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct TailCase {
    const char* name;
    QString lead;
    QString tail;
};

// A line of a dashboard tile: a long unit name gives way, the date or number after it is read whole and
// follows the "…" at once, at every width down to the least the label asks.
TEST(ElidedLabelTail, LeadGivesWayTailStaysWholeRightAfterIt) {
    const TailCase cases[] = {
        {"arabic unit and date", QStringLiteral("برج النخيل — الشقة الفندقية الكبرى في الدور الثالث عشر — الجناح الشرقي · أكتوبر 2026"),
         QStringLiteral(" · 1/10/2026")},
        {"latin lead and record number", QStringLiteral("Palm Tower — the large serviced apartment on the thirteenth floor"),
         QStringLiteral(" · C-2026-0004")},
        {"cut after a space", QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z"), QStringLiteral(" · 12")},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ElidedLabel label(c.lead, 12, &AppColorTokens::textSubtle);
        label.setTail(c.tail);
        EXPECT_EQ(label.toolTip(), c.lead + c.tail);
        const QFontMetricsF fm(DvTheme::font(12, 400));
        EXPECT_EQ(label.shownText(label.sizeHint().width()), c.lead + c.tail);  // room enough: all of it
        const int least = label.minimumSizeHint().width();
        EXPECT_GE(least, fm.horizontalAdvance(c.tail));
        for (int width : {least, 120, 200, 260}) {
            const QString shown = label.shownText(width);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026) + c.tail)) << width << " " << shown.toStdString();
            EXPECT_FALSE(shown.endsWith(QStringLiteral(" ") + QChar(0x2026) + c.tail)) << shown.toStdString();
            EXPECT_LE(fm.horizontalAdvance(shown), width);
            // No gap: what is left over is less than a few letters of the lead.
            if (width > least) {
                EXPECT_GT(fm.horizontalAdvance(shown), width - 4 * fm.averageCharWidth()) << width;
            }
        }
    }
}

}  // namespace

// Names of one list cut in their middle keep the ends that tell them apart.
TEST(ElidedLabelMode, NamesCutInTheirMiddleReadApart) {
    const QString names[] = {QStringLiteral("عبدالرحمن بن محمد بن سعد آل مشبب العتيبي"), QStringLiteral("عبدالرحمن بن محمد بن سعد آل مشبب الشهري")};
    QString shown[2];
    for (int i = 0; i < 2; ++i) {
        ElidedLabel label(names[i], 13, &AppColorTokens::textPrimary);
        label.setElideMode(Qt::ElideMiddle);
        shown[i] = label.shownText(label.sizeHint().width() / 2);
        EXPECT_TRUE(shown[i].contains(QChar(0x2026))) << shown[i].toStdString();
        EXPECT_TRUE(shown[i].endsWith(names[i].section(QLatin1Char(' '), -1).right(3))) << shown[i].toStdString();
    }
    EXPECT_NE(shown[0], shown[1]);
}

// A cut Arabic text in an English line may be drawn wider than it measures
// alone: the "…" still ends inside the label (it once lost its last dot,
// reading ".."), in either direction and either cut.
TEST(ElidedLabelWidth, CutArabicDrawnWithinTheLabel) {
    const QString titles[] = {QStringLiteral("تسريب مياه في المطبخ يصل إلى غرفة المعيشة المجاورة والممر الداخلي للشقة"),
                              QStringLiteral("عبدالرحمن بن محمد بن سعد آل مشبب العتيبي")};
    for (const QString& title : titles)
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
                SCOPED_TRACE(int(direction) * 10 + int(mode));
                ElidedLabel label(title, 22, &AppColorTokens::textPrimary);
                label.setWeight(600);
                label.setElideMode(mode);
                label.setLayoutDirection(direction);
                const QFontMetricsF fm(DvTheme::font(22, 600));
                QTextOption drawn;
                drawn.setTextDirection(direction);
                for (int width = 60; width < label.sizeHint().width() - 2; width += 3) {
                    const QString shown = label.shownText(width);
                    // As painted: its "…" bound to the run it cuts.
                    ASSERT_LE(fm.horizontalAdvance(ellipsisInItsRun(shown), drawn), width) << width << " " << shown.toStdString();
                    ASSERT_TRUE(shown.contains(QChar(0x2026))) << width;
                }
            }
}

/*
 * Checks the building blocks of PDF pages: placed images, header band, table, signature block and
 * footer. The blocks are laid out against a real PDF writer, because text measurement needs a
 * device, but the tests read back computed rectangles, widths, heights and texts and draw no page.
 * The reading direction travels in the context, and several tests compare both directions, since
 * left and right must swap exactly once.
 */
#include "core/pdf/header_band.h"
#include "core/pdf/page_footer.h"
#include "core/pdf/placed_image.h"
#include "core/pdf/signature_block.h"
#include "core/pdf/styled_table.h"
#include "doc_images.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

using namespace dv;

namespace {

constexpr double kBandWidth = 531.28;

// Provides the device for measuring. The buffer is declared before the writer because the writer
// is constructed on it and must be destroyed first. Contexts from ctx() point to the writer, so
// they may not outlive the fixture.
class PdfKit : public ::testing::Test {
protected:
    PdfKit() : writer_(&buffer_) {}
    void SetUp() override { buffer_.open(QIODevice::WriteOnly); }
    PdfContext ctx(Qt::LayoutDirection dir) {
        return {loadArabicFonts(), paletteFor(std::nullopt), dir, &writer_};
    }
    QBuffer buffer_;
    QPdfWriter writer_;
};

}  // namespace

// The width is the placement's share of the band: 0.16 * 531.28 = 85.0, and a 4:1 image is then
// 21.25 high. A 1:4 image would be 340 high, so the band's 52 limits it and the width becomes 52 /
// 4 = 13. The y value divides the free height, 0.5 meaning centred.
TEST(PlacedImage, BoxFollowsPlacementAndBandHeight) {
    const QRectF band(0, 0, kBandWidth, 52);
    const DocPlacement logo{0, 0.5, 0.16};
    const QRectF wide = placedImageRect(QSizeF(400, 100), logo, band, Qt::LeftToRight);
    EXPECT_NEAR(wide.width(), 85.0, 0.01);
    EXPECT_NEAR(wide.height(), 21.25, 0.01);
    EXPECT_NEAR(wide.left(), 0, 1e-9);
    EXPECT_NEAR(wide.top(), (52 - 21.25) / 2, 0.01);
    const QRectF tall = placedImageRect(QSizeF(100, 400), logo, band, Qt::LeftToRight);
    EXPECT_NEAR(tall.height(), 52, 1e-9);
    EXPECT_NEAR(tall.width(), 13, 1e-9);
    // Start edge is the right one in a right-to-left area; w 0 still gives an 8-wide box.
    const QRectF rtl = placedImageRect(QSizeF(100, 100), DocPlacement{0, 0, 0}, band, Qt::RightToLeft);
    EXPECT_NEAR(rtl.width(), 8, 1e-9);
    EXPECT_NEAR(rtl.right(), kBandWidth, 1e-9);
}

TEST(PlacedImage, DecodeHonoursExifOrientationAndRejectsJunk) {
    // The pixels are stored as 400 by 100 and the orientation tag turns them, so the decoded size
    // is swapped. A layout based on the stored size would have the wrong proportions.
    const QImage img = decodeDocImage(test::rotatedJpeg(400, 100));
    EXPECT_EQ(img.size(), QSize(100, 400));
    EXPECT_THROW(decodeDocImage(QByteArray("not an image")), std::runtime_error);
}

TEST_F(PdfKit, HeaderShowsLogoOrNameByStyle) {
    const QByteArray logo = test::imageBytes(400, 100, Qt::red);
    // Builds a header from the style name, with or without logo bytes and with an optional stored
    // name placement; the other inputs stay fixed.
    const auto header = [&](const char* style, bool withLogo, std::optional<DocPlacement> name = std::nullopt) {
        return docHeader(ctx(Qt::LeftToRight), QString::fromLatin1(style),
                         withLogo ? std::optional(logo) : std::nullopt, DocBrand::defaultLogoPlacement(), name,
                         QStringLiteral("Dar"), kBandWidth, QStringLiteral("T"), QStringLiteral("S"));
    };
    // The logo style falls back to the name when there is no logo, so the header does not stay
    // empty.
    EXPECT_TRUE(header("logo", false).showsName());
    EXPECT_FALSE(header("logo", false).showsLogo());
    EXPECT_TRUE(header("logo", true).showsLogo());
    EXPECT_FALSE(header("logo", true).showsName());
    EXPECT_FALSE(header("name", true).showsLogo());
    EXPECT_FALSE(header("other", true).showsName());
    const HeaderBand both = header("logo_name", true);
    EXPECT_TRUE(both.showsLogo() && both.showsName());
    // With no stored placement the name moves to 0.24, past the logo, which takes 85 / 531.28 =
    // 0.16 of the band.
    EXPECT_EQ(both.effectiveNamePlacement().x, 0.24);
    EXPECT_NEAR(both.logoRect().width(), 85.0, 0.01);
    // A stored placement equal to the default stays where it was put.
    EXPECT_EQ(header("logo_name", true, DocBrand::defaultNamePlacement()).effectiveNamePlacement().x, 0.0);
    // Undecodable logo bytes fail when the header is built, not later when it is drawn.
    EXPECT_THROW(docHeader(ctx(Qt::LeftToRight), QStringLiteral("logo"), QByteArray("junk"),
                           DocBrand::defaultLogoPlacement(), std::nullopt, std::nullopt, kBandWidth, {}, {}),
                 std::runtime_error);
}

TEST_F(PdfKit, TableMirrorsColumnsAndAlignmentsOnceForRightToLeft) {
    StyledTableOptions options;
    // Alignments are keyed by logical column, while columnAlignments lists them from left to right
    // on the page. Here -1 is left, 0 centre and 1 right. Right-to-left turns columns 0 and 1 into
    // the last two and Start into right, hence 0, 0, 0, 1, 1; columns not named are centred.
    options.cellAlignments = {{0, CellAlign::Start}, {1, CellAlign::Start}};
    const QStringList headers = {"A", "B", "C", "D", "E"};
    const StyledTable rtl(ctx(Qt::RightToLeft), headers, {}, 500, options);
    EXPECT_EQ(rtl.columnAlignments(), (std::vector<int>{0, 0, 0, 1, 1}));
    const StyledTable ltr(ctx(Qt::LeftToRight), headers, {}, 500, options);
    EXPECT_EQ(ltr.columnAlignments(), (std::vector<int>{-1, -1, 0, 0, 0}));

    // Widths follow the widest cell of each column and fill the width; mirrored in RTL.
    const QList<QStringList> rows = {{"1", QString(40, QChar('x'))}};
    const StyledTable wide(ctx(Qt::RightToLeft), {"#", "Name"}, rows, 400, {});
    ASSERT_EQ(wide.columnWidths().size(), 2u);
    EXPECT_NEAR(wide.columnWidths()[0] + wide.columnWidths()[1], 400, 1e-6);
    // The Name column comes first from the left here, since the order is mirrored, and its 40
    // characters earn it over 300 of the 400.
    EXPECT_GT(wide.columnWidths()[0], 3 * wide.columnWidths()[1]);
    EXPECT_EQ(wide.bodyRowCount(), 1);
    EXPECT_GE(wide.headerHeight(), 22);

    StyledTableOptions withTotals;
    // A totals row counts as a body row, so a table with no data rows still has one.
    withTotals.totals = QStringList{"", "10"};
    EXPECT_EQ(StyledTable(ctx(Qt::LeftToRight), {"a", "b"}, {}, 400, withTotals).bodyRowCount(), 1);
}

// A column of record numbers keeps each on one line while a long text
// beside it takes the rest of the width and wraps, in both directions.
TEST_F(PdfKit, RecordNumbersStayOnOneLineBesideAWrappingText) {
    const QString long_ = QStringLiteral("Annual maintenance of the water pumps and the roof tanks, ").repeated(4);
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const QString& number : {QStringLiteral("C-2026-0001"), QStringLiteral("RCP-2026-000123")}) {
            // The number alone in a 300-wide table gives the height of a single line. In the
            // second table the long note competes for width, and column widths are shared by both
            // rows, so equal heights in the first row prove the number was not broken at a hyphen.
            const StyledTable alone(ctx(dir), {QStringLiteral("Contract")}, {{number}}, 300, {});
            const StyledTable beside(ctx(dir), {QStringLiteral("Contract"), QStringLiteral("Note")}, {{number, QStringLiteral("x")}, {number, long_}},
                                     300, {});
            EXPECT_DOUBLE_EQ(beside.bodyRowHeight(0), alone.bodyRowHeight(0)) << number.toStdString() << " dir " << int(dir);
            EXPECT_GT(beside.bodyRowHeight(1), 2 * alone.bodyRowHeight(0)) << "the note wraps";
        }
    }
}

// Without a visible signature the label gets a line to sign on; with one it ends at the colon. The
// flags can hide an image but cannot supply one: the brand has no stamp, so the stamp stays off
// although its flag is true.
TEST_F(PdfKit, SignatureLabelAndFooterText) {
    DocBrand brand;
    brand.signature = test::imageBytes(200, 80, Qt::blue);
    const SignatureBlock off(ctx(Qt::LeftToRight), brand, {false, true}, QStringLiteral("Signature"), 500);
    EXPECT_FALSE(off.showsSignature());
    EXPECT_FALSE(off.showsStamp());
    EXPECT_EQ(off.labelText(), QStringLiteral("Signature: ______________"));
    const SignatureBlock on(ctx(Qt::RightToLeft), brand, {}, QString::fromUtf8("التوقيع"), 500);
    EXPECT_TRUE(on.showsSignature());
    EXPECT_EQ(on.labelText(), QString::fromUtf8("التوقيع:"));
    // The page number stays before the total in a right-to-left document too.
    EXPECT_EQ(pageFooter(ctx(Qt::RightToLeft), 2, 5).text(), QStringLiteral("2 / 5"));
}

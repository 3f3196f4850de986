/*
 * Builds the screenshots of an organisation's document branding: its two settings cards, the
 * template designer and the export options. BrandShot owns the temporary folder, the database, the
 * repositories and the brand state; its constructor creates the organisation, may upload three
 * drawn images, and returns only once a brand can be read. The shot functions build their widgets
 * from its accessors and hand them over with add, so that the fixture deletes them before the
 * state they read. Widgets that fill themselves later are waited for.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "core/os/app_folders.h"
#include "core/os/system_opener.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/data/view_folder.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/branding_card.h"
#include "features/settings_branding/presentation/doc_brand_card.h"
#include "features/settings_branding/presentation/doc_template_designer.h"
#include "features/settings_branding/presentation/export_options_dialog.h"
#include "support/fixtures/app_db_fixture.h"
#include "ui/components/detail_page.h"
#include "ui/components/dv_snack_bar.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

const QString kKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");

// Encodes in memory, for upload to write to a file. The callers end their painter first, so that
// the image is complete when it is saved.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A square mark: a green tile with a white roof line.
QByteArray logoPng() {
    QImage image(240, 240, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill leaves the corners outside the rounded tile
    // clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1B, 0x6E, 0x53));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 10, 220, 220), 40, 40);
    QPainterPath roof;
    // Symmetric about the middle of the 240 pixel image: the peak is at x 120 and both ends lie 65
    // pixels from it.
    roof.moveTo(55, 130);
    roof.lineTo(120, 70);
    roof.lineTo(185, 130);
    p.setPen(QPen(Qt::white, 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills a path that isn't closed, so the tile's brush is taken off and just the
    // line is drawn.
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.drawLine(QPointF(80, 175), QPointF(160, 175));
    p.end();
    return pngOf(image);
}

// A pen scribble on a transparent ground.
QByteArray signaturePng() {
    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(10, 70);
    // Each curve starts where the one before it ended, at (100, 45) and then (185, 40), which
    // makes one unbroken stroke. No brush is set, so the loops stay unfilled.
    path.cubicTo(40, 10, 70, 95, 100, 45);
    path.cubicTo(125, 10, 150, 90, 185, 40);
    path.cubicTo(210, 15, 240, 80, 290, 30);
    p.setPen(QPen(QColor(0x1A, 0x2B, 0x6D), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.end();
    return pngOf(image);
}

// A round office stamp.
QByteArray stampPng() {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x8A, 0x15, 0x38);
    p.setPen(QPen(ink, 8));
    // The pen is centred on the outline: 8 pixels wide on a ring 12 from the edge, it reaches to 8
    // from the edge and isn't cut off.
    p.drawEllipse(QRectF(12, 12, 176, 176));
    p.setPen(QPen(ink, 3));
    p.drawEllipse(QRectF(34, 34, 132, 132));
    p.setFont(QFont(QStringLiteral("Sans"), 22, QFont::Bold));
    // Uses the inner ring's rectangle, so the text is centred in the stamp, and the ring's pen, so
    // it has the same ink.
    p.drawText(QRectF(34, 34, 132, 132), Qt::AlignCenter, QStringLiteral("1447"));
    p.end();
    return pngOf(image);
}

// An organisation's database with attachments and the brand state, optionally
// with all three images, the "logo_name" letterhead and a green accent.
class BrandShot final : public QWidget {
public:
    explicit BrandShot(bool images) : folders_(dir_.path()) {
        setProperty("dvSurface", QStringLiteral("background"));
        (void)test::awaitResult(orgs_.createOrg(QStringLiteral("hijri"), QStringLiteral("ar"),
                                                QStringLiteral("مكتب الدار للعقارات"),
                                                QStringLiteral("Al Dar Real Estate"), 1500));
        if (images) {
            // The images go through the repository like a user's choice of file, and all writes
            // come before markStale below.
            upload(DocBrandRepository::kLogo, logoPng());
            upload(DocBrandRepository::kSignature, signaturePng());
            upload(DocBrandRepository::kStamp, stampPng());
            (void)test::awaitResult(state_.repository().setHeaderStyle(QStringLiteral("logo_name")));
            (void)test::awaitResult(state_.repository().setAccent(QStringLiteral("#1B6E53")));
        }
        // Comes after the writes, so that the brand read next isn't one from before them.
        state_.markStale();
        // Asks for a new future on each round until one succeeds. exportOptionsShot depends on
        // this, as it reads the brand directly with no wait of its own.
        waitUntil([&] { return test::awaitResult(state_.brandFuture()).isOk(); }, "brand");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
    }
    ~BrandShot() override {
        // Left to ~QWidget, these children would be deleted after the members, with the state and
        // repositories already gone.
        for (QWidget* w : content_) delete w;  // before the services they read
    }

    DocBrandState& state() { return state_; }
    FilePicker& picker() { return picker_; }
    const AppFolders& folders() const { return folders_; }
    const Clock& clock() const { return *db_.clock; }
    SystemOpener& opener() { return opener_; }
    SnackBars& snackBars() { return snackBars_; }
    const OrganizationRepository& orgs() const { return orgs_; }
    // Adds a widget below the earlier ones and notes it for the destructor, so each widget may be
    // added only once. The cast holds because the constructor installs a QVBoxLayout.
    void add(QWidget* w) {
        content_.push_back(w);
        static_cast<QVBoxLayout*>(layout())->addWidget(w);
    }
    void addStretch() { static_cast<QVBoxLayout*>(layout())->addStretch(); }

private:
    // The category names the temporary file, so the three images don't overwrite each other. The
    // file is closed before setImage is given its path.
    void upload(const QString& category, const QByteArray& bytes) {
        const QString path = dir_.filePath(category + QStringLiteral(".png"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        (void)test::awaitResult(state_.repository().setImage(category, path));
    }

    // The order matters, as the initialisers below run from top to bottom: the store and the view
    // folder take paths in dir_, attachments_ takes both of them, and state_ takes orgs_ and
    // attachments_. Destruction runs the other way, so each member goes before those it was built
    // from.
    QTemporaryDir dir_;
    FixedFolders folders_;
    test::AppDbFixture db_;
    std::shared_ptr<const AttachmentStore> store_ =
        std::make_shared<const AttachmentStore>(dir_.filePath(QStringLiteral("attachments")), *attachmentMasterKey(kKey));
    AttachmentViewFolder view_{dir_.filePath(QStringLiteral("view"))};
    AttachmentsRepository attachments_{*db_.db, store_, view_};
    OrganizationRepository orgs_{*db_.db};
    DocBrandState state_{*db_.db, orgs_, attachments_};
    FakeFilePicker picker_;
    RecordingSystemOpener opener_;
    DvSnackBarHost snackBars_;
    std::vector<QWidget*> content_;
};

QWidget* organizationTabShot(bool images) {
    auto* shot = new BrandShot(images);
    auto* branding = new BrandingCard(shot->orgs());
    auto* doc = new DocBrandCard(shot->state(), shot->picker(), shot->folders(), shot->clock(), shot->opener(), shot->snackBars());
    // The tab scrolls, as the settings screen holds it: large text makes the two cards taller than the window.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(branding);
    column->addWidget(doc);
    // Takes up spare height, so that the cards keep their own when the window is taller than both.
    column->addStretch();
    QScrollArea* scroll = plainScroll(body);
    // With no sideways scrolling, the cards have to fit the width of the tab.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the scroll area is handed over; the cards are children of body within it, and adding
    // them too would have them deleted twice.
    shot->add(scroll);
    // isVisibleTo tells whether a card would show if the shot did, so the test also works before
    // the shot is on screen, where isVisible would be false.
    waitUntil([=] { return branding->isVisibleTo(shot) && doc->isVisibleTo(shot); }, "brand cards");
    // A fixed pause, because the condition above tests the cards' visibility and not their
    // pictures.
    QTest::qWait(200);  // thumbnails and preview images decode off the UI thread
    return shot;
}

QWidget* designerShot() {
    auto* shot = new BrandShot(true);
    auto* designer = new DocTemplateDesigner(shot->state(), shot->picker());
    // Makes the designer an ordinary child widget, laid out inside the shot.
    designer->setWindowFlags(Qt::Widget);
    shot->add(designer);
    // The canvas being visible isn't enough: the images of this brand must have been measured too
    // before the picture is taken.
    waitUntil([=] { return designer->canvas()->isVisibleTo(shot) && designer->canvas()->imagesMeasured(); }, "designer");
    return shot;
}

QWidget* exportOptionsShot() {
    auto* shot = new BrandShot(true);
    // brand() is read at once, which works because the BrandShot constructor has already waited
    // for a brand.
    auto* dialog = new ExportOptionsDialog(shot->state().brand(), {true, false}, shot->state().repository());
    dialog->setWindowFlags(Qt::Widget);
    shot->add(dialog);
    // Keeps the dialog at the top at its own height when the shot is taller.
    shot->addStretch();
    return shot;
}

}  // namespace

// The settings screen is being built; these are the two cards of its Organization tab.
DV_SCREENSHOT("branding.organization_tab", [](ShotContext&) { return organizationTabShot(false); }, QSize(820, 620));
// The same tab as in the shot above, now with logo, signature and stamp uploaded, so the pair
// shows the cards both empty and filled.
DV_SCREENSHOT("branding.organization_tab_images", [](ShotContext&) { return organizationTabShot(true); }, QSize(820, 620));
DV_SCREENSHOT("branding.designer", [](ShotContext&) { return designerShot(); }, QSize(920, 720));
DV_SCREENSHOT("branding.export_options", [](ShotContext&) { return exportOptionsShot(); }, QSize(360, 260));

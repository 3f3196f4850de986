/*
 * Builds the widgets for the attachment screenshots: the gallery, the image viewer, the edit
 * dialog in two purposes and the question before a delete. Each shot makes its own AttachmentShot,
 * a widget that owns a temporary folder, a database, the services and four seeded attachments. The
 * gallery, viewer and editor are then placed in it with setContent, which lets the fixture delete
 * them before the services they refer to. The clock is set before anything is seeded, because the
 * expiry dates are counted from it. Gallery and viewer load their pictures later, so those shots
 * wait for them before they return.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "core/formatting/calendar_date.h"
#include "core/os/app_folders.h"
#include "core/os/system_opener.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/presentation/attachment_edit_dialog.h"
#include "features/attachments/presentation/attachment_gallery.h"
#include "features/attachments/presentation/attachment_lightbox.h"
#include "features/attachments/presentation/attachment_tile.h"
#include "features/attachments/presentation/confirm_delete_attachment.h"
#include "features/attachments/presentation/file_picker.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/attachment_fixtures.h"
#include "ui/components/dv_snack_bar.h"

#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

const QString kTenant = QStringLiteral("ten-shot");
// The constructor dereferences what attachmentMasterKey makes of this text, so it has to stay a
// key that function accepts.
const QString kKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");

// A photo of a building front, drawn.
QByteArray facadePng() {
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(0x9f, 0xc9, 0xe8));
    sky.setColorAt(1, QColor(0xe9, 0xdf, 0xc8));
    // Covers the whole image, which a new QImage leaves uninitialised; without it the area round
    // the building would hold arbitrary pixels.
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(140, 90, 360, 330), QColor(0xd8, 0xc3, 0x9a));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) p.fillRect(QRect(170 + col * 82, 120 + row * 70, 50, 40), QColor(0x3d, 0x5a, 0x6e));
    // Drawn after the windows because it overlaps them: the door spans x 285 to 355 from y 350
    // down, and the last row of windows reaches y 370.
    p.fillRect(QRect(285, 350, 70, 70), QColor(0x6b, 0x4a, 0x2b));
    // The painter has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The services of a tenant with a photo and three documents, one expired,
// one expiring within the month and one later.
class AttachmentShot final : public QWidget {
public:
    AttachmentShot() : folders_(dir_.path()) {
        // Fixed before the seeding, so that "expired" and "within the month" mean the same on
        // whatever day the shots are run.
        db_.clock->set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        services_ = std::make_unique<AttachmentServices>(*db_.db, *attachmentMasterKey(kKey), folders_, *db_.clock,
                                                         opener_, picker_, snackBars_);
        test::writeAttachmentTenant(*db_.db, kTenant, QStringLiteral("سالم العتيبي"));
        const QDate today = db_.clock->today();
        // The contents are placeholder bytes, not real documents. Counted from 14 December 2026,
        // the three expiry dates come out as 2 July 2027, 11 December 2026 and 26 December 2026.
        add(QStringLiteral("contract-2026.docx"), "docx", bi(QStringLiteral("عقد الإيجار الموقّع"), QStringLiteral("Signed lease")),
            bi(QStringLiteral("عقد"), QStringLiteral("Contract")), today.addDays(200));
        add(QStringLiteral("iqama-scan.pdf"), "iqama", bi(QStringLiteral("إقامة المستأجر"), QStringLiteral("Tenant iqama")),
            bi(QStringLiteral("إقامة"), QStringLiteral("Iqama")), today.addDays(-3));
        add(QStringLiteral("deed-4471.pdf"), "deed", bi(QStringLiteral("صك الملكية 4471"), QStringLiteral("Title deed 4471")),
            bi(QStringLiteral("صك ملكية"), QStringLiteral("Title deed")), today.addDays(12));
        // Has to be the last one added: the next line reads the photo back through lastId_. Its
        // empty title also makes add skip the metadata update.
        add(QStringLiteral("IMG_2041.png"), facadePng(), QString(), QString(), std::nullopt);
        photo_ = *test::awaitResult(services_->repository().byId(lastId_)).value();
        // setContent adds to this layout, so it must exist before a shot calls it.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
    }
    ~AttachmentShot() override {
        // ~QWidget would delete the content as a child, but only after the members, services
        // included, are gone. In the delete question shot nothing was set, and deleting null does
        // nothing.
        delete content_;  // before the services it reads
    }

    AttachmentServices& services() { return *services_; }
    const Attachment& photo() const { return photo_; }
    // Meant for one call per shot. The destructor deletes just the last widget given here; an
    // earlier one would be left to ~QWidget, after the services.
    void setContent(QWidget* w) {
        content_ = w;
        layout()->addWidget(w);
    }

private:
    // Writes the bytes to the temporary folder and imports that file by its path, as the
    // repository takes a path and not bytes. The id is kept in lastId_ for the metadata update and
    // for the constructor. An expiry passed with an empty title is ignored.
    void add(const QString& name, const QByteArray& bytes, const QString& title, const QString& category,
             std::optional<QDate> expiry) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // Closed before the import, so that the buffered bytes are in the file when it is read.
        f.close();
        // Gives each file its own minute, so that no two share a time: the first is added at 10:01
        // and the photo at 10:04.
        db_.clock->advanceMs(60000);
        lastId_ = test::awaitResult(services_->repository().addFromPath(kTenant, QStringLiteral("tenants"), path)).value();
        if (!title.isEmpty())
            (void)test::awaitResult(services_->repository().updateMeta(
                lastId_, title, QString(), category, expiry ? std::optional(formatIsoDate(*expiry)) : std::nullopt));
    }

    // Members are destroyed in reverse order. The folder comes first, to outlast all that uses it,
    // and services_ stands after the database, opener, picker and snack bars that it is given.
    QTemporaryDir dir_;
    FixedFolders folders_;
    test::AppDbFixture db_;
    RecordingSystemOpener opener_;
    FakeFilePicker picker_;
    DvSnackBarHost snackBars_;
    std::unique_ptr<AttachmentServices> services_;
    QString lastId_;
    Attachment photo_;
    QWidget* content_ = nullptr;
};

QWidget* galleryShot() {
    auto* shot = new AttachmentShot;
    auto* gallery = new AttachmentGallery(shot->services(), QStringLiteral("tenants"), kTenant);
    shot->setContent(gallery);
    // The count is tested first, since front() needs a list that isn't empty. The photo is the one
    // seeded file with image bytes, so a thumbnail on the first tile means that its picture has
    // been loaded.
    waitUntil([=] {
        const auto tiles = gallery->tiles();
        return tiles.size() == 4 && tiles.front()->thumbnailShown();
    }, "attachment tiles");
    return shot;
}

QWidget* viewerShot() {
    auto* shot = new AttachmentShot;
    auto* viewer = new AttachmentLightbox(shot->services(), shot->photo());
    // Drops the dialog's window type, so that it is laid out inside the shot and doesn't open as a
    // window of its own.
    viewer->setWindowFlags(Qt::Widget);
    shot->setContent(viewer);
    waitUntil([=] { return viewer->imageShown(); }, "viewer image");
    return shot;
}

QWidget* editorShot(AttachmentEditDialog::Purpose purpose) {
    auto* shot = new AttachmentShot;
    // A copy of the photo's record, changed in memory only: the id stays the photo's, and nothing
    // is written back to the database.
    Attachment deed = shot->photo();
    deed.title = bi(QStringLiteral("صك الملكية 4471"), QStringLiteral("Title deed 4471"));
    deed.category = bi(QStringLiteral("صك ملكية"), QStringLiteral("Title deed"));
    deed.description = bi(QStringLiteral("النسخة الأصلية في خزنة المكتب"), QStringLiteral("The original is in the office safe"));
    deed.originalName = QStringLiteral("deed-4471.pdf");
    // Twelve days after the fixture's date, the same day the seeded deed expires.
    deed.expiryDate = QStringLiteral("2026-12-26");
    auto* editor = new AttachmentEditDialog(shot->services(), deed, nullptr, purpose);
    editor->setWindowFlags(Qt::Widget);
    shot->setContent(editor);
    return shot;
}

}  // namespace

// The context goes unused in these shots, as each AttachmentShot brings its own database and
// clock.
DV_SCREENSHOT("attachments.gallery", [](ShotContext&) { return galleryShot(); }, QSize(760, 330));
DV_SCREENSHOT("attachments.viewer", [](ShotContext&) { return viewerShot(); }, QSize(900, 620));
DV_SCREENSHOT("attachments.editor", [](ShotContext&) { return editorShot(AttachmentEditDialog::Purpose::Edit); }, QSize(560, 600));
// The same dialog opened on a document just added.
DV_SCREENSHOT("attachments.add_dialog", [](ShotContext&) { return editorShot(AttachmentEditDialog::Purpose::NameNewDocument); },
              QSize(560, 600));
// The question before deleting a document with a long name: as wide as its
// line allows, so the name takes two lines at most.
DV_SCREENSHOT("attachments.delete_question", [](ShotContext&) {
    auto* shot = new AttachmentShot;
    // Just the title of the copy is replaced, since the length of the name is what this shot is
    // about.
    Attachment lease = shot->photo();
    lease.title = bi(QStringLiteral("عقد الإيجار الموقّع للشقة 12 في الدور الثاني مع الملاحق والمخططات 2026"),
                     QStringLiteral("Signed lease contract for apartment 12, second floor, with annexes and plans 2026"));
    // Relies on the call returning while the question is still open: the box is looked up by its
    // object name right after, and nobody answers it.
    confirmAndDeleteAttachment(shot, shot->services(), lease, {});
    auto* box = shot->findChild<QMessageBox*>(QStringLiteral("attachmentDeleteConfirm"));
    return questionInPage(shot, box, QSize{760, 360});
}, QSize{760, 360});

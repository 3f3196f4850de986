/*
 * Drives the attachment gallery and its dialogs as a user would, against a test database, a fixed
 * clock, and a picker and system opener that record or fake their answers. The fixture writes one
 * tenant, and a test either adds documents through the repository or lets the gallery pick them.
 * Loading, adding, decoding and saving finish later through the event loop, so tests wait on a
 * state, a signal or a visible dialog before they check. Texts depend on a process-wide current
 * language, which tests that compare words set first.
 */
#include "attachment_test_support.h"

#include "core/formatting/calendar_date.h"
#include "features/attachments/presentation/attachment_edit_dialog.h"
#include "features/attachments/presentation/attachment_gallery.h"
#include "features/attachments/presentation/attachment_image.h"
#include "features/attachments/presentation/attachment_lightbox.h"
#include "features/attachments/presentation/attachment_texts.h"
#include "features/attachments/presentation/attachment_tile.h"
#include "features/attachments/presentation/file_picker.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "support/fixtures/attachment_fixtures.h"
#include "support/fixtures/question_look.h"
#include "ui/components/dv_autocomplete_field.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/theme/dv_theme.h"

#include "features/attachments/domain/attachment_rules.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QGraphicsPixmapItem>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;
using test::pngBytes;

// Sets the language for one scope. The destructor goes back to Arabic, not to the language that
// was set before, so an inner scope that ends early leaves Arabic behind even inside an English
// one.
struct Language {
    explicit Language(const char* name) { CurrentLanguage::set(QString::fromLatin1(name)); }
    ~Language() { CurrentLanguage::set(QStringLiteral("ar")); }
};

// Owns the whole set-up for one test: database, folders, fakes, services and the gallery under
// test. The helpers that wait use EXPECT, so a timeout is recorded but the test goes on; callers
// add their own ASSERT where they are about to use a pointer.
class AttachmentGalleryTest : public testing::Test {
protected:
    AttachmentGalleryTest() {
        // The fixed day is what the expiry labels and the editor's suggested date are counted
        // from, so moving it changes the expected dates below.
        fx.clock->set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // The gallery and the added documents refer to this tenant by the same id, ten-1.
        test::writeAttachmentTenant(*fx.db, QStringLiteral("ten-1"), QStringLiteral("سالم العتيبي"));
    }
    // The destructor body runs before the members are destroyed, so dialogs still open are closed
    // while the services, the database and the gallery exist.
    ~AttachmentGalleryTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
    }

    // Makes a fresh gallery and returns once its first load is over, whether that ended in "empty"
    // or "list". A second call in one test replaces the gallery and destroys the old one, so
    // pointers to the old gallery or its tiles must not be kept. The database stays as it was.
    AttachmentGallery* showGallery() {
        gallery = std::make_unique<AttachmentGallery>(services, QStringLiteral("tenants"), QStringLiteral("ten-1"));
        gallery->resize(700, 500);
        gallery->show();
        snackBars.attach(gallery.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->bodyState() != QStringLiteral("loading"); }));
        return gallery.get();
    }
    // Stores a document without going through the picker or the gallery and returns its id. Tests
    // call it before showGallery(), so the first load already finds the row.
    QString add(const QString& name, const QByteArray& bytes) {
        return awaitResult(services.repository().addFromPath(QStringLiteral("ten-1"), QStringLiteral("tenants"),
                                                             test::writeSourceFile(src, name, bytes)))
            .value();
    }
    // Waits for the "list" state and for exactly n tiles. It cannot be used for zero, because a
    // gallery without documents reports "empty" instead.
    bool waitTiles(qsizetype n) {
        return QTest::qWaitFor([&] { return gallery->bodyState() == QStringLiteral("list") && gallery->tiles().size() == n; });
    }
    // Looks the tile up afresh at each call, which is safer than holding a pointer while the
    // gallery may rebuild its list. Gives null for an id without a tile.
    AttachmentTile* tileOf(const QString& id) {
        for (AttachmentTile* t : gallery->tiles())
            if (t->attachment().id == id) return t;
        return nullptr;
    }
    template <typename D>
    D* waitDialog(QWidget* parent) {
        // The search goes through all descendants of the parent and takes the first D found. After
        // a timeout the result may be null, or a dialog that exists but is hidden.
        D* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (found = parent->findChild<D*>()) && found->isVisible(); }));
        return found;
    }
    // The snack bar's text, empty when none is shown.
    QString shownNotice() const {
        return snackBars.current() && snackBars.current()->isVisible() ? snackBars.current()->textLabel()->text() : QString();
    }
    // Deleting marks a row through deleted_at, so this count leaves out rows that are still in the
    // table but marked.
    std::int64_t liveRows() {
        return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments WHERE deleted_at IS NULL"));
    }

    test::AppDbFixture fx;
    QString src = test::freshDir(QStringLiteral("gallery-src"));
    FixedFolders folders{test::freshDir(QStringLiteral("gallery"))};
    RecordingSystemOpener opener;
    FakeFilePicker picker;
    DvSnackBarHost snackBars;
    // Built from the members above, so it has to be declared after them: members are initialised
    // in the order of declaration.
    AttachmentServices services{*fx.db, test::attachmentKey(), folders, *fx.clock, opener, picker, snackBars};
    // Declared last so that it is destroyed first, before the services it was given.
    std::unique_ptr<AttachmentGallery> gallery;
};

TEST_F(AttachmentGalleryTest, EmptyRecordShowsTheEmptyText) {
    showGallery();
    EXPECT_EQ(gallery->bodyState(), QStringLiteral("empty"));
    EXPECT_TRUE(gallery->tiles().isEmpty());
}

// The one new document is named at once in a dialog titled as adding it,
// which tells of the addition when saved.
TEST_F(AttachmentGalleryTest, OneFileOpensTheEditorWithoutANotice) {
    Language english("en");
    showGallery();
    picker.answer = {test::writeSourceFile(src, QStringLiteral("deed.pdf"), "deed")};
    gallery->addButton()->click();
    // The file dialog must offer the very list of extensions that the gallery rules give.
    EXPECT_EQ(picker.offered, galleryExtensions());
    auto* editor = waitDialog<AttachmentEditDialog>(gallery.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("deed.pdf"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Add attachment"));
    // The document is already stored and its tile shows while the editor is open, yet the notice
    // is held back until the save. Telling of it here would put a message behind the dialog.
    EXPECT_TRUE(shownNotice().isEmpty());
    EXPECT_TRUE(waitTiles(1));
    editor->saveButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotice() == QStringLiteral("1 attachment added"); }, test::kAwaitLimitMs));
}

TEST_F(AttachmentGalleryTest, SeveralFilesTellTheCountInBothLanguages) {
    // Both rounds share one database. The language goes into the file names and the contents, so
    // the second round adds three new documents rather than repeating the first three, and the
    // last gallery shows 3 + 3 = 6.
    for (const auto& [lang, text] : {std::pair{"en", QStringLiteral("3 attachments added")},
                                     std::pair{"ar", QStringLiteral("تمت إضافة 3 مرفقات")}}) {
        Language language(lang);
        showGallery();
        picker.answer.clear();
        for (int i = 0; i < 3; ++i)
            picker.answer << test::writeSourceFile(src, QStringLiteral("%1-%2.txt").arg(QLatin1String(lang)).arg(i),
                                                   QStringLiteral("%1 %2").arg(QLatin1String(lang)).arg(i).toUtf8());
        // The spy is set up before the click, so the signal cannot be missed however soon the
        // adding ends.
        QSignalSpy finished(gallery.get(), &AttachmentGallery::addFinished);
        gallery->addButton()->click();
        ASSERT_TRUE(finished.wait(test::kAwaitLimitMs));
        EXPECT_EQ(shownNotice(), text);
        // The editor opens for a single new document; with three there is no one document to name.
        EXPECT_EQ(gallery->findChild<AttachmentEditDialog*>(), nullptr);
    }
    EXPECT_TRUE(waitTiles(6));
}

// One refused file does not undo the other: the good image keeps its tile, while the notice speaks
// of the failure instead of the count added.
TEST_F(AttachmentGalleryTest, AnEmptyFileAmongTwoIsReported) {
    Language english("en");
    showGallery();
    picker.answer = {test::writeSourceFile(src, QStringLiteral("good.png"), pngBytes({8, 8})),
                     test::writeSourceFile(src, QStringLiteral("empty.pdf"), QByteArray())};
    QSignalSpy finished(gallery.get(), &AttachmentGallery::addFinished);
    gallery->addButton()->click();
    ASSERT_TRUE(finished.wait(test::kAwaitLimitMs));
    EXPECT_EQ(finished.front().at(1).toInt(), 1);
    EXPECT_EQ(shownNotice(), QStringLiteral("Some attachments couldn't be added — try again"));
    EXPECT_TRUE(waitTiles(1));
}

TEST_F(AttachmentGalleryTest, ExpiryBadgesAndDetailLines) {
    Language english("en");
    const QDate today = fx.clock->today();
    struct Case {
        int days;
        QString label;
        DvPillTone tone;
    };
    // Counted from 14/12/2026, with 17 days left in December: 30 days on is 13/1/2027 and still
    // warns, 31 days on is 14/1/2027 and is muted. The day of expiry itself (0) warns, and the day
    // after it (-1) is expired and loses its date.
    const std::vector<Case> cases = {{0, QStringLiteral("Expires 14/12/2026"), DvPillTone::warn},
                                     {30, QStringLiteral("Expires 13/1/2027"), DvPillTone::warn},
                                     {31, QStringLiteral("Expires 14/1/2027"), DvPillTone::muted},
                                     {-1, QStringLiteral("Expired"), DvPillTone::bad}};
    int n = 0;
    // Initialisers in braces are evaluated from left to right, so ++n in the id has taken effect
    // when createdAt and category read n. The rows thus get createdAt 1 to 4, and exp-1 alone has
    // a category. They are written straight into the table, with a made-up address and no stored
    // content.
    for (const Case& c : cases)
        test::writeAttachmentRow(*fx.db, {.id = QStringLiteral("exp-%1").arg(++n), .entityId = QStringLiteral("ten-1"),
                                          .fileSha256 = QString(64, QLatin1Char('a')), .sizeBytes = 2048,
                                          .createdAt = n, .category = n == 1 ? std::optional(QStringLiteral("Iqama")) : std::nullopt,
                                          .expiryDate = formatIsoDate(today.addDays(c.days))});
    // Has no expiry date, so its tile must come without a badge.
    test::writeAttachmentRow(*fx.db, {.id = QStringLiteral("plain"), .entityId = QStringLiteral("ten-1"),
                                      .fileSha256 = QString(64, QLatin1Char('b')), .sizeBytes = 10});
    showGallery();
    ASSERT_TRUE(waitTiles(5));
    // Counting starts again so that the ids match the cases in the order they were written.
    n = 0;
    for (const Case& c : cases) {
        const AttachmentTile* tile = tileOf(QStringLiteral("exp-%1").arg(++n));
        ASSERT_NE(tile->badge(), nullptr) << c.days;
        EXPECT_EQ(tile->badge()->label(), c.label) << c.days;
        EXPECT_EQ(tile->badge()->tone(), c.tone) << c.days;
    }
    // 2048 bytes read as "2.0 KB". The category follows after a dot, and without one the separator
    // is dropped too.
    EXPECT_EQ(tileOf(QStringLiteral("exp-1"))->detailLabel()->toolTip(), QStringLiteral("2.0 KB · Iqama"));
    EXPECT_EQ(tileOf(QStringLiteral("exp-2"))->detailLabel()->toolTip(), QStringLiteral("2.0 KB"));
    EXPECT_EQ(tileOf(QStringLiteral("plain"))->badge(), nullptr);
    EXPECT_EQ(gallery->tiles().front()->attachment().id, QStringLiteral("exp-4"));  // newest first
}

TEST_F(AttachmentGalleryTest, PdfGoesToTheOpenerAnUnlistedTypeIsOnlyRevealed) {
    const QString pdf = add(QStringLiteral("lease.pdf"), "%PDF-1.4");
    const QString script = add(QStringLiteral("run.sh"), "#!/bin/sh\nrm -rf ~");
    showGallery();
    ASSERT_TRUE(waitTiles(2));
    tileOf(pdf)->openPrimary();
    // Asks for "open" outright, yet the opener must get Reveal: the extension decides, not the
    // action chosen. The script would otherwise be handed to whatever program the system runs it
    // with.
    tileOf(script)->runAction(QStringLiteral("open"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.calls.size() == 2; }));
    // The opener is given a decrypted copy in the view folder, named by the SHA-256 of the content
    // and the stored extension, so the expected path can be worked out from the bytes alone.
    const QString view = services.viewFolder().path() + QLatin1Char('/');
    const auto hex = [](const char* text) { return AttachmentStore::sha256Hex(QByteArray(text)); };
    EXPECT_EQ(opener.calls[0].kind, RecordingSystemOpener::Call::Open);
    EXPECT_EQ(opener.calls[0].target, view + hex("%PDF-1.4") + QStringLiteral(".pdf"));
    EXPECT_EQ(opener.calls[1].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(opener.calls[1].target, view + hex("#!/bin/sh\nrm -rf ~") + QStringLiteral(".sh"));
}

TEST_F(AttachmentGalleryTest, ThumbnailsDecodeInMemory) {
    const QString id = add(QStringLiteral("front.png"), pngBytes({300, 200}));
    showGallery();
    ASSERT_TRUE(waitTiles(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileOf(id)->thumbnailShown(); }));
    // The picture fills the whole preview area. Fitting 300x200 inside 124x84 would give a height
    // of about 83, so it is scaled to cover the area and the excess width is cut.
    EXPECT_EQ(tileOf(id)->preview()->pixmap().size(), QSize(124, 84));
    // An empty view folder shows that no decrypted copy was written to disk for the thumbnail.
    EXPECT_TRUE(QDir(services.viewFolder().path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AttachmentGalleryTest, DeleteAsksFirst) {
    Language english("en");
    // Fixes the theme before any dialog is made, since the question's look is compared with the
    // danger colour of the current tokens below.
    DvTheme::instance().apply(Brightness::Light, 1.0);
    const QString id = add(QStringLiteral("old.pdf"), "old");
    showGallery();
    ASSERT_TRUE(waitTiles(1));
    // The tile's "…" button says what it is and whose.
    auto* more = tileOf(id)->findChild<QToolButton*>(QStringLiteral("attachmentMenu"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(more)->text(QAccessible::Name), QStringLiteral("More: old.pdf"));
    EXPECT_EQ(more->toolTip(), QStringLiteral("More"));
    // Cancel has to come first: it leaves the document in place for the second round, which
    // deletes it.
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Delete")}) {
        tileOf(id)->runAction(QStringLiteral("delete"));
        auto* box = waitDialog<QMessageBox>(gallery.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(spokenText(box->text()), QStringLiteral("Delete this document?"));
        EXPECT_EQ(spokenText(box->informativeText()), QStringLiteral("\"old.pdf\" will be removed from attachments."));
        QPushButton* buttons[2] = {};  // Cancel, Delete
        // The comparison is used as an index: false puts a button in slot 0 (Cancel), true in slot
        // 1 (Delete). The order in which the box lists its buttons, which differs between
        // platforms, then does not matter.
        for (QAbstractButton* b : box->buttons()) buttons[b->text() == QStringLiteral("Delete")] = qobject_cast<QPushButton*>(b);
        EXPECT_EQ(test::questionFault(buttons[0], buttons[1], DvTheme::tokens().danger, true), "");
        // Nothing may be deleted while the question is still open.
        EXPECT_EQ(liveRows(), 1);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) b->click();
        if (answer == QStringLiteral("Cancel")) {
            // Nothing signals that a deletion did not happen, so this gives a wrong one time to
            // reach the database and the tiles before both are checked.
            QTest::qWait(50);
            EXPECT_EQ(liveRows(), 1);
            EXPECT_EQ(gallery->tiles().size(), 1);
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->bodyState() == QStringLiteral("empty"); }));
    EXPECT_EQ(shownNotice(), QStringLiteral("Document deleted"));
    EXPECT_EQ(liveRows(), 0);
}

// A long name is read whole on two lines at most: the question is as wide as
// its line, up to a readable measure, not the narrow box that wrapped it over three.
TEST_F(AttachmentGalleryTest, TheDeleteQuestionKeepsALongNameOnTwoLines) {
    Language english("en");
    const QString id = add(QStringLiteral("Signed lease contract for apartment 12, second floor, with annexes 2026.pdf"), "%PDF-1.4");
    showGallery();
    ASSERT_TRUE(waitTiles(1));
    tileOf(id)->runAction(QStringLiteral("delete"));
    auto* box = waitDialog<QMessageBox>(gallery.get());
    ASSERT_NE(box, nullptr);
    // This is the object name Qt itself gives the label with a message box's informative text;
    // QMessageBox has no accessor for the label.
    auto* line = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }, test::kAwaitLimitMs));
    const QMargins margins = line->contentsMargins();
    // heightForWidth counts the label's own margins, so they are taken off before comparing with
    // two line spacings of its font.
    EXPECT_LE(line->heightForWidth(line->width()) - margins.top() - margins.bottom(), 2 * line->fontMetrics().lineSpacing())
        << "over two lines in a box " << box->width() << " wide";
    // Answers the question without deleting, so no dialog is left open when the test ends.
    box->reject();
}

TEST_F(AttachmentGalleryTest, ViewerTurnsAndShowsASavedName) {
    Language english("en");
    const QString id = add(QStringLiteral("IMG_2041.png"), pngBytes({40, 20}));
    showGallery();
    ASSERT_TRUE(waitTiles(1));
    tileOf(id)->openPrimary();
    auto* viewer = waitDialog<AttachmentLightbox>(gallery.get());
    ASSERT_NE(viewer, nullptr);
    // The dialog can be visible before the picture has been decoded, and the turns below need the
    // picture item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->imageShown(); }));
    EXPECT_EQ(viewer->nameLabel()->toolTip(), QStringLiteral("IMG_2041.png"));
    // Icon buttons: a screen reader says what each does.
    for (const auto& [name, said] : {std::pair("edit", "Edit"), std::pair("delete", "Delete"), std::pair("rotate", "Rotate"),
                                     std::pair("open", "Open externally"), std::pair("close", "Close")})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(viewer->button(QString::fromLatin1(name)))->text(QAccessible::Name),
                  QString::fromLatin1(said));
    // The count wraps at four: the angles are 90, 180, 270 and then 0, not 360.
    for (int turn = 1; turn <= 4; ++turn) {
        viewer->button(QStringLiteral("rotate"))->click();
        EXPECT_EQ(viewer->quarterTurns(), turn % 4);
        EXPECT_EQ(viewer->imageItem()->rotation(), (turn % 4) * 90);
    }
    // The bounding rectangle in the scene includes the rotation. After an odd number of turns it
    // would be 20x40.
    EXPECT_EQ(viewer->imageItem()->sceneBoundingRect().size(), QSizeF(40, 20));  // upright again

    viewer->button(QStringLiteral("edit"))->click();
    // Searched for under the viewer, so the editor must belong to it and not just to the gallery
    // behind.
    auto* editor = waitDialog<AttachmentEditDialog>(viewer);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit"));
    // The spaces around the name are there to be trimmed. The viewer that stays open must then
    // show the new name without being reopened.
    editor->titleField()->setText(QStringLiteral("  Front elevation "));
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->nameLabel()->toolTip() == QStringLiteral("Front elevation"); }));
    EXPECT_EQ(viewer->current().title, QStringLiteral("Front elevation"));

    viewer->button(QStringLiteral("open"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.calls.size() == 1; }));
    // The new title has no extension, so .png can come only from the stored file and not from the
    // name shown.
    EXPECT_TRUE(opener.calls[0].target.endsWith(QStringLiteral(".png")));
}

TEST_F(AttachmentGalleryTest, DeletingFromTheViewerClosesIt) {
    const QString id = add(QStringLiteral("gate.png"), pngBytes({20, 20}));
    showGallery();
    ASSERT_TRUE(waitTiles(1));
    tileOf(id)->openPrimary();
    auto* viewer = waitDialog<AttachmentLightbox>(gallery.get());
    ASSERT_NE(viewer, nullptr);
    // The viewer may be deleted as it closes. QPointer turns null then, so the wait below can
    // accept either a deleted or a hidden viewer without touching freed memory.
    const QPointer<AttachmentLightbox> alive(viewer);
    viewer->button(QStringLiteral("delete"))->click();
    auto* box = waitDialog<QMessageBox>(gallery.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttons().size(), 2);
    // No language is set here, so the button is chosen by its role and not by an English text.
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::AcceptRole) b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->bodyState() == QStringLiteral("empty"); }));
}

TEST(AttachmentImage, ExifOrientationIsApplied) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The JPEG keeps its 40x20 pixels and records the turn as EXIF orientation. A decoder that
    // ignored it would give 40x20 back instead of 20x40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    EXPECT_EQ(decodeImageBytes(bytes).size(), QSize(20, 40));
    // With a target size the picture covers it: fitting the upright 20x40 inside 124x84 would give
    // a width of 42, not 124.
    EXPECT_EQ(decodeImageBytes(bytes, QSize(124, 84)).width(), 124);
    EXPECT_TRUE(decodeImageBytes("not an image").isNull());
}

TEST_F(AttachmentGalleryTest, EditorExpiryAndCategories) {
    Language english("en");
    const QString id = add(QStringLiteral("iqama.pdf"), "iqama");
    // The editor is built by itself and never shown, which is why the checks use isVisibleTo:
    // isVisible would be false for every child.
    AttachmentEditDialog editor(services, *awaitResult(services.repository().byId(id)).value());
    EXPECT_TRUE(editor.setExpiryButton()->isVisibleTo(&editor));
    editor.setExpiryButton()->click();
    // Setting an expiry starts from the fixed clock's day, 14/12/2026, plus 365 days.
    EXPECT_EQ(editor.expiry(), QDate(2027, 12, 14));  // 365 days
    EXPECT_TRUE(editor.expiryField()->isVisibleTo(&editor));
    editor.clearExpiryButton()->click();
    EXPECT_FALSE(editor.expiry().has_value());
    // A title left empty is saved as no title at all, so the displayed name falls back to the
    // file's own name.
    editor.titleField()->clear();
    editor.saveButton()->click();
    // Saving ends later, and the dialog is accepted once it has. Reading the row before that could
    // give the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.result() == QDialog::Accepted; }));
    const Attachment saved = *awaitResult(services.repository().byId(id)).value();
    EXPECT_FALSE(saved.title.has_value());
    EXPECT_FALSE(saved.expiryDate.has_value());
    EXPECT_EQ(attachmentDisplayName(saved), QStringLiteral("iqama.pdf"));

    // Matching respects upper and lower case, and a text of blanks offers nothing rather than the
    // whole list.
    EXPECT_EQ(matchingCategories(QStringLiteral("Con")), QStringList{QStringLiteral("Contract")});
    EXPECT_TRUE(matchingCategories(QStringLiteral("con")).isEmpty());
    EXPECT_TRUE(matchingCategories(QStringLiteral("  ")).isEmpty());
    // The categories offered follow the current language, so the Arabic prefix finds a match only
    // after this switch.
    Language arabic("ar");
    EXPECT_EQ(matchingCategories(QStringLiteral("عق")), QStringList{QStringLiteral("عقد")});
}

}  // namespace
}  // namespace dv

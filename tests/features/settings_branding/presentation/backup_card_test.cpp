/*
 * Drives the backup card of the data security tab through its buttons and checks what the user
 * sees and what lands in the backup folder. A backup takes its passphrase from the secure store
 * or, if none is there, from a dialog; a restore goes from the list dialog to a passphrase dialog.
 * Work can go on after a click returns, so the tests wait for the card to leave its busy state
 * before they read the outcome. Language and theme are shared by the whole process, so tests that
 * change them set them again at the end.
 */
#include "core/domain/failure_text.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/backup/data/backup_error.h"
#include "features/backup/data/backup_files.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_fixture.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "support/live_query_waits.h"
#include "ui/components/dv_pill.h"
#include "ui/components/system_open.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace dv {
namespace {

// Mixes ASCII, a space and Arabic letters, so the passphrase path is exercised with text that is
// not plain ASCII.
const QString kPass = QStringLiteral("Pass-phrase 7731 سر");

// Opens the settings screen on the data security tab for each test and finds the card in it. The
// card pointer is borrowed from that screen, so it dangles once the card is deleted.
struct BackupCardTest : ::testing::Test {
    test::SettingsFixture f;
    BackupCard* card = nullptr;

    void SetUp() override {
        SettingsScreen* screen = f.open(int(SettingsTab::DataSecurity));
        card = f.card<BackupCard>(screen);
        ASSERT_NE(card, nullptr);
    }
    QString backupsDir() { return f.backup.backups.defaultBackupDir(); }
    // Searches the whole window and gives null when no passphrase dialog exists. A closed dialog
    // can still be found until its deferred deletion has run, which is why some tests force that
    // event.
    SecretTextDialog* openDialog() { return f.app.window.findChild<SecretTextDialog*>(); }
    // Runs the event loop until busy clears, and returns false at the time limit. It returns true
    // at once if the card is already idle, so it proves completion only when the click before it
    // set busy synchronously.
    bool waitIdle() { return QTest::qWaitFor([this] { return !card->busy(); }, test::kAwaitLimitMs); }
};

TEST_F(BackupCardTest, AStoredPassphraseBacksUpAtOnce) {
    f.storePassphrase(kPass);
    card->backUpButton()->click();
    // These checks come before the event loop runs again, so they see the state the click itself
    // left: busy, restore locked, the folder button still usable.
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(card->busy());
    EXPECT_FALSE(card->restoreButton()->isEnabled());
    EXPECT_TRUE(card->folderButton()->isEnabled());
    ASSERT_TRUE(waitIdle());
    const QStringList files = QDir(backupsDir()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(card->statusText(), CurrentLanguage::catalogue().backupCreated(backupsDir() + QLatin1Char('/') + files[0]));
    // The pill may change after busy has cleared, so it gets a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([this] { return card->pill()->label() == QStringLiteral("Fresh"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(card->lastLine()->isVisibleTo(card));
}

TEST_F(BackupCardTest, ATypedPassphraseServesOneBackupAndIsKeptNowhere) {
    card->backUpButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return openDialog() != nullptr; }, test::kAwaitLimitMs));
    SecretTextDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    d->field()->setText(QStringLiteral("   "));
    d->actionButton()->click();  // blank: nothing happens
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(card->busy());
    d->field()->setText(kPass);
    d->actionButton()->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(card->statusText().startsWith(QStringLiteral("Backup created: ")));
    // The typed text must not reach the secure store, remain in a line edit of the window or show
    // in the status.
    EXPECT_FALSE(f.app.secureStore().read(OnboardingFlow::kPassphraseKey).status == SecureStore::Status::Ok);
    for (auto* edit : f.app.window.findChildren<QLineEdit*>()) EXPECT_NE(edit->text(), kPass);
    EXPECT_FALSE(card->statusText().contains(kPass));
    // The next backup asks again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pending deletions were run just above, so the wait cannot be satisfied by the first dialog.
    card->backUpButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return openDialog() != nullptr; }, test::kAwaitLimitMs));
    openDialog()->reject();
    EXPECT_FALSE(card->busy());
}

TEST_F(BackupCardTest, RestoreListsTheNewest12AndAWrongPassphraseFails) {
    // An empty folder still opens the dialog: the archive may be on a USB stick.
    card->restoreButton()->click();
    auto* empty = f.app.window.findChild<RestoreDialog*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->list()->count(), 0);
    EXPECT_TRUE(empty->emptyNote()->isVisibleTo(empty));
    EXPECT_TRUE(empty->chooseFileButton()->isVisibleTo(empty));
    f.picker.answer = {};  // the picker cancelled: nothing follows
    empty->chooseFileButton()->click();
    EXPECT_EQ(f.picker.offered, QStringList{QStringLiteral("dvbk")});
    // Flushes pending deletions so that a search for a dialog cannot return one that has already
    // closed; the later RestoreDialog search relies on this too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_FALSE(card->busy());

    f.storePassphrase(kPass);
    ASSERT_TRUE(f.backup.backups.createBackup(kPass).result().isOk());
    const QString real = QDir(backupsDir()).entryInfoList(QDir::Files)[0].absoluteFilePath();
    // QFile::copy carries permissions over, so the copies below can be opened for writing.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    QFile(real).setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    // Fourteen copies and the original make 15 archives, three more than the list shows. Names and
    // times run in opposite directions: i 0 is named 01 and is 1 day old, i 13 is named 14 and is
    // 14 days old.
    for (int i = 0; i < 14; ++i) {
        const QString copy = backupsDir() + QStringLiteral("/dalvor-backup-2025-01-%1.dvbk").arg(i + 1, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(real, copy));
        QFile c(copy);
        c.open(QIODevice::ReadWrite);
        c.setFileTime(QDateTime::currentDateTime().addDays(-1 - i), QFileDevice::FileModificationTime);
    }
    card->restoreButton()->click();
    auto* dialog = f.app.window.findChild<RestoreDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->list()->count(), 12);
    dialog->choose(0);
    // A passphrase is asked for even though one was stored above; the wrong one typed here must be
    // used, not the stored one.
    SecretTextDialog* pass = openDialog();
    ASSERT_NE(pass, nullptr);
    pass->field()->setText(QStringLiteral("wrong passphrase"));
    pass->actionButton()->click();
    ASSERT_TRUE(waitIdle());
    // The failure's message in the interface language, its code beside it.
    EXPECT_EQ(card->statusText(), withFailureCode(QStringLiteral("Restore failed: Wrong passphrase"), QStringLiteral("DVR-2002")));
}

// Two archives of one day differ by their time; each line reads in the
// interface's direction, in both languages.
TEST_F(BackupCardTest, TheRestoreListTellsTwoArchivesOfOneDayByTheirTime) {
    const QDateTime early(QDate(2026, 12, 16), QTime(0, 58));
    const QDateTime later(QDate(2026, 12, 16), QTime(12, 5));
    for (const QDateTime& at : {early, later}) {
        QFile out(backupsDir() + QLatin1Char('/') + backup_files::archiveName(at));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("DVBK");
        ASSERT_TRUE(out.flush());  // else the buffered write lands at close and stamps the file with now
        ASSERT_TRUE(out.setFileTime(at, QFileDevice::FileModificationTime));
    }
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(lang.toStdString());
        // Set before the dialog opens, since each pass checks a freshly built one.
        CurrentLanguage::set(lang);
        card->restoreButton()->click();
        auto* d = f.app.window.findChild<RestoreDialog*>();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->list()->count(), 2);
        // U+200F is the right-to-left mark and U+200E the left-to-right mark; a leading mark fixes
        // the direction of a line made of digits and punctuation.
        const QChar mark = lang == QStringLiteral("ar") ? QChar(0x200F) : QChar(0x200E);
        // Newest first, so 12:05, the file written second, is row 0.
        const struct {
            int row;
            const char* time;
        } lines[] = {{0, "12:05"}, {1, "00:58"}};
        for (const auto& line : lines) {
            const QString when = d->whenText(line.row);
            EXPECT_TRUE(when.startsWith(mark)) << when.toStdString();
            EXPECT_TRUE(when.contains(QStringLiteral("16/12/2026"))) << when.toStdString();
            EXPECT_TRUE(when.endsWith(QLatin1String(line.time))) << when.toStdString();
            // The line is drawn by labels; a screen reader reads the item: when, size and name, without marks.
            const QString spoken = QAccessible::queryAccessibleInterface(d->list())->child(line.row)->text(QAccessible::Name);
            EXPECT_TRUE(spoken.contains(QStringLiteral("16/12/2026"))) << spoken.toStdString();
            EXPECT_TRUE(spoken.contains(QLatin1String(line.time))) << spoken.toStdString();
            EXPECT_TRUE(spoken.endsWith(QStringLiteral(".dvbk"))) << spoken.toStdString();
            EXPECT_FALSE(spoken.contains(mark)) << spoken.toStdString();
        }
        // Closes and destroys this dialog, or the next pass could find it again with the other
        // language's text.
        d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CurrentLanguage::set(QStringLiteral("en"));
}

// Every line of the restore list is as wide as the list: whole, its border in
// view, and no sideways bar, for one archive or a full list, at the larger text
// size in both languages.
TEST_F(BackupCardTest, TheRestoreListsLinesFitItsWidthAtTheLargerTextSize) {
    DvTheme::instance().apply(Brightness::Light, 1.3);
    for (int archives : {1, RestoreDialog::kShown}) {
        // Starts at the number of archives already there, so the second round adds to the first:
        // round one makes i 0, round two goes on from i 1, each a day older than the one before.
        for (int i = int(QDir(backupsDir()).entryList(QDir::Files).size()); i < archives; ++i) {
            QFile out(backupsDir() + QLatin1Char('/') + backup_files::archiveName(QDateTime(QDate(2027, 12, 10), QTime(9, 50, 5)).addDays(-i)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_TRUE(out.resize(987654321));  // an office with its attachments: a size of four figures and a unit
        }
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
            SCOPED_TRACE(lang.toStdString() + " " + std::to_string(archives));
            CurrentLanguage::set(lang);
            card->restoreButton()->click();
            auto* d = f.app.window.findChild<RestoreDialog*>();
            ASSERT_NE(d, nullptr);
            // Sizes and positions can be trusted only after the window is shown and its pending
            // layout events have run.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
            QCoreApplication::processEvents();
            QListWidget* list = d->list();
            ASSERT_EQ(list->count(), archives);
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "a sideways bar";
            for (int row = 0; row < list->count(); ++row) {
                QWidget* line = list->itemWidget(list->item(row));
                // Puts the row's rectangle in viewport coordinates. QRect::right() is left + width
                // - 1, so a row of 400 pixels at 0 in a viewport of 400 ends at 399 and passes.
                const QRect drawn(line->mapTo(list->viewport(), QPoint(0, 0)), line->size());
                EXPECT_GE(drawn.left(), 0) << row;
                EXPECT_LE(drawn.right(), list->viewport()->width() - 1) << row << ": cut at the list's edge";
                // Fitting is not enough: a row narrowed below its size hint could cut its own
                // contents.
                EXPECT_GE(line->width(), line->sizeHint().width()) << row << ": squeezed";
            }
            d->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Later tests compare English texts, and the theme is a shared instance.
    CurrentLanguage::set(QStringLiteral("en"));
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// One line per kind of restore failure, in both languages, each with its code.
TEST(RestoreFailureText, TellsEachKindInBothLanguages) {
    namespace d = backup_details;
    // A damaged archive and a damaged database share one message. The last row is a detail with no
    // message of its own: its raw text, line break included, must give way to a general sentence.
    const struct {
        QString detail;
        const char* en;
        const char16_t* ar;
    } cases[] = {
        {d::kWrongPassphrase, "Restore failed: Wrong passphrase (DVR-2002)", u"فشلت الاستعادة: عبارة المرور غير صحيحة (DVR-2002)"},
        {d::kDamagedArchive, "Restore failed: The backup file is damaged (DVR-2002)", u"فشلت الاستعادة: ملف النسخة الاحتياطية تالف (DVR-2002)"},
        {d::kDamagedDatabase, "Restore failed: The backup file is damaged (DVR-2002)", u"فشلت الاستعادة: ملف النسخة الاحتياطية تالف (DVR-2002)"},
        {d::kTamperedArchive, "Restore failed: The backup file was altered after it was made and cannot be restored (DVR-2002)",
         u"فشلت الاستعادة: ملف النسخة الاحتياطية عُدّل بعد إنشائها ولا تصح استعادته (DVR-2002)"},
        {d::kNotAnArchive, "Restore failed: This file is not a Dalvor backup (DVR-2002)",
         u"فشلت الاستعادة: هذا الملف ليس نسخة احتياطية من دالفور (DVR-2002)"},
        {d::kNewerSchema, "Restore failed: The backup is from a newer Dalvor; update the app first (DVR-2002)",
         u"فشلت الاستعادة: النسخة من إصدار أحدث من دالفور؛ حدّث التطبيق أولًا (DVR-2002)"},
        {d::kNoRoom, "Restore failed: Not enough free disk space (DVR-2002)", u"فشلت الاستعادة: لا توجد مساحة كافية على القرص (DVR-2002)"},
        {d::kTooLarge, "Restore failed: The backup's data is larger than can be restored (DVR-2002)",
         u"فشلت الاستعادة: بيانات النسخة أكبر مما تمكن استعادته (DVR-2002)"},
        {QStringLiteral("disk I/O error\nwhile staging"), "Restore failed: The backup could not be read or prepared (DVR-2002)",
         u"فشلت الاستعادة: تعذّرت قراءة النسخة أو تجهيزها (DVR-2002)"},
    };
    for (const auto& c : cases) {
        const AppFailure failure(BackupFailure{c.detail});
        CurrentLanguage::set(QStringLiteral("en"));
        // The code sits in an embedding of its own, as every failure text has it.
        const auto coded = [](QString text) { return withFailureCode(text.remove(QStringLiteral(" (DVR-2002)")), QStringLiteral("DVR-2002")); };
        // The lambda takes its text by value because remove() edits in place. The code is cut from
        // the plain table text and put back by withFailureCode, so both sides carry it in the same
        // form.
        EXPECT_EQ(restoreFailureText(failure), coded(QString::fromUtf8(c.en)));
        CurrentLanguage::set(QStringLiteral("ar"));
        EXPECT_EQ(restoreFailureText(failure), coded(QString::fromUtf16(c.ar)));
    }
    CurrentLanguage::set(QStringLiteral("ar"));
}

TEST_F(BackupCardTest, AnUnlistableFolderClearsBusyWithAMessage) {
    const QString dir = backupsDir();
    // A plain file under the folder's name makes both listing and writing fail, without depending
    // on the rights of the user who runs the tests.
    QDir(dir).removeRecursively();
    QFile file(dir);  // a file where the folder should be
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    card->restoreButton()->click();
    // Listing fails within the click, so busy is checked without a wait; the backup further down
    // may run on and gets one.
    EXPECT_FALSE(card->busy());
    EXPECT_FALSE(card->statusText().isEmpty());
    EXPECT_TRUE(card->restoreButton()->isEnabled());
    card->folderButton()->click();
    EXPECT_FALSE(card->busy());
    // A backup that cannot write its archive: the failure with its code.
    f.storePassphrase(kPass);
    card->backUpButton()->click();
    ASSERT_TRUE(waitIdle());
    // A failed write gives the same text as a BackupFailure without detail.
    EXPECT_EQ(card->statusText(), failureText(AppFailure(BackupFailure{})));
    EXPECT_TRUE(card->backUpButton()->isEnabled());
}

// "Open folder" before any backup makes the folder; the status line says where
// it is whatever the file manager does, and says so when none opened it.
TEST_F(BackupCardTest, OpenFolderMakesTheFolderAndSaysWhereItIs) {
    const QString dir = f.app.folders().documents() + QStringLiteral("/Dalvor/backups");
    ASSERT_TRUE(QDir(dir).removeRecursively());
    RecordingSystemOpener& opener = f.app.openerCalls();
    // The order matters: the first two steps need a state with no backup, and the third makes one.
    // Each step expects the folder to exist after the click, even where opening it fails.
    const struct {
        bool backedUp, fails;
        QString status;
    } steps[] = {
        {false, false, textWithFolder(QStringLiteral("No backups yet. They will be kept in: "), dir)},
        {false, true, textWithFolder(QStringLiteral("The folder could not be opened. It is at: "), dir)},
        {true, false, textWithFolder(QStringLiteral("Backups are kept in: "), dir)},
    };
    for (const auto& step : steps) {
        if (step.backedUp) {
            f.storePassphrase(kPass);
            card->backUpButton()->click();
            ASSERT_TRUE(waitIdle());
        }
        opener.fail = step.fails;
        // Drops the calls of earlier steps, so the count below is for this click.
        opener.calls.clear();
        card->folderButton()->click();
        EXPECT_TRUE(QFileInfo(dir).isDir());
        EXPECT_EQ(card->statusText(), step.status);
        // Said without the folder's break chances.
        const QString said = QAccessible::queryAccessibleInterface(card->findChild<QLabel*>(QStringLiteral("backup-status")))->text(QAccessible::Name);
        EXPECT_EQ(said, spokenText(step.status));
        EXPECT_TRUE(said.contains(dir)) << said.toStdString();
        if (step.fails) continue;
        ASSERT_EQ(opener.calls.size(), 1u);
        EXPECT_EQ(opener.calls[0].target, dir);
        EXPECT_EQ(opener.calls[0].kind, RecordingSystemOpener::Call::Open);
    }
}

TEST_F(BackupCardTest, AStoreThatCannotAnswerLeavesTheCardIdle) {
    // A store that cannot answer must differ from one without a passphrase: the card reports a
    // failure here, where an empty store leads to the dialog.
    static_cast<MemorySecureStore&>(f.app.secureStore()).failWith(SecureStore::Status::Unavailable);
    card->backUpButton()->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(card->backUpButton()->isEnabled());
    EXPECT_EQ(card->statusText(), failureText(AppFailure(BackupFailure{})));
    static_cast<MemorySecureStore&>(f.app.secureStore()).failWith(std::nullopt);
}

TEST_F(BackupCardTest, ACardClosedWhileTheStoreAnswersIsLeftAlone) {
    // The keyring answers later; the page may be gone by then.
    f.storePassphrase(kPass);
    card->backUpButton()->click();
    // No event loop runs between the click and the delete, so an answer still due finds the card
    // gone. The pointer dangles from here on and must not be used.
    delete card;
    // Runs the event loop for a while so that a late answer can arrive; it must neither open a
    // dialog nor write an archive.
    QTest::qWait(50);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(QDir(backupsDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupCardTest, TogglingTheWeeklySwitchTwiceKeepsTheLastValue) {
    // Three clicks from off give on, off, on, so the expected end state is on, stored as 1.
    card->autoSwitch()->click();  // maybe before the first read arrives
    card->autoSwitch()->click();
    card->autoSwitch()->click();
    auto& settings = f.app.get<OrganizationRepository>();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto r = settings.getSetting(QStringLiteral("auto_backup_enabled")).result();
        return r.isOk() && r.value() == QStringLiteral("1");
    }, test::kAwaitLimitMs));
    EXPECT_TRUE(card->autoSwitch()->isChecked());
}

TEST(BackupFreshnessTest, PillByWholeDays) {
    const QDateTime now(QDate(2026, 3, 9), QTime(12, 0));
    CurrentLanguage::set(QStringLiteral("en"));
    EXPECT_EQ(backupFreshness(std::nullopt, now).first, QStringLiteral("No backups yet"));
    EXPECT_EQ(backupFreshness(std::nullopt, now).second, DvPillTone::bad);
    // 7 days and 23 hours count as 7 whole days and are still fresh; 8 whole days are stale.
    const auto seven = backupFreshness(now.addDays(-7).addSecs(-23 * 3600), now);
    EXPECT_EQ(seven.first, QStringLiteral("Fresh"));
    EXPECT_EQ(seven.second, DvPillTone::ok);
    const auto eight = backupFreshness(now.addDays(-8), now);
    EXPECT_EQ(eight.first, QStringLiteral("Stale"));
    EXPECT_EQ(eight.second, DvPillTone::warn);
    CurrentLanguage::set(QStringLiteral("ar"));
}

}  // namespace
}  // namespace dv

#include "ui/components/system_open.h"

#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct Host {
    Host() {
        widget.resize(900, 600);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        host.attach(&widget);
    }
    QString text() const { return host.current() ? host.current()->textLabel()->text() : QString(); }
    QStringList buttons() const {
        QStringList out;
        if (host.current())
            for (QPushButton* b : host.current()->actionButtons()) out << b->text();
        return out;
    }
    QWidget widget;
    DvSnackBarHost host;
    RecordingSystemOpener opener;
};

// The lines after the lead: the name, then the folder, each left to right,
// with the chances to wrap a label may take (after a separator or a dash).
QString pathLines(const QString& name, const QString& folder) {
    return QChar(0x200F) + QStringLiteral("\n") + QChar(0x202A) + name + QChar(0x202C) + QStringLiteral("\n") + QChar(0x202A) + folder +
           QChar(0x202C);
}

// Nothing the system could not open leaves the user without it: the file's
// place with a way to it, or the link to copy.
TEST(SystemOpen, AFileOrLinkNoProgramOpensIsShownWhereItIsInBothLanguages) {
    const QString folder = QDir::tempPath();
    const struct {
        const char* language;
        QString target;
        QString text;
        QStringList buttons;
    } cases[] = {
        {"ar", QStringLiteral("/docs/receipt-R-1.pdf"),
         QStringLiteral("لا يوجد برنامج يفتح هذا الملف. الملف محفوظ في: ") + pathLines(QStringLiteral("receipt-\u200BR-\u200B1.pdf"), QStringLiteral("/\u200Bdocs")),
         {QStringLiteral("إظهار في المجلد"), QStringLiteral("نسخ المسار")}},
        {"en", QStringLiteral("/docs/receipt-R-1.pdf"),
         QStringLiteral("No program could open the file. It is saved at: ") + pathLines(QStringLiteral("receipt-\u200BR-\u200B1.pdf"), QStringLiteral("/\u200Bdocs")),
         {QStringLiteral("Show in folder"), QStringLiteral("Copy path")}},
        {"ar", folder, textWithFolder(QStringLiteral("تعذّر فتح المجلد. مساره: "), folder),
         {QStringLiteral("إظهار في المجلد"), QStringLiteral("نسخ المسار")}},
        {"en", folder, textWithFolder(QStringLiteral("The folder could not be opened. It is at: "), folder),
         {QStringLiteral("Show in folder"), QStringLiteral("Copy path")}},
        {"ar", QStringLiteral("https://maps.example.com/?q=24.7,46.6"), QStringLiteral("تعذّر فتح المتصفح. انسخ الرابط وافتحه بنفسك."),
         {QStringLiteral("نسخ الرابط")}},
        {"en", QStringLiteral("https://maps.example.com/?q=24.7,46.6"),
         QStringLiteral("The browser could not be opened. Copy the link and open it yourself."), {QStringLiteral("Copy link")}},
    };
    for (const auto& c : cases) {
        CurrentLanguage::set(QString::fromLatin1(c.language));
        Host h;
        h.opener.fail = true;
        openOrShowWhere(h.host, h.opener, c.target);
        EXPECT_EQ(h.text(), c.text) << c.language << " " << c.target.toStdString();
        EXPECT_EQ(h.buttons(), c.buttons) << c.language << " " << c.target.toStdString();
        // Read out whole: the path's break chances and direction marks are for the eye only.
        const QString spoken = QAccessible::queryAccessibleInterface(h.host.current()->textLabel())->text(QAccessible::Name);
        for (QChar mark : {QChar(0x200B), QChar(0x200F), QChar(0x202A), QChar(0x202C)})
            EXPECT_FALSE(spoken.contains(mark)) << c.language << " " << c.target.toStdString();
        if (!c.target.startsWith(QLatin1String("http"))) {
            EXPECT_TRUE(spoken.contains(QFileInfo(c.target).fileName())) << spoken.toStdString();
        }
        // The last button copies the path or the link.
        h.host.current()->actionButtons().last()->click();
        EXPECT_EQ(QApplication::clipboard()->text(), c.target);
    }
    CurrentLanguage::set(QStringLiteral("ar"));
}

TEST(SystemOpen, AnOpenedFileShowsNothingAndShowInFolderKeepsTheBarWhenItFailsToo) {
    Host h;
    openOrShowWhere(h.host, h.opener, QStringLiteral("/docs/a.pdf"));
    EXPECT_EQ(h.host.current(), nullptr);
    ASSERT_EQ(h.opener.calls.size(), 1u);
    EXPECT_EQ(h.opener.calls[0].kind, RecordingSystemOpener::Call::Open);

    h.opener.fail = true;
    openOrShowWhere(h.host, h.opener, QStringLiteral("/docs/b.pdf"));
    DvSnackBar* bar = h.host.current();
    ASSERT_NE(bar, nullptr);
    bar->actionButtons()[0]->click();  // no file manager either: said so, the path still there to copy
    bar = h.host.current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(h.text(), folderNotShownText(QStringLiteral("/docs/b.pdf")));
    EXPECT_EQ(h.buttons(), (QStringList{QStringLiteral("إظهار في المجلد"), QStringLiteral("نسخ المسار")}));
    h.opener.fail = false;
    bar->actionButtons()[0]->click();
    EXPECT_EQ(h.host.current(), bar);
    ASSERT_EQ(h.opener.calls.size(), 2u);
    EXPECT_EQ(h.opener.calls[1].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(h.opener.calls[1].target, QStringLiteral("/docs/b.pdf"));
}

// A long path never loses the file's name: the name has a line of its own,
// and each line may wrap only where a reader expects a break.
TEST(SystemOpen, ThePathShowsTheNameOnItsOwnLineAndTheFolderUnderIt) {
    const QChar zw(0x200B);
    const struct {
        QString path, name, folder;
    } cases[] = {
        {QStringLiteral("/home/office/Documents/Dalvor/receipts/RCP-2026-000010-2026-12-14_100000.pdf"),
         QStringLiteral("RCP-") + zw + QStringLiteral("2026-") + zw + QStringLiteral("000010-") + zw + QStringLiteral("2026-") + zw +
             QStringLiteral("12-") + zw + QStringLiteral("14_") + zw + QStringLiteral("100000.pdf"),
         QStringLiteral("/") + zw + QStringLiteral("home/") + zw + QStringLiteral("office/") + zw + QStringLiteral("Documents/") + zw +
             QStringLiteral("Dalvor/") + zw + QStringLiteral("receipts")},
        {QStringLiteral("C:\\Users\\a\\x.pdf"), QStringLiteral("x.pdf"),
         QStringLiteral("C:\\") + zw + QStringLiteral("Users\\") + zw + QStringLiteral("a")},
        {QStringLiteral("/x.pdf"), QStringLiteral("x.pdf"), QStringLiteral("/") + zw},
    };
    for (const auto& c : cases) {
        const QString text = textWithPath(QStringLiteral("Saved at: "), c.path);
        EXPECT_EQ(text, QStringLiteral("Saved at: ") + pathLines(c.name, c.folder)) << c.path.toStdString();
    }
    // No separator, or a folder given with its last one: one line, the whole text.
    EXPECT_EQ(textWithPath(QStringLiteral("At: "), QStringLiteral("a-b")),
              QStringLiteral("At: ") + QChar(0x200F) + QStringLiteral("\n") + QChar(0x202A) + QStringLiteral("a-b") + QChar(0x202C));
    EXPECT_EQ(textWithPath(QStringLiteral("At: "), QStringLiteral("/b/")),
              QStringLiteral("At: ") + QChar(0x200F) + QStringLiteral("\n") + QChar(0x202A) + QStringLiteral("/") + zw + QStringLiteral("b/") + zw +
                  QChar(0x202C));
    // A folder reads whole on its line, not as a name above the folder it is in.
    EXPECT_EQ(textWithFolder(QStringLiteral("At: "), QStringLiteral("/a/backups")),
              QStringLiteral("At: ") + QChar(0x200F) + QStringLiteral("\n") + QChar(0x202A) + QStringLiteral("/") + zw + QStringLiteral("a/") + zw +
                  QStringLiteral("backups") + QChar(0x202C));
}

// A program may start and show nothing: a written document's bar says where it
// is whether the program took it or not, with the way to its folder.
TEST(SystemOpen, AWrittenDocumentIsOpenedAndShownWhereItIsEitherWay) {
    CurrentLanguage::set(QStringLiteral("en"));
    struct Restore {
        ~Restore() { CurrentLanguage::set(QStringLiteral("ar")); }
    } restore;
    for (const bool fails : {false, true}) {
        Host h;
        h.opener.fail = fails;
        openAndShowWhere(h.host, h.opener, QStringLiteral("/docs/statement-C-1.pdf"));
        EXPECT_EQ(h.text(), fails ? notOpenedText(QStringLiteral("/docs/statement-C-1.pdf")) : savedText(QStringLiteral("/docs/statement-C-1.pdf")));
        EXPECT_EQ(h.text().startsWith(QStringLiteral("The file was saved at: ")), !fails);
        EXPECT_EQ(h.buttons(), (QStringList{QStringLiteral("Show in folder"), QStringLiteral("Copy path")})) << fails;
        if (fails) continue;
        ASSERT_EQ(h.opener.calls.size(), 1u);
        EXPECT_EQ(h.opener.calls[0].kind, RecordingSystemOpener::Call::Open);
        DvSnackBar* bar = h.host.current();
        bar->actionButtons()[0]->click();
        EXPECT_EQ(h.host.current(), bar) << "showing the folder keeps the path in sight";
        ASSERT_EQ(h.opener.calls.size(), 2u);
        EXPECT_EQ(h.opener.calls[1].kind, RecordingSystemOpener::Call::Reveal);
        EXPECT_EQ(h.opener.calls[1].target, QStringLiteral("/docs/statement-C-1.pdf"));
    }
}

// The exported bar's Open takes the same path.
TEST(ExportSnack, OpenHandsTheFileOverOrShowsWhereItIs) {
    Host h;
    showExportedSnack(h.host, h.opener, QStringLiteral("/docs/a.pdf"));
    EXPECT_EQ(h.text(), exportedText(QStringLiteral("/docs/a.pdf")));
    h.host.current()->actionButton()->click();
    ASSERT_EQ(h.opener.calls.size(), 1u);
    EXPECT_EQ(h.opener.calls[0].target, QStringLiteral("/docs/a.pdf"));

    h.opener.fail = true;
    showExportedSnack(h.host, h.opener, QStringLiteral("/docs/b.pdf"));
    h.host.current()->actionButton()->click();
    EXPECT_EQ(h.text(), notOpenedText(QStringLiteral("/docs/b.pdf")));
}

TEST(ExportSnack, WithFurtherActionsOpeningKeepsTheBarSoTheyStayWithinReach) {
    Host h;
    int sent = 0;
    showExportedSnack(h.host, h.opener, QStringLiteral("/docs/a.pdf"), {{QStringLiteral("Send"), [&] { ++sent; }}});
    DvSnackBar* bar = h.host.current();
    ASSERT_EQ(bar->actionButtons().size(), 3);
    bar->actionButtons()[0]->click();
    EXPECT_EQ(h.opener.calls.size(), 1u);
    ASSERT_EQ(h.host.current(), bar);
    bar->actionButtons()[2]->click();
    EXPECT_EQ(sent, 1);
}

// The exported bar says where the file went and keeps saying it: "Open" and
// "Show in folder" keep the bar; what the system could not do is said in its
// place, with the path, the same actions, "Copy path" and the screen's own.
TEST(ExportSnack, OpenAndShowInFolderKeepTheBarAndAFailureIsSaidWithThePath) {
    CurrentLanguage::set(QStringLiteral("en"));
    struct Restore {
        ~Restore() { CurrentLanguage::set(QStringLiteral("ar")); }
    } restore;
    const QString path = QStringLiteral("/docs/owner-statement-2026-12-14_100000.pdf");
    using Kind = RecordingSystemOpener::Call::Kind;
    const QStringList kept{QStringLiteral("Open"), QStringLiteral("Show in folder"), QStringLiteral("Send")};
    const QStringList withCopy{QStringLiteral("Open"), QStringLiteral("Show in folder"), QStringLiteral("Copy path"), QStringLiteral("Send")};
    const struct {
        const char* name;
        int button;
        bool fails;
        Kind kind;
        QString text;
        QStringList buttons;
    } cases[] = {
        {"open", 0, false, Kind::Open, exportedText(path), kept},
        {"show in folder", 1, false, Kind::Reveal, exportedText(path), kept},
        {"no viewer", 0, true, Kind::Open, notOpenedText(path), withCopy},
        {"no file manager", 1, true, Kind::Reveal, folderNotShownText(path), withCopy},
    };
    for (const auto& c : cases) {
        for (const int durationMs : {kSnackUntilDismissed, kExportedSnackStays}) {
            Host h;
            showExportedSnack(h.host, h.opener, path, {{QStringLiteral("Send"), [] {}}}, durationMs);
            DvSnackBar* bar = h.host.current();
            h.opener.fail = c.fails;
            bar->actionButtons()[c.button]->click();
            QCoreApplication::processEvents();
            ASSERT_NE(h.host.current(), nullptr) << c.name;
            EXPECT_TRUE(h.host.current()->isVisible()) << c.name;
            EXPECT_EQ(h.text(), c.text) << c.name;
            EXPECT_EQ(h.buttons(), c.buttons) << c.name;
            // Its time is the screen's own, also after a failure.
            EXPECT_EQ(h.host.current()->closeButton() != nullptr, durationMs == kSnackUntilDismissed) << c.name;
            if (c.fails) continue;
            EXPECT_EQ(h.host.current(), bar) << c.name;
            ASSERT_EQ(h.opener.calls.size(), 1u) << c.name;
            EXPECT_EQ(h.opener.calls[0].kind, c.kind) << c.name;
            EXPECT_EQ(h.opener.calls[0].target, path) << c.name;
        }
    }
}

}  // namespace

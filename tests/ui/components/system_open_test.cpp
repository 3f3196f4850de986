#include "ui/components/system_open.h"

#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"

#include <QApplication>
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

QString pathLine(const QString& path) { return QChar(0x200F) + QStringLiteral("\n") + QChar(0x202A) + path + QChar(0x202C); }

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
         QStringLiteral("لا يوجد برنامج يفتح هذا الملف. الملف محفوظ في: ") + pathLine(QStringLiteral("/docs/receipt-R-1.pdf")),
         {QStringLiteral("إظهار في المجلد"), QStringLiteral("نسخ المسار")}},
        {"en", QStringLiteral("/docs/receipt-R-1.pdf"),
         QStringLiteral("No program could open the file. It is saved at: ") + pathLine(QStringLiteral("/docs/receipt-R-1.pdf")),
         {QStringLiteral("Show in folder"), QStringLiteral("Copy path")}},
        {"ar", folder, QStringLiteral("تعذّر فتح المجلد. مساره: ") + pathLine(folder),
         {QStringLiteral("إظهار في المجلد"), QStringLiteral("نسخ المسار")}},
        {"en", folder, QStringLiteral("The folder could not be opened. It is at: ") + pathLine(folder),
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
    bar->actionButtons()[0]->click();  // no file manager either: the path is still there to copy
    EXPECT_EQ(h.host.current(), bar);
    h.opener.fail = false;
    bar->actionButtons()[0]->click();
    ASSERT_EQ(h.opener.calls.size(), 2u);
    EXPECT_EQ(h.opener.calls[1].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(h.opener.calls[1].target, QStringLiteral("/docs/b.pdf"));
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
    ASSERT_EQ(bar->actionButtons().size(), 2);
    bar->actionButtons()[0]->click();
    EXPECT_EQ(h.opener.calls.size(), 1u);
    ASSERT_EQ(h.host.current(), bar);
    bar->actionButtons()[1]->click();
    EXPECT_EQ(sent, 1);
}

}  // namespace

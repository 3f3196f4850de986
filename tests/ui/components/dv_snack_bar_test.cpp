#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"
#include "support/test_env.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/snack_bar_colours.h"

#include <QImage>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct Window {
    Window(Qt::LayoutDirection dir = Qt::LeftToRight) {
        widget.setLayoutDirection(dir);
        widget.resize(900, 600);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        host.attach(&widget);
    }
    QList<DvSnackBar*> bars() const {
        QList<DvSnackBar*> out;
        for (auto* b : widget.findChildren<DvSnackBar*>())
            if (b->isVisible()) out << b;
        return out;
    }
    QWidget widget;
    DvSnackBarHost host;
};

TEST(DvSnackBar, OneAtATimeAtTheBottomCentreAndGoneAfterItsTime) {
    Window w;
    w.host.show(QStringLiteral("DVR-1003"));
    w.host.show(SnackMessage{QStringLiteral("Saved"), {}, {}, 60});
    ASSERT_EQ(w.bars().size(), 1);
    DvSnackBar* bar = w.bars().first();
    EXPECT_EQ(bar->textLabel()->text(), QStringLiteral("Saved"));
    EXPECT_EQ(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->geometry().bottom(), w.widget.height() - 24 - 1);
    EXPECT_NEAR(bar->geometry().center().x(), w.widget.width() / 2, 1);

    w.widget.resize(700, 500);  // follows the window
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry().bottom(), 500 - 24 - 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return w.bars().isEmpty(); }, test::kAwaitLimitMs));
}

TEST(DvSnackBar, TheActionRunsOnceAndSitsAtTheEndSideOfEachLanguage) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        Window w(dir);
        int undone = 0;
        w.host.show(SnackMessage{QStringLiteral("Archived"), QStringLiteral("Undo"), [&] { ++undone; }, 10000});
        DvSnackBar* bar = w.bars().first();
        QCoreApplication::processEvents();
        QPushButton* action = bar->actionButton();
        ASSERT_NE(action, nullptr);
        const bool actionRight = action->geometry().center().x() > bar->textLabel()->geometry().center().x();
        EXPECT_EQ(actionRight, dir == Qt::LeftToRight);
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(undone, 1);
        EXPECT_TRUE(w.bars().isEmpty());
    }
}

// A modal dialog over the window: a bar is never above it and takes none of
// its presses. It waits out of sight, its time held, and once the dialog has
// gone it shows for its whole time and leaves.
TEST(DvSnackBar, UnderAModalDialogTheBarWaitsOutOfSightThenRunsItsWholeTime) {
    Window w;
    int opened = 0;
    w.host.show(SnackMessage{QStringLiteral("Exported to: /tmp/a.pdf"), QStringLiteral("Open"), [&] { ++opened; }, 200});
    QPointer<DvSnackBar> bar = w.host.current();
    ASSERT_TRUE(bar && bar->isVisible());
    const QPoint actionAt = bar->actionButton()->mapTo(&w.widget, bar->actionButton()->rect().center());

    auto* dialog = new QDialog(&w.widget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(300, 200);
    dialog->open();  // window-modal, as the screens open theirs
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(w.bars().isEmpty());
    QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, actionAt);
    QTest::qWait(500);  // past its time: nothing may happen while the dialog stands
    ASSERT_FALSE(bar.isNull()) << "its time waits while it cannot be seen";
    EXPECT_EQ(opened, 0);

    // Shown while the dialog stands: out of sight from the start.
    w.host.show(SnackMessage{QStringLiteral("Exported to: /tmp/b.pdf"), QStringLiteral("Open"), [&] { ++opened; }, 200});
    bar = w.host.current();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());

    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar && bar->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(w.bars().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, test::kAwaitLimitMs)) << "then it leaves after its time";
    EXPECT_EQ(opened, 0);

    // A bare message has nothing to press: it stays in sight under a dialog.
    QDialog over(&w.widget);
    over.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    w.host.show(QStringLiteral("DVR-1001"));
    EXPECT_EQ(w.bars().size(), 1);
}

// A bar that stays until dismissed outlasts any time and goes by its close
// button; the other bars keep going after theirs.
TEST(DvSnackBar, ABarUntilDismissedStaysUntilItsCloseButtonIsPressed) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        Window w(dir);
        w.host.show(SnackMessage{QStringLiteral("Exported to: /tmp/a.pdf"), QStringLiteral("Open"), [] {}, kSnackUntilDismissed});
        QPointer<DvSnackBar> bar = w.host.current();
        ASSERT_TRUE(bar && bar->isVisible());
        ASSERT_NE(bar->closeButton(), nullptr);
        EXPECT_EQ(bar->actionButtons().size(), 1);  // the close button is not one of its actions
        // The close button is the last thing at the end side.
        QCoreApplication::processEvents();
        const bool closeRight = bar->closeButton()->geometry().center().x() > bar->actionButton()->geometry().center().x();
        EXPECT_EQ(closeRight, dir == Qt::LeftToRight);
        QTest::qWait(300);
        ASSERT_FALSE(bar.isNull());
        EXPECT_TRUE(bar->isVisible());
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(w.bars().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, test::kAwaitLimitMs));
    }
    Window w;
    w.host.show(SnackMessage{QStringLiteral("Saved"), {}, {}, 60});
    EXPECT_EQ(w.host.current()->closeButton(), nullptr);
}

// Not even a bare message lies over an open dialog: one that would waits out
// of sight until the dialog has gone.
TEST(DvSnackBar, ABareMessageThatWouldLieOverADialogWaitsForIt) {
    Window w;
    QDialog over(&w.widget);
    over.resize(w.widget.size());  // as tall as the window: the bar's place is inside it
    over.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    w.host.show(SnackMessage{QStringLiteral("Template saved"), {}, {}, 100});
    QPointer<DvSnackBar> bar = w.host.current();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    QTest::qWait(300);
    ASSERT_FALSE(bar.isNull()) << "its time waits while it cannot be seen";
    over.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar && bar->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, test::kAwaitLimitMs));
}

}  // namespace

// In the dark theme a bar is a dark raised surface with light text, never a
// white block over the dark window; in the light theme it stays the inverse
// of the page. Its text reads against it in both.
TEST(DvSnackBar, FollowsTheThemeWithReadableText) {
    for (const Brightness brightness : {Brightness::Dark, Brightness::Light}) {
        DvTheme::instance().apply(brightness, 1.0);
        Window w;
        w.host.show(SnackMessage{QStringLiteral("Saved"), {}, {}, 60000});
        ASSERT_EQ(w.bars().size(), 1);
        DvSnackBar* bar = w.bars().first();
        QImage image(bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QColor fill = image.pixelColor(bar->width() - 6, bar->height() / 2);
        const QColor text = bar->textLabel()->palette().color(QPalette::WindowText);
        // A dark bar in both: over a light page as its inverse, over a dark one as a raised surface.
        EXPECT_LT(fill.lightness(), 128) << "fill " << fill.name().toStdString();
        EXPECT_GE(contrastRatio(fill, text), 4.5) << fill.name().toStdString() << " " << text.name().toStdString();
        bar->dismiss();
    }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// A bar's button under the pointer, pressed or focused stays in the bar's own
// colours: its text reads against what is drawn behind it, in both themes.
TEST(DvSnackBar, AButtonPressedOrFocusedKeepsItsTextReadable) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(brightness, 1.0);
        Window w;
        w.host.show(SnackMessage{QStringLiteral("Saved"), QStringLiteral("Show in folder"), [] {}, 60000});
        DvSnackBar* bar = w.bars().first();
        QCoreApplication::processEvents();
        QPushButton* action = bar->actionButton();
        ASSERT_NE(action, nullptr);
        const QColor text = snackBarColours(brightness, DvTheme::tokens()).text;
        const auto behind = [&](const char* state) {
            action->style()->unpolish(action);
            action->style()->polish(action);
            QImage image(bar->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            bar->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            const QColor fill = image.pixelColor(action->geometry().left() + 5, action->geometry().center().y());
            EXPECT_GE(contrastRatio(fill, text), 4.5) << state << " " << fill.name().toStdString() << " under " << text.name().toStdString();
        };
        QTest::mouseMove(action);
        ASSERT_TRUE(QTest::qWaitFor([&] { return action->underMouse(); }, test::kAwaitLimitMs));
        behind("under the pointer");
        action->setDown(true);
        behind("pressed");
        action->setDown(false);
        QTest::mouseMove(&w.widget, QPoint(4, 4));
        w.widget.activateWindow();
        action->setFocus();
        behind("focused");
        bar->dismiss();
    }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// Where a dialog stands over the application's window: where Qt puts it
// (centred over the window), moved only where it would leave the window.
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app_fixture.h"
#include "features/settings_branding/application/app_prefs.h"
#include "support/test_env.h"
#include "ui/components/window_fit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;

namespace {

std::string placeText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×" + std::to_string(r.height());
}

}  // namespace

// A dialog opens centred over the window in both directions, a form that grows
// to fit its lines as it opens too (it is centred at its grown size), and one
// that grows past the window's bottom once open comes back inside it. The
// window stands away from the corner of the offscreen screen (800 × 600), at
// its least size, its middle well inside the screen: Qt's own centring is
// what places the dialog.
TEST(DialogPlacementTest, ADialogOpensCentredOverTheWindowAndComesBackInsideWhenItGrows) {
    test::AppFixture f;
    f.presentOrganization();
    auto root = test::showRootView(*f.scope);
    root->setGeometry(40, 30, 720, 540);
    for (const char* language : {"ar", "en"})
        for (const bool fitted : {false, true}) {
            SCOPED_TRACE(std::string(language) + (fitted ? ", fitted to its lines" : ", plain"));
            f.scope->prefs().setLocale(QString::fromLatin1(language));
            const Qt::LayoutDirection direction = QString::fromLatin1(language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
            ASSERT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell() && root->layoutDirection() == direction; },
                                        test::kAwaitLimitMs));
            QDialog dialog(root->routerView()->shell());  // as a page opens one
            auto* lines = new QVBoxLayout(&dialog);
            auto* text = new QLabel(QStringLiteral("A form"));
            text->setMinimumHeight(fitted ? 240 : 100);
            lines->addWidget(text);
            dialog.resize(400, 160);
            if (fitted) keepWindowFitted(&dialog);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const QPoint off = dialog.frameGeometry().center() - root->frameGeometry().center();
            EXPECT_LE(off.manhattanLength(), 4) << "opens at " << placeText(dialog.frameGeometry()) << " over " << placeText(root->frameGeometry());
            dialog.resize(400, 460);  // past the window's bottom where it stood
            const QRect place = root->frameGeometry() & root->screen()->availableGeometry();
            EXPECT_TRUE(place.contains(dialog.frameGeometry())) << placeText(dialog.frameGeometry()) << " in " << placeText(place);
        }
}

// A dialog whose content arrives on a later turn (the send dialog reads its
// message after it opens) grows about its centre, so it stands centred over
// the window at its full size, in both directions; once the user has pressed
// a key in it, a later growth leaves its top where it stands (what they work
// on does not move under them) while it fits inside the window.
TEST(DialogPlacementTest, ADialogGrowingAfterItOpensStaysCentredUntilTheUserActsInIt) {
    test::AppFixture f;
    f.presentOrganization();
    auto root = test::showRootView(*f.scope);
    root->setGeometry(40, 30, 720, 540);
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        f.scope->prefs().setLocale(QString::fromLatin1(language));
        const Qt::LayoutDirection direction = QString::fromLatin1(language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell() && root->layoutDirection() == direction; },
                                    test::kAwaitLimitMs));
        QDialog dialog(root->routerView()->shell());
        auto* lines = new QVBoxLayout(&dialog);
        auto* loading = new QLabel(QStringLiteral("Loading"));
        auto* body = new QLabel(QStringLiteral("The message"));
        body->setMinimumHeight(300);
        body->hide();
        lines->addWidget(loading);
        lines->addWidget(body);
        dialog.resize(400, 100);
        keepWindowFitted(&dialog);
        QTimer::singleShot(0, &dialog, [body] { body->show(); });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.height() >= 300; }, test::kAwaitLimitMs));
        const QPoint off = dialog.frameGeometry().center() - root->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4) << "grown to " << placeText(dialog.frameGeometry()) << " over " << placeText(root->frameGeometry());

        QTest::keyClick(body, Qt::Key_A);
        const int top = dialog.frameGeometry().top();
        dialog.resize(dialog.width(), dialog.height() + 40);
        EXPECT_EQ(dialog.frameGeometry().top(), top);
        const QRect place = root->frameGeometry() & root->screen()->availableGeometry();
        EXPECT_TRUE(place.contains(dialog.frameGeometry())) << placeText(dialog.frameGeometry()) << " in " << placeText(place);
    }
}

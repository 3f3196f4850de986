#include "ui/components/dv_confirm.h"

#include "support/fixtures/question_look.h"
#include "ui/theme/dv_theme.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct ConfirmTest : ::testing::Test {
    void TearDown() override { DvTheme::instance().apply(Brightness::Light, 1.0); }
};

QPushButton* buttonOf(QMessageBox* box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

}  // namespace

// The question as it is shown: a yes that cannot be undone is filled in
// `danger` and Cancel has the focus and Enter; any other yes is filled in
// `primary` and is the default; in both themes.
TEST_F(ConfirmTest, TheShownYesTakesItsKindsFillAndEnterAnswersSafely) {
    struct Case {
        ConfirmYes kind;
        QColor AppColorTokens::* fill;
        bool cancelFirst;
        const char* name;
    };
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(brightness, 1.0);
        for (const Case& c : {Case{ConfirmYes::Destructive, &AppColorTokens::danger, true, "destructive"},
                              Case{ConfirmYes::Plain, &AppColorTokens::primary, false, "plain"}}) {
            SCOPED_TRACE(std::string(c.name) + (brightness == Brightness::Dark ? " dark" : " light"));
            QWidget page;
            page.resize(640, 480);
            page.show();
            int answered = 0;
            QPointer<QMessageBox> box = askToConfirm(&page, QStringLiteral("Delete tenant?"), QStringLiteral("\"Sara\" will be deleted."),
                                            QStringLiteral("Delete"), c.kind, [&answered] { ++answered; });
            ASSERT_TRUE(box->isVisible());
            EXPECT_EQ(test::questionFault(buttonOf(box, QMessageBox::RejectRole), buttonOf(box, QMessageBox::AcceptRole),
                                          DvTheme::tokens().*c.fill, c.cancelFirst),
                      "");
            // Enter answers with the default: no to a delete.
            ASSERT_NE(box->focusWidget(), nullptr);
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(answered, c.cancelFirst ? 0 : 1);
            EXPECT_TRUE(!box || !box->isVisible());
        }
    }
}

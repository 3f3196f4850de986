#include "ui/components/dv_confirm.h"

#include "l10n/bi_text.h"
#include "support/fixtures/question_look.h"
#include "ui/theme/dv_theme.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct ConfirmTest : ::testing::Test {
    void TearDown() override {
        DvTheme::instance().apply(Brightness::Light, 1.0);
        CurrentLanguage::set("ar");
    }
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

// A name in the other script at the start of the question does not turn the
// paragraph round: it reads and aligns in the interface's direction.
TEST_F(ConfirmTest, TheQuestionReadsInTheInterfacesDirectionWhateverNameLeadsIt) {
    struct Case { const char* language; QString text; };
    for (const Case& c : {Case{"en", QStringLiteral("\"سالم بن عبدالله\" will be permanently deleted.")},
                          Case{"ar", QStringLiteral("\"Fahd Al Harbi\" سيُحذف نهائيًا.")}}) {
        SCOPED_TRACE(c.language);
        CurrentLanguage::set(c.language);
        QWidget page;
        page.show();
        QPointer<QMessageBox> box = askToConfirm(&page, QStringLiteral("?"), c.text, QStringLiteral("Delete"), ConfirmYes::Destructive, [] {});
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The label lays a plain text out in the direction its first strong letter gives.
        EXPECT_EQ(label->text().isRightToLeft(), CurrentLanguage::isArabic());
        box->close();
    }
}

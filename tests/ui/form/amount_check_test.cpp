// What an amount field says about what was typed: a blank required amount is
// missing; anything else that is not an amount is told how to write it.
#include "ui/form/amount_check.h"

#include "l10n/bi_text.h"
#include "ui/form/amount_field.h"
#include "ui/form/dv_form_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// These must match the form's own wording letter for letter, because the test compares whole
// strings and not fragments.
const char* const kRequiredAr = "هذا الحقل مطلوب";
const char* const kRequiredEn = "This field is required";
const char* const kFormatAr = "أدخل المبلغ بالنقطة (.) فاصلةً عشرية، مثل 2000.50";
const char* const kFormatEn = "Enter the amount with . as the decimal mark, e.g. 2000.50";

// The 12 cases run once per language, 24 dialogs in all, and go through the dialog's confirm
// button instead of calling the check directly. So a case also covers the link between check,
// error label and submit.
TEST(AmountCheck, SaysWhatIsWrongWithTheTypedAmountInBothLanguages) {
    const struct {
        const char* typed;
        bool required;
        const char* ar;  // nullptr: accepted, nothing shown
        const char* en;
    } cases[] = {
        {"٢٠٠٠٫٥٠", true, kFormatAr, kFormatEn},       // the Arabic decimal mark
        {"2000٫50", false, kFormatAr, kFormatEn},
        {"٢٬٠٠٠", true, nullptr, nullptr},              // the Arabic thousands mark is read
        {"٢٬٠٠٠٫٥٠", true, kFormatAr, kFormatEn},
        {"ألفان", true, kFormatAr, kFormatEn},          // letters
        {"200 SAR", false, kFormatAr, kFormatEn},
        {"-5", true, kFormatAr, kFormatEn},
        {"12.345", true, kFormatAr, kFormatEn},
        {"", true, kRequiredAr, kRequiredEn},           // only a blank amount is missing
        {"   ", true, kRequiredAr, kRequiredEn},
        {"", false, nullptr, nullptr},
        {"2,000.50", true, nullptr, nullptr},
    };
    for (const char* language : {"ar", "en"}) {
        // The language is set before the dialog is built, so whatever the dialog reads at
        // construction is in the language under test.
        CurrentLanguage::set(QString::fromLatin1(language));
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(std::string(language) + " «" + c.typed + (c.required ? "» required" : "» optional"));
            DvFormDialog dialog(QStringLiteral("Amount"));
            auto* field = new AmountField;
            dialog.addField(QStringLiteral("amount"), QStringLiteral("Amount"), field);
            // The lambda holds the field and not its text, so the check reads what is there at the
            // click. The required flag is copied out of the case.
            dialog.setCheck(QStringLiteral("amount"), [field, required = c.required] { return amountFieldError(field->text(), required); });
            bool submitted = false;
            dialog.onSubmit<Unit>([&submitted] {
                submitted = true;
                return QtFuture::makeReadyFuture(Result<Unit>(Unit{}));
            });
            dialog.show();
            field->setText(typed);
            QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
            QLabel* error = dialog.fieldError(QStringLiteral("amount"));
            // Wrapping both sides in QLatin1String compares the letters; a plain == on two char
            // pointers would compare addresses.
            const char* expected = QLatin1String(language) == QLatin1String("ar") ? c.ar : c.en;
            if (!expected) {
                EXPECT_TRUE(submitted);
                continue;
            }
            EXPECT_FALSE(submitted);
            // isVisibleTo() asks whether the label is hidden within the dialog, whatever the state
            // of the dialog's own window.
            EXPECT_TRUE(error->isVisibleTo(&dialog));
            EXPECT_EQ(error->text(), QString::fromUtf8(expected));
        }
    }
    // The language is shared by the whole process and the loop ends on "en", so it is put back for
    // the tests that run after this one.
    CurrentLanguage::set(QStringLiteral("ar"));
}

}  // namespace

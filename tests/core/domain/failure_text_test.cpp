/*
 * Checks the text shown for a failure: a message in the current language, then a code in brackets.
 * A table pairs each failure with its full Arabic and English text, and one loop compares both.
 * The language is shared state set through CurrentLanguage, so it has to be chosen before
 * failureText is called.
 */
#include "core/domain/failure_text.h"

#include "l10n/bi_text.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

// Left-to-right embedding and the mark that closes it: they keep a Latin code in its own reading
// order inside an Arabic sentence.
const QChar kLre(0x202A);
const QChar kPdf(0x202C);

QString coded(const char* message, const char* code) {
    return QString::fromUtf8(message) + QStringLiteral(" (") + kLre + QString::fromLatin1(code) + kPdf + QLatin1Char(')');
}

// Every kind of failure shows its message in the interface language with its code beside it.
TEST(FailureText, EveryKindSaysWhatHappenedWithItsCodeInBothLanguages) {
    // The conflict rows cover three paths: a known key with its detail after a colon, a known key
    // without one, and the key somethingNew, which falls back to a general conflict message. The
    // backup row's own text, line break included, must not reach the user.
    const struct {
        AppFailure failure;
        const char* ar;
        const char* en;
    } cases[] = {
        {ValidationFailure::of(QStringLiteral("amount"), QStringLiteral("mustBePositive")),
         "بعض البيانات المدخلة غير صالحة (\u202ADVR-1001\u202C)", "Some of the entered data is not valid (\u202ADVR-1001\u202C)"},
        {NotFoundFailure{QStringLiteral("payments"), QStringLiteral("p-1")}, "السجل غير موجود، ربما حُذف (\u202ADVR-1002\u202C)",
         "The record was not found; it may have been deleted (\u202ADVR-1002\u202C)"},
        {ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), QStringLiteral("C-2026-0004")},
         // A number closing an Arabic message leaves the bracket on the message's side.
         "الوحدة مرتبطة بعقد ساري: C-2026-0004\u200F (\u202ADVR-1003\u202C)", "Unit already under active contract: C-2026-0004 (\u202ADVR-1003\u202C)"},
        {ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), std::nullopt}, "الوحدة مرتبطة بعقد ساري (\u202ADVR-1003\u202C)",
         "Unit already under active contract (\u202ADVR-1003\u202C)"},
        {ConflictFailure{QStringLiteral("alreadyVoided"), std::nullopt}, "السند ملغى من قبل (\u202ADVR-1003\u202C)",
         "The receipt was already voided (\u202ADVR-1003\u202C)"},
        {ConflictFailure{QStringLiteral("somethingNew"), std::nullopt}, "تعارض التغيير مع البيانات الحالية (\u202ADVR-1003\u202C)",
         "The change conflicts with the data as it is now (\u202ADVR-1003\u202C)"},
        {BackupFailure{QStringLiteral("bad\ntrace")}, "تعذّرت عملية النسخ الاحتياطي (\u202ADVR-2002\u202C)",
         "The backup operation failed (\u202ADVR-2002\u202C)"},
        {UnexpectedFailure{}, "حدث خطأ غير متوقع، وسُجّلت تفاصيله في ملف السجل (\u202ADVR-9001\u202C)",
         "Something went wrong; the details are in the log file (\u202ADVR-9001\u202C)"},
        {DatabaseOpenFailure{DatabaseProblem::DiskFull}, "لا توجد مساحة كافية على القرص (\u202ADVR-9002\u202C)",
         "Not enough free disk space (\u202ADVR-9002\u202C)"},
    };
    for (const auto& c : cases) {
        for (const char* language : {"ar", "en"}) {
            CurrentLanguage::set(QString::fromLatin1(language));
            const bool ar = QLatin1String(language) == QLatin1String("ar");
            EXPECT_EQ(failureText(c.failure), QString::fromUtf8(ar ? c.ar : c.en)) << c.failure.code().toStdString() << " " << language;
        }
    }
    // The loop ends on English, so Arabic has to be chosen again for the next check.
    CurrentLanguage::set(QStringLiteral("ar"));
    // An empty optional reads the same as an UnexpectedFailure.
    EXPECT_EQ(failureText(std::optional<AppFailure>()), coded("حدث خطأ غير متوقع، وسُجّلت تفاصيله في ملف السجل", "DVR-9001"));
    // With no message there are no brackets or marks, only the bare code.
    EXPECT_EQ(withFailureCode({}, QStringLiteral("DVR-9001")), QStringLiteral("DVR-9001"));
}

}  // namespace
}  // namespace dv

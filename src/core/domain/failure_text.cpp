/*
 * Turns a failure into the sentence a user reads and puts its code in brackets beside it. The kind
 * of failure selects the sentence; a conflict is looked up by its message key and may take in a
 * detail, and a failed database opening borrows the title of its problem. The code is added last,
 * with direction marks that keep the brackets in place when Arabic and Latin text meet.
 */
#include "core/domain/failure_text.h"

#include "l10n/bi_text.h"

#include <array>
#include <optional>

namespace dv {
namespace {

struct ConflictText {
    const char* key;
    const char* ar;
    const char* en;  // "%1": where the conflict's detail goes
};

// A row that uses "%1" needs it in both languages, with the text's only colon just before it,
// because conflictMessage cuts at the first colon when there is no detail.
constexpr std::array<ConflictText, 10> kConflicts{{
    {"alreadyVoided", "السند ملغى من قبل", "The receipt was already voided"},
    {"contractNotActive", "العقد غير ساري", "The contract is not active"},
    {"contractNotRenewable", "لا يمكن تجديد هذا العقد", "This contract cannot be renewed"},
    {"orgExists", "بيانات المنشأة محفوظة من قبل", "The office is already set up"},
    {"propertyCodeTaken", "هذا الرمز مستخدم لعقار آخر: %1", "This code is already used by another property: %1"},
    {"propertyHasHistory", "لا يمكن حذف عقار له سجل تعاقدي", "A property with contract history cannot be deleted"},
    {"tenantHasActiveContract", "للمستأجر عقد ساري: %1", "The tenant has an active contract: %1"},
    {"tenantHasHistory", "لا يمكن حذف مستأجر له سجل تعاقدي أو مدفوعات",
     "A tenant with contract or payment history cannot be deleted"},
    {"ticketClosed", "طلب الصيانة مغلق", "The maintenance request is closed"},
    {"unitAlreadyUnderContract", "الوحدة مرتبطة بعقد ساري: %1", "Unit already under active contract: %1"},
}};

QString conflictMessage(const ConflictFailure& f) {
    for (const ConflictText& t : kConflicts) {
        if (f.messageKey != QLatin1String(t.key)) continue;
        const QString text = bi(QString::fromUtf8(t.ar), QString::fromUtf8(t.en));
        if (!text.contains(QLatin1String("%1"))) return text;
        if (f.detail && !f.detail->isEmpty()) return text.arg(*f.detail);
        // Without a detail the text ends before the colon: "The tenant has an active contract: %1"
        // becomes "The tenant has an active contract".
        return text.left(text.indexOf(QLatin1String(":")));
    }
    // A key without a row still gets a readable sentence; neither the key nor the detail is shown.
    return bi(QStringLiteral("تعارض التغيير مع البيانات الحالية"), QStringLiteral("The change conflicts with the data as it is now"));
}

// The direction of the last letter that has one: left to right (a Latin
// letter), right to left (Arabic), or none (digits and signs alone).
std::optional<bool> endsLeftToRight(const QString& text) {
    // Digits and signs are passed over: "Unit 12" is decided by the t and gives true, an Arabic
    // word followed by 12 gives false, and "12/5" gives no value.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar::Direction d = text.at(i).direction();
        if (d == QChar::DirL) return true;
        if (d == QChar::DirR || d == QChar::DirAL) return false;
    }
    return std::nullopt;
}

// Joins the lambdas into one object whose overloads std::visit chooses from. None of them is
// generic, so a new kind of failure needs its own lambda before this compiles.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

QString failureMessage(const AppFailure& failure) {
    return std::visit(
        Overloaded{
            [](const ValidationFailure&) {
                return bi(QStringLiteral("بعض البيانات المدخلة غير صالحة"), QStringLiteral("Some of the entered data is not valid"));
            },
            [](const NotFoundFailure&) {
                return bi(QStringLiteral("السجل غير موجود، ربما حُذف"), QStringLiteral("The record was not found; it may have been deleted"));
            },
            [](const ConflictFailure& f) { return conflictMessage(f); },
            [](const BackupFailure&) {
                return bi(QStringLiteral("تعذّرت عملية النسخ الاحتياطي"), QStringLiteral("The backup operation failed"));
            },
            [](const UnexpectedFailure&) {
                return bi(QStringLiteral("حدث خطأ غير متوقع، وسُجّلت تفاصيله في ملف السجل"),
                          QStringLiteral("Something went wrong; the details are in the log file"));
            },
            [](const DatabaseOpenFailure& f) {
                // Only the title goes into the message; the body with the way out has to be taken
                // from databaseProblemText.
                const DatabaseProblemText t = databaseProblemText(f.problem);
                return bi(t.titleAr, t.titleEn);
            },
        },
        failure.variant());
}

QString withFailureCode(const QString& message, const QString& code) {
    // With no message the code stands alone, without brackets or marks.
    if (message.isEmpty()) return code;
    // An embedding, not an isolate: the label layout drops isolates. A message
    // ending in the other script (a contract number in Arabic) would take the
    // opening bracket into its run: a mark of the interface's direction keeps it out.
    const bool arabic = CurrentLanguage::isArabic();
    // The test holds for a left-to-right ending in Arabic (adds U+200F) and a right-to-left ending
    // in English (adds U+200E). An ending without direction equals neither value, so no mark is
    // added.
    const QString mark = endsLeftToRight(message) == arabic ? QString(QChar(arabic ? 0x200F : 0x200E)) : QString();
    // U+202A opens the left-to-right run around the code and U+202C closes it; they must stay
    // paired, or the run would reach the closing bracket.
    return message + mark + QStringLiteral(" (") + QChar(0x202A) + code + QChar(0x202C) + QLatin1Char(')');
}

QString failureText(const AppFailure& failure) { return withFailureCode(failureMessage(failure), failure.code()); }

}  // namespace dv

namespace dv {

// The argument passed on is a plain AppFailure, which selects the other overload, so this does not
// call itself.
QString failureText(const std::optional<AppFailure>& failure) {
    return failureText(failure ? *failure : AppFailure(UnexpectedFailure{}));
}

}  // namespace dv

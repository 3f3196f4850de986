/*
 * Maps each reason a database file could not be opened to a code, to a verdict on whether the file
 * or the machine is at fault, and to a title and body in Arabic and English. The code table is
 * read in both directions, so a problem passed on as a code can be turned back into its enum
 * value. The bodies are put together from shared closing phrases that tell the user whether
 * anything was changed, so the choice of phrase is part of each case's meaning. A separate notice
 * covers an empty data file that was set aside.
 */
#include "core/domain/database_problem.h"

#include <array>
#include <utility>

namespace dv {
namespace {
// The size must match the number of rows: a longer list does not compile, while a shorter one
// leaves rows with a null code. Give each problem one row, since both lookups stop at the first
// match.
constexpr std::array<std::pair<DatabaseProblem, const char*>, 10> kCodes{{
    {DatabaseProblem::DiskFull, "DVR-9002"},
    {DatabaseProblem::InUse, "DVR-9003"},
    {DatabaseProblem::WrongKeyOrDamaged, "DVR-9004"},
    {DatabaseProblem::Damaged, "DVR-9005"},
    {DatabaseProblem::NewerVersion, "DVR-9006"},
    {DatabaseProblem::UpgradeFailed, "DVR-9007"},
    {DatabaseProblem::DiskError, "DVR-9008"},
    {DatabaseProblem::NoAccess, "DVR-9009"},
    {DatabaseProblem::ReadOnly, "DVR-9010"},
    {DatabaseProblem::OutOfMemory, "DVR-9011"},
}};

// These strings are built at start-up in the order written, so the two kRestoreLatest texts must
// stay above the texts made from them. They carry no closing punctuation, because each use
// continues or ends the sentence itself.
const QString kRestoreLatestAr = QStringLiteral("استعد آخر نسخة احتياطية من البيانات");
const QString kRestoreLatestEn = QStringLiteral("Restore the latest backup of the data");
// Adds the statement that the file was not changed, so it suits only problems found before
// anything is written to it.
const QString kRestoreAr = kRestoreLatestAr + QStringLiteral("، ولم يُغيَّر الملف.");
const QString kRestoreEn = kRestoreLatestEn + QStringLiteral("; the file was left as it was.");
// The machine's problems: the data are as they were, and a start after the fix opens them.
const QString kUnchangedAr = QStringLiteral("، ولم يُغيَّر شيء من البيانات.");
// Starts with a semicolon, as the Arabic one starts with a comma, so the text before it must end
// without a full stop: "start Dalvor again" becomes "start Dalvor again; nothing in the data was
// changed."
const QString kUnchangedEn = QStringLiteral("; nothing in the data was changed.");
}  // namespace

bool isFileProblem(DatabaseProblem problem) {
    // Without a default label, compilers that check enum switches can point out a new problem that
    // has not been sorted into either group.
    switch (problem) {
    case DatabaseProblem::WrongKeyOrDamaged:
    case DatabaseProblem::Damaged:
    case DatabaseProblem::NewerVersion:
    case DatabaseProblem::UpgradeFailed:
        return true;
    // The cause lies outside the file here, so the same file can be opened once the disk, the
    // account or the memory is put right.
    case DatabaseProblem::DiskFull:
    case DatabaseProblem::InUse:
    case DatabaseProblem::DiskError:
    case DatabaseProblem::NoAccess:
    case DatabaseProblem::ReadOnly:
    case DatabaseProblem::OutOfMemory:
        return false;
    }
    // Reached only by a value outside the enumerators, which then counts as the machine's problem.
    return false;
}

QString databaseProblemCode(DatabaseProblem problem) {
    for (const auto& [p, code] : kCodes)
        if (p == problem) return QString::fromLatin1(code);
    // The fallback has no row in kCodes, so it does not convert back: databaseProblemOfCode gives
    // no value for "DVR-9001".
    return QStringLiteral("DVR-9001");
}

// The whole code must match, including case: "DVR-9010" gives ReadOnly, while "dvr-9010" or a code
// with a space around it gives no value.
std::optional<DatabaseProblem> databaseProblemOfCode(const QString& code) {
    for (const auto& [p, c] : kCodes)
        if (code == QLatin1String(c)) return p;
    return std::nullopt;
}

// Each result is filled by position: Arabic title, English title, Arabic body, English body. All
// four are QString, so a swapped pair would still compile and show the wrong language.
DatabaseProblemText databaseProblemText(DatabaseProblem problem) {
    switch (problem) {
    // By the rule of twice the size, a data file of 300 MB needs about 600 MB free.
    case DatabaseProblem::DiskFull:
        return {QStringLiteral("لا توجد مساحة كافية على القرص"), QStringLiteral("Not enough free disk space"),
                QStringLiteral("تعذّر فتح بيانات المنشأة لامتلاء القرص. يحتاج تشفير ملف البيانات إلى مساحة حرة "
                               "تقارب ضعف حجمه. أفرغ بعض المساحة ثم أعد تشغيل دالفور") +
                    kUnchangedAr,
                QStringLiteral("The office's data could not be opened because the disk is full. Encrypting the data "
                               "file needs free space of about twice its size. Free some space and start Dalvor "
                               "again") +
                    kUnchangedEn};
    // Says nothing about the data being unchanged, which could not be promised while another copy
    // is working on the same file.
    case DatabaseProblem::InUse:
        return {QStringLiteral("ملف البيانات مستخدم في نسخة أخرى من دالفور"),
                QStringLiteral("The data file is in use by another Dalvor"),
                QStringLiteral("نسخة أخرى من دالفور تعمل على ملف البيانات نفسه. أغلقها ثم أعد تشغيل دالفور."),
                QStringLiteral("Another copy of Dalvor is working on the same data file. Close it, then start "
                               "Dalvor again.")};
    // Names both causes, because this one problem value stands for a key that does not fit and for
    // an unreadable file.
    case DatabaseProblem::WrongKeyOrDamaged:
        return {QStringLiteral("تعذّر فتح ملف البيانات"), QStringLiteral("The data file could not be opened"),
                QStringLiteral("مفتاح قاعدة البيانات لا يفتح الملف، أو الملف تالف. ") + kRestoreAr,
                QStringLiteral("The database key does not open the file, or the file is damaged. ") + kRestoreEn};
    // Unlike the case above, the key did open the file; the failed check stopped the upgrade,
    // which is why the closing phrase can say the file was left as it was.
    case DatabaseProblem::Damaged:
        return {QStringLiteral("ملف البيانات تالف"), QStringLiteral("The data file is damaged"),
                QStringLiteral("وُجد تلف في ملف البيانات فلم يُحدَّث. ") + kRestoreAr,
                QStringLiteral("The data file is damaged, so it was not upgraded. ") + kRestoreEn};
    // The way out is a newer program, not a backup, so the shared restore phrases are not used and
    // the text says in its own words that the file is unchanged.
    case DatabaseProblem::NewerVersion:
        return {QStringLiteral("ملف البيانات من إصدار أحدث من دالفور"),
                QStringLiteral("The data file comes from a newer Dalvor"),
                QStringLiteral("حدّث دالفور ثم افتحه من جديد، ولم يُغيَّر الملف."),
                QStringLiteral("Update Dalvor and start it again; the file was left as it was.")};
    case DatabaseProblem::UpgradeFailed:
        // Steps before the failing one may have been kept: the file is not said to be unchanged.
        return {QStringLiteral("تعذّر تحديث ملف البيانات"), QStringLiteral("The data file could not be upgraded"),
                QStringLiteral("تعذّر تحويل جداول ملف البيانات إلى ما يحتاجه هذا الإصدار من دالفور، فلم يُفتح. ") +
                    kRestoreLatestAr + QStringLiteral("."),
                QStringLiteral("The data file's tables could not be brought to what this version of Dalvor needs, so it "
                               "was not opened. ") +
                    kRestoreLatestEn + QStringLiteral(".")};
    // The error comes from the device rather than from the file's content, so the advice is to
    // check the drive instead of restoring a backup.
    case DatabaseProblem::DiskError:
        return {QStringLiteral("أبلغ القرص عن خطأ"), QStringLiteral("The disk reported an error"),
                QStringLiteral("أبلغ القرص أو اتصاله عن خطأ أثناء قراءة ملف البيانات أو الكتابة فيه. افحص القرص (أو "
                               "محرّك الشبكة أو الذاكرة الخارجية) ثم أعد تشغيل دالفور") +
                    kUnchangedAr,
                QStringLiteral("The disk or its connection reported an error while the data file was read or written. "
                               "Check the disk (or the network or external drive), then start Dalvor again") +
                    kUnchangedEn};
    // Also covers a folder that cannot be reached, so the text has to name both causes.
    case DatabaseProblem::NoAccess:
        return {QStringLiteral("لا صلاحية لفتح ملف البيانات"), QStringLiteral("No permission to open the data file"),
                QStringLiteral("لا يملك حساب المستخدم صلاحية فتح ملف البيانات أو مجلده، أو المجلد غير متاح. امنح "
                               "الحساب صلاحية القراءة والكتابة على مجلد البيانات ثم أعد تشغيل دالفور") +
                    kUnchangedAr,
                QStringLiteral("Your user account has no permission to open the data file or its folder, or the folder "
                               "cannot be reached. Give the account read and write access to the data folder, then "
                               "start Dalvor again") +
                    kUnchangedEn};
    // Kept apart from NoAccess: here reading works and only writing is refused, so the advice is
    // about write protection.
    case DatabaseProblem::ReadOnly:
        return {QStringLiteral("لا تمكن الكتابة في ملف البيانات"), QStringLiteral("The data file cannot be written"),
                QStringLiteral("ملف البيانات أو القرص الذي يحمله للقراءة فقط (قرص محمي من الكتابة، أو ملف معلَّم "
                               "للقراءة فقط). اجعله قابلًا للكتابة ثم أعد تشغيل دالفور") +
                    kUnchangedAr,
                QStringLiteral("The data file or the disk it is on can only be read (a write-protected disk, or a file "
                               "marked read-only). Make it writable, then start Dalvor again") +
                    kUnchangedEn};
    case DatabaseProblem::OutOfMemory:
        return {QStringLiteral("الذاكرة غير كافية"), QStringLiteral("Not enough memory"),
                QStringLiteral("نفدت ذاكرة الحاسب أثناء فتح البيانات. أغلق البرامج الأخرى ثم أعد تشغيل دالفور") +
                    kUnchangedAr,
                QStringLiteral("The computer ran out of memory while the data were opened. Close other programs, then "
                               "start Dalvor again") +
                    kUnchangedEn};
    }
    // Only a value outside the enumerators gets here; the caller then receives four empty strings.
    return {};
}

DatabaseProblemText emptyDatabaseNotice(const QString& keptAs) {
    // U+2066 and U+2069 isolate the path as left-to-right text, so its separators and Latin names
    // keep their order inside the Arabic sentence.
    const QString path = QChar(0x2066) + keptAs + QChar(0x2069);
    return {QStringLiteral("كان ملف البيانات فارغًا"), QStringLiteral("The data file was empty"),
            QStringLiteral("وُجد ملف البيانات فارغًا (صفر بايت)، فحُفظ باسم %1 وستبدأ التهيئة بملف جديد. "
                           "إن كانت للمنشأة بيانات سابقة فاستعد آخر نسخة احتياطية بدل البدء من جديد.")
                .arg(path),
            QStringLiteral("The data file was found empty (0 bytes). It was kept as %1 and set-up starts with a new "
                           "file. If the office had data, restore the latest backup instead of starting over.")
                .arg(path)};
}

}  // namespace dv

#include "core/domain/database_problem.h"

#include <array>
#include <utility>

namespace dv {
namespace {
constexpr std::array<std::pair<DatabaseProblem, const char*>, 5> kCodes{{
    {DatabaseProblem::DiskFull, "DVR-9002"},
    {DatabaseProblem::InUse, "DVR-9003"},
    {DatabaseProblem::WrongKeyOrDamaged, "DVR-9004"},
    {DatabaseProblem::Damaged, "DVR-9005"},
    {DatabaseProblem::NewerVersion, "DVR-9006"},
}};

const QString kRestoreAr = QStringLiteral("استعد آخر نسخة احتياطية من البيانات، ولم يُغيَّر الملف.");
const QString kRestoreEn = QStringLiteral("Restore the latest backup of the data; the file was left as it was.");
}  // namespace

QString databaseProblemCode(DatabaseProblem problem) {
    for (const auto& [p, code] : kCodes)
        if (p == problem) return QString::fromLatin1(code);
    return QStringLiteral("DVR-9001");
}

std::optional<DatabaseProblem> databaseProblemOfCode(const QString& code) {
    for (const auto& [p, c] : kCodes)
        if (code == QLatin1String(c)) return p;
    return std::nullopt;
}

DatabaseProblemText databaseProblemText(DatabaseProblem problem) {
    switch (problem) {
    case DatabaseProblem::DiskFull:
        return {QStringLiteral("لا توجد مساحة كافية على القرص"), QStringLiteral("Not enough free disk space"),
                QStringLiteral("تعذّر فتح بيانات المنشأة لامتلاء القرص. يحتاج تشفير ملف البيانات إلى مساحة حرة "
                               "تقارب ضعف حجمه. أفرغ بعض المساحة ثم أعد تشغيل دالفور، ولم يُغيَّر شيء من البيانات."),
                QStringLiteral("The office's data could not be opened because the disk is full. Encrypting the data "
                               "file needs free space of about twice its size. Free some space and start Dalvor "
                               "again; nothing in the data was changed.")};
    case DatabaseProblem::InUse:
        return {QStringLiteral("ملف البيانات مستخدم في نسخة أخرى من دالفور"),
                QStringLiteral("The data file is in use by another Dalvor"),
                QStringLiteral("نسخة أخرى من دالفور تعمل على ملف البيانات نفسه. أغلقها ثم أعد تشغيل دالفور."),
                QStringLiteral("Another copy of Dalvor is working on the same data file. Close it, then start "
                               "Dalvor again.")};
    case DatabaseProblem::WrongKeyOrDamaged:
        return {QStringLiteral("تعذّر فتح ملف البيانات"), QStringLiteral("The data file could not be opened"),
                QStringLiteral("مفتاح قاعدة البيانات لا يفتح الملف، أو الملف تالف. ") + kRestoreAr,
                QStringLiteral("The database key does not open the file, or the file is damaged. ") + kRestoreEn};
    case DatabaseProblem::Damaged:
        return {QStringLiteral("ملف البيانات تالف"), QStringLiteral("The data file is damaged"),
                QStringLiteral("وُجد تلف في ملف البيانات فلم يُحدَّث. ") + kRestoreAr,
                QStringLiteral("The data file is damaged, so it was not upgraded. ") + kRestoreEn};
    case DatabaseProblem::NewerVersion:
        return {QStringLiteral("ملف البيانات من إصدار أحدث من دالفور"),
                QStringLiteral("The data file comes from a newer Dalvor"),
                QStringLiteral("حدّث دالفور ثم افتحه من جديد، ولم يُغيَّر الملف."),
                QStringLiteral("Update Dalvor and start it again; the file was left as it was.")};
    }
    return {};
}

DatabaseProblemText emptyDatabaseNotice(const QString& keptAs) {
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

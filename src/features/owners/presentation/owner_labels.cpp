/*
 * Words owner counts and the default label in the interface language, with the separate plural
 * forms that English and Arabic need.
 */
#include "features/owners/presentation/owner_labels.h"

#include "l10n/bi_text.h"

namespace dv {

QString ownersWithOverdue(std::int64_t n) {
    const QString count = QString::number(n);
    if (!CurrentLanguage::isArabic()) {
        if (n == 0) return QStringLiteral("no overdue");
        if (n == 1) return QStringLiteral("1 owner with overdue");
        return count + QStringLiteral(" owners with overdue");
    }
    if (n == 0) return QStringLiteral("لا متأخرات");
    if (n == 1) return QStringLiteral("مالك واحد لديه متأخرات");
    if (n == 2) return QStringLiteral("مالكان لديهما متأخرات");
    // The last two digits choose the form: 103 gives 3 and takes the plural, 111 gives 11 and
    // takes the accusative singular, while 100 and 102 fall through to the last line.
    const std::int64_t tail = n % 100;
    if (tail >= 3 && tail <= 10) return count + QStringLiteral(" مُلّاك لديهم متأخرات");
    if (tail >= 11) return count + QStringLiteral(" مالكًا لديهم متأخرات");
    return count + QStringLiteral(" مالك لديهم متأخرات");
}

QString defaultOwnerLabel() { return bi(QStringLiteral("افتراضي"), QStringLiteral("Default")); }

}  // namespace dv

#include "features/owners/domain/email_rule.h"

#include <QRegularExpression>

namespace dv {

bool isAcceptableEmail(const QString& typed) {
    // Unicode properties make \S refuse every kind of space, not only ASCII ones.
    static const QRegularExpression pattern(QStringLiteral(R"(^\S+@\S+\.\S+$)"), QRegularExpression::UseUnicodePropertiesOption);
    const QString text = typed.trimmed();
    return text.isEmpty() || pattern.match(text).hasMatch();
}

}  // namespace dv

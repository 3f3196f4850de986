#include "core/export/table_cells.h"

#include <QRegularExpression>

namespace dv {

bool isNumberCell(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9,]+(\\.[0-9]+)?$"));
    if (!pattern.match(text).hasMatch()) return false;
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    if (whole.startsWith(QLatin1Char('-'))) whole.remove(0, 1);
    whole.remove(QLatin1Char(','));
    return !whole.isEmpty() && !(whole.size() > 1 && whole.startsWith(QLatin1Char('0')));
}

}  // namespace dv

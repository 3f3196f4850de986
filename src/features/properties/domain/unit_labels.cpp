#include "features/properties/domain/unit_labels.h"

#include <set>

namespace dv {

QStringList propertyNamesOfLabels(const QStringList& unitLabels) {
    std::set<QString> names;
    for (const QString& labels : unitLabels)
        for (const QString& piece : labels.split(QStringLiteral(" + ")))
            if (const QString name = piece.split(QStringLiteral(" — ")).first().trimmed(); !name.isEmpty()) names.insert(name);
    return {names.begin(), names.end()};
}

}  // namespace dv

#include "ui/components/read_apart.h"

#include <QHash>

namespace dv {

bool readApart(const CutTexts& texts, Qt::TextElideMode mode) {
    QHash<QString, QString> textOf;  // by what is shown
    for (int i = 0; i < texts.count; ++i) {
        const QString text = texts.text(i);
        const QString shown = texts.shown(i, mode);
        const auto seen = textOf.constFind(shown);
        if (seen != textOf.constEnd() && *seen != text) return false;
        textOf.insert(shown, text);
    }
    return true;
}

Qt::TextElideMode apartCut(const CutTexts& texts) {
    if (readApart(texts, Qt::ElideRight)) return Qt::ElideRight;
    return readApart(texts, Qt::ElideMiddle) ? Qt::ElideMiddle : Qt::ElideRight;
}

}  // namespace dv

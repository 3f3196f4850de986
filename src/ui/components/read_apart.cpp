#include "ui/components/read_apart.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace dv {
namespace {

// Marks of direction and joining (an Arabic cut keeps a joiner before its "…") draw nothing.
QString bare(QString text) {
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// What a cut text shows of its whole: the letters before its "…" and after it.
struct CutShown {
    QString head;
    QString tail;
    QString text;  // its whole, bare
};

}  // namespace

bool readApart(const CutTexts& texts, Qt::TextElideMode mode) {
    QHash<QString, QString> textOf;  // by what is shown
    std::vector<CutShown> cuts;
    QStringList wholes;
    for (int i = 0; i < texts.count; ++i) {
        const QString text = texts.text(i);
        const QString shown = texts.shown(i, mode);
        const auto seen = textOf.constFind(shown);
        if (seen != textOf.constEnd() && *seen != text) return false;
        textOf.insert(shown, text);
        wholes << bare(text);
        if (const qsizetype dots = shown.indexOf(QChar(0x2026)); shown != text && dots >= 0)
            cuts.push_back({bare(shown.left(dots)), bare(shown.mid(dots + 1)), wholes.back()});
    }
    // A cut text also reads as another whose whole begins and ends as it shows:
    // "عبدالرحمن بن …" says nothing of which father, beside "عبدالرحمن بن م…".
    wholes.sort();
    wholes.removeDuplicates();
    for (const CutShown& cut : cuts)
        for (auto it = std::lower_bound(wholes.cbegin(), wholes.cend(), cut.head); it != wholes.cend() && it->startsWith(cut.head); ++it)
            if (*it != cut.text && it->endsWith(cut.tail) && it->size() >= cut.head.size() + cut.tail.size()) return false;
    return true;
}

Qt::TextElideMode apartCut(const CutTexts& texts) {
    if (readApart(texts, Qt::ElideRight)) return Qt::ElideRight;
    return readApart(texts, Qt::ElideMiddle) ? Qt::ElideMiddle : Qt::ElideRight;
}

}  // namespace dv

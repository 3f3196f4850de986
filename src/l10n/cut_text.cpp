#include "l10n/cut_text.h"

#include <optional>

namespace dv {

namespace {
std::optional<QChar> markOf(QChar c) {
    switch (c.direction()) {
    case QChar::DirL: return QChar(0x200E);
    case QChar::DirR:
    case QChar::DirAL: return QChar(0x200F);
    default: return std::nullopt;
    }
}
}  // namespace

QString ellipsisInItsRun(const QString& shown) {
    const QChar ellipsis(0x2026);
    if (!shown.contains(ellipsis)) return shown;
    QString out;
    out.reserve(shown.size() + 2);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i) != ellipsis) {
            out += shown.at(i);
            continue;
        }
        // A cut after a space would leave a gap before the "…": it follows the last letter kept.
        while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
        // The run before the "…" is the one cut at its end; with none (cut at its
        // start) the run after it, and the mark goes before the "…".
        std::optional<QChar> mark;
        for (qsizetype b = i - 1; b >= 0 && !mark; --b) mark = markOf(shown.at(b));
        if (mark) {
            out += ellipsis;
            out += *mark;
            continue;
        }
        for (qsizetype a = i + 1; a < shown.size() && !mark; ++a) mark = markOf(shown.at(a));
        if (mark) out += *mark;
        out += ellipsis;
    }
    return out;
}

}  // namespace dv

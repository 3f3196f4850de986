/*
 * Turns a list of journal changes into one JSON object by appending text piece by piece, with keys
 * and text values going through the same escaping.
 */
#include "core/db/journal_changes.h"

namespace dv {

QString jsonString(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    // Walks UTF-16 units, so both halves of a surrogate pair pass through unchanged.
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString JournalValue::toJson() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return QString::number(*i);
    if (const auto* s = std::get_if<QString>(&v_)) return jsonString(*s);
    // Only the empty state is left here, which a default-constructed value also holds.
    return QStringLiteral("null");
}

QString toCompactJson(const JournalChanges& changes) {
    QString out = QStringLiteral("{");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Repeated keys are all written, not merged; an empty list gives {}.
        if (i) out += QLatin1Char(',');
        out += jsonString(changes[i].first) + QLatin1Char(':') + changes[i].second.toJson();
    }
    return out + QLatin1Char('}');
}

}  // namespace dv

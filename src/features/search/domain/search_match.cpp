#include "features/search/domain/search_match.h"

#include "core/formatting/phone_number.h"
#include "core/formatting/search_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace dv {

namespace {

QString prefixPhrase(QString piece) {
    piece.remove(QLatin1Char('"'));
    return QLatin1Char('"') + piece + QStringLiteral("\"*");
}

}  // namespace

std::optional<QString> searchMatchText(const QString& query) {
    // The engine stops reading a phrase at a NUL and then refuses the query: it separates words here.
    const QString trimmed = QString(query).replace(QChar(0), QLatin1Char(' ')).trimmed();
    if (trimmed.size() < 2) return std::nullopt;
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    QStringList phrases;
    for (const QString& piece : normalizeForSearch(trimmed).split(kSpace, Qt::SkipEmptyParts)) {
        // A piece of quotes only would be an empty phrase, which the engine refuses.
        if (QString(piece).remove(QLatin1Char('"')).isEmpty()) continue;
        phrases << prefixPhrase(piece);
    }
    if (phrases.isEmpty()) return std::nullopt;
    QString match = phrases.join(QLatin1Char(' '));
    if (looksNumeric(trimmed)) match += QStringLiteral(" OR ") + prefixPhrase(phoneDigits(trimmed));
    return match;
}

}  // namespace dv

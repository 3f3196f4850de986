/*
 * Keeps the recent hits as one JSON array in the preferences store. Each record() reads the whole
 * list through load(), changes it in memory and writes it back whole, so a stored value load()
 * rejects is replaced by a list of just the new hit.
 */
#include "features/search/application/search_recents.h"

#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace dv {

std::vector<SearchHit> SearchRecents::load() const {
    const QVariant stored = store_.value(QLatin1String(kKey));
    if (!stored.isValid()) return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    std::vector<SearchHit> hits;
    for (const QJsonValue& item : doc.array()) {
        // One bad entry discards the whole list, including the entries already read.
        if (!item.isObject()) return {};
        const QJsonObject o = item.toObject();
        // The one optional value: missing or null is accepted and becomes an empty string, while a
        // number, for instance, is rejected.
        const QJsonValue s = o.value(QLatin1String("s"));
        if (!o.value(QLatin1String("t")).isString() || !o.value(QLatin1String("i")).isString() ||
            !o.value(QLatin1String("n")).isString() || !(s.isString() || s.isNull() || s.isUndefined()))
            return {};
        hits.push_back({o.value(QLatin1String("t")).toString(), o.value(QLatin1String("i")).toString(),
                        o.value(QLatin1String("n")).toString(), s.toString()});
    }
    return hits;
}

void SearchRecents::record(const SearchHit& hit) {
    std::vector<SearchHit> hits = load();
    // The same t and i mean the same record; its old entry goes first, so it moves to the front
    // with the new n and s.
    std::erase_if(hits, [&](const SearchHit& h) { return h.t == hit.t && h.i == hit.i; });
    hits.insert(hits.begin(), hit);
    // Cut after the insert: a ninth record drops the oldest, while one already among eight goes 8,
    // 7, 8 and drops none.
    if (hits.size() > std::size_t(kMax)) hits.resize(kMax);
    OrderedJson list = OrderedJson::array();
    for (const SearchHit& h : hits)
        list.push(OrderedJson::object().add(QStringLiteral("t"), h.t).add(QStringLiteral("i"), h.i)
                      .add(QStringLiteral("n"), h.n).add(QStringLiteral("s"), h.s));
    store_.setValue(QLatin1String(kKey), QString::fromUtf8(list.toCompactJson()));
}

}  // namespace dv

/*
 * Translates the four placements to and from the JSON text of a setting. Decoding lays the members
 * it finds over the defaults; encoding writes all four, so a name that was absent counts as stored
 * once the layout has been saved.
 */
#include "features/settings_branding/domain/doc_layout.h"

#include "core/json/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <stdexcept>

namespace dv {
namespace {

// A missing or non-object member gives nullopt and costs only that item: with "logo":5 the logo
// keeps its default and the stamp is still read.
std::optional<DocPlacement> member(const QJsonObject& top, const char* key) {
    const QJsonValue v = top.value(QLatin1String(key));
    if (!v.isObject()) return std::nullopt;
    return DocPlacement::fromJson(v.toObject());  // throws on a value that is not a number
}

OrderedJson placementJson(const DocPlacement& p) {
    return OrderedJson::object({{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}, {QStringLiteral("w"), p.w}});
}

}  // namespace

DocLayout decodeLayout(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    const QJsonObject top = doc.object();
    try {
        DocLayout layout;
        if (auto p = member(top, "logo")) layout.logo = *p;
        // Kept optional, unlike the others, so that absence is not lost by filling in the default.
        layout.storedName = member(top, "name");
        if (auto p = member(top, "signature")) layout.signature = *p;
        if (auto p = member(top, "stamp")) layout.stamp = *p;
        return layout;
    } catch (const std::invalid_argument&) {
        return {};  // one faulty member discards the whole layout
    }
}

QString encodeLayout(const DocPlacement& logo, const DocPlacement& name, const DocPlacement& signature,
                     const DocPlacement& stamp) {
    // QJsonObject would sort the keys; OrderedJson keeps them as listed here.
    return QString::fromUtf8(OrderedJson::object({{QStringLiteral("logo"), placementJson(logo)},
                                                  {QStringLiteral("name"), placementJson(name)},
                                                  {QStringLiteral("signature"), placementJson(signature)},
                                                  {QStringLiteral("stamp"), placementJson(stamp)}})
                                 .toCompactJson());
}

}  // namespace dv

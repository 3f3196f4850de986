/*
 * Writes a recipient as JSON text and reads it back; the key names must agree in both functions,
 * and changing them would make rows already stored read as empty.
 */
#include "features/comms/domain/recipient_snapshot.h"

#include "core/json/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dv {

QString RecipientSnapshot::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.add(QStringLiteral("name"), name);
    // Tests presence, not content: an empty phone is written too and comes back set but empty.
    if (phoneE164) json.add(QStringLiteral("phone_e164"), *phoneE164);
    return QString::fromUtf8(json.toCompactJson());
}

RecipientSnapshot RecipientSnapshot::fromJson(const QString& json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    RecipientSnapshot r;
    r.name = o.value(QLatin1String("name")).toString();
    const QJsonValue phone = o.value(QLatin1String("phone_e164"));
    if (phone.isString()) r.phoneE164 = phone.toString();
    return r;
}

}  // namespace dv

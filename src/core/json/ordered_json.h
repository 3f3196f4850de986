#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace dv {

// A JSON value whose object members keep the order they were added in, for
// files whose layout is fixed (QJsonObject sorts its keys and writes 0.0 as 0).
class OrderedJson {
public:
    using Members = std::vector<std::pair<QString, OrderedJson>>;
    using Items = std::vector<OrderedJson>;

    OrderedJson() = default;  // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool b) : v_(b) {}
    OrderedJson(int i) : v_(std::int64_t{i}) {}
    OrderedJson(std::int64_t i) : v_(i) {}
    OrderedJson(double d) : v_(d) {}
    OrderedJson(const QString& s) : v_(s) {}
    OrderedJson(const char* s) : v_(QString::fromUtf8(s)) {}

    static OrderedJson object(Members members = {});
    static OrderedJson array(Items items = {});

    // Appends a member of an object (a key given twice is written twice).
    OrderedJson& add(const QString& key, OrderedJson value);
    // Appends an item of an array.
    OrderedJson& push(OrderedJson value);

    // Compact text, members in written order, no spaces; text as raw UTF-8 with
    // only quotes, backslashes and control characters escaped. Doubles follow
    // numberText; NaN and the infinities, which JSON lacks, are written as null.
    QByteArray toCompactJson() const;

private:
    void write(QByteArray& out) const;
    std::variant<std::monostate, bool, std::int64_t, double, QString, std::shared_ptr<Members>, std::shared_ptr<Items>> v_;
};

// A JSON string literal in UTF-8, quotes included.
QByteArray jsonStringUtf8(const QString& s);

}  // namespace dv

#pragma once

#include <QString>
#include <QUrlQuery>

namespace dv {

// What one location text shows: onboarding, a section's first page, a detail
// page of a section, or nothing known.
struct RouteMatch {
    enum class Kind { Onboarding, Section, Detail, NotFound };

    Kind kind = Kind::NotFound;
    QString location;     // the full text, query included
    QString path;         // the matched location: the path without its query
    QUrlQuery query;
    int branch = -1;      // section index for Section and Detail
    QString id;           // Detail: the record's id
    int initialTab = 0;   // Detail and the messages page: the first tab shown
    QString pageKey;      // Section: a different key builds the page afresh

    // The query value, or an empty optional when absent.
    std::optional<QString> param(const QString& name) const;
};

// Matches a location text against the route tree. Values compare exactly.
RouteMatch matchLocation(const QString& location);

}  // namespace dv

/*
 * Turns a location text into a RouteMatch by splitting off the query, then trying onboarding, a
 * section's exact path and a section's path plus one id, in that order. The first fit returns; a
 * text that fits none keeps the kind NotFound and branch -1. The query is parsed before any of
 * these steps because tabs and page keys are read from it through param().
 */
#include "features/seam/route_match.h"

#include "features/seam/sections.h"

#include <QHash>

namespace dv {
namespace {

// "tab" values of each section's detail page and the tab they open.
int detailTab(Section s, const std::optional<QString>& tab) {
    static const QHash<QString, int> properties{{"units", 1}, {"contracts", 2}, {"documents", 5}};
    static const QHash<QString, int> tenants{{"documents", 3}};
    static const QHash<QString, int> contracts{{"installments", 1}, {"payments", 2}, {"documents", 3}};
    static const QHash<QString, int> maintenance{{"timeline", 1}, {"documents", 2}};
    // An absent tab, like an unknown value, opens the first tab, 0.
    if (!tab) return 0;
    switch (s) {
    case Section::Properties: return properties.value(*tab, 0);
    case Section::Tenants: return tenants.value(*tab, 0);
    case Section::Contracts: return contracts.value(*tab, 0);
    case Section::Maintenance: return maintenance.value(*tab, 0);
    default: return 0;
    }
}

bool hasDetail(Section s) {
    return s == Section::Properties || s == Section::Tenants || s == Section::Owners || s == Section::Contracts ||
           s == Section::Maintenance;
}

void fillSectionPage(RouteMatch& m, Section s) {
    switch (s) {
    case Section::Properties: {
        const auto view = m.param(QStringLiteral("view"));
        // Only "view" counts here, so other query values leave the key alone: "?view=x" gives
        // "view=x", "?view=" gives "view=" and no view gives an empty key.
        m.pageKey = view ? QStringLiteral("view=") + *view : QString();  // absent differs from empty
        break;
    }
    case Section::Payments:
    // The whole query is the key, so a change in any of its values builds the page afresh.
    case Section::Expenses: m.pageKey = m.query.toString(QUrl::FullyEncoded); break;
    case Section::Messages: {
        m.pageKey = m.query.toString(QUrl::FullyEncoded);
        const auto tab = m.param(QStringLiteral("tab"));
        // An absent tab equals neither text and so gives 0.
        m.initialTab = tab == QStringLiteral("history") ? 1 : tab == QStringLiteral("templates") ? 2 : 0;
        break;
    }
    default: break;
    }
}

}  // namespace

std::optional<QString> RouteMatch::param(const QString& name) const {
    // Asked first because queryItemValue returns an empty string both for a missing name and for
    // an empty value.
    if (!query.hasQueryItem(name)) return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

RouteMatch matchLocation(const QString& location) {
    RouteMatch m;
    m.location = location;
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    m.path = q < 0 ? location : location.left(q);
    m.query = QUrlQuery(q < 0 ? QString() : location.mid(q + 1));

    if (m.path == QLatin1String("/onboarding")) {
        m.kind = RouteMatch::Kind::Onboarding;
        return m;
    }
    if (auto index = sectionIndexOfPath(m.path)) {
        m.kind = RouteMatch::Kind::Section;
        m.branch = *index;
        fillSectionPage(m, sectionInfo(*index).section);
        return m;
    }
    const qsizetype slash = m.path.lastIndexOf(QLatin1Char('/'));
    // A slash at 0 has no section before it, so "/x" stays NotFound.
    if (slash > 0) {
        const auto parent = sectionIndexOfPath(m.path.left(slash));
        const QString id = m.path.mid(slash + 1);
        // "/tenants/" fails on the empty id, "/tenants/a/b" because "/tenants/a" is no section's
        // path, and "/reports/a" because Reports has no detail page.
        if (parent && !id.isEmpty() && hasDetail(sectionInfo(*parent).section)) {
            m.kind = RouteMatch::Kind::Detail;
            m.branch = *parent;
            // Decoded only after the split, so an encoded slash stays within the id:
            // "/tenants/a%2Fb" gives "a/b".
            m.id = QUrl::fromPercentEncoding(id.toUtf8());
            if (sectionInfo(*parent).section != Section::Owners)
                m.initialTab = detailTab(sectionInfo(*parent).section, m.param(QStringLiteral("tab")));
            return m;
        }
    }
    return m;
}

}  // namespace dv

/*
 * Picks the factory registered for a matched route and runs it with the route and the services;
 * where none is registered, a titled "Coming soon" page stands in. Lookup is by branch, which
 * equals the Section value the setters use as key.
 */
#include "features/seam/section_pages.h"

#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_page.h"

namespace dv {
namespace {

QWidget* placeholder(const QString& title, DvIcon icon) {
    return new DvPage(title, new DvEmptyState(icon, bi(QStringLiteral("قيد الإعداد"), QStringLiteral("Coming soon")),
                                              bi(QStringLiteral("ستتوفر هذه الصفحة قريبًا."),
                                                 QStringLiteral("This page will be available soon."))));
}

}  // namespace

QWidget* SectionPages::build(const RouteMatch& m, FeatureServices& services) const {
    // Holds references only, so it must not outlive this call.
    const PageContext ctx{m, services};
    if (m.kind == RouteMatch::Kind::Onboarding) {
        if (onboarding_) return onboarding_(ctx);
        return placeholder(bi(QStringLiteral("الإعداد"), QStringLiteral("Setup")), DvIcon::Settings);
    }
    // The two tables don't stand in for each other: a detail route without a detail page gets the
    // placeholder, not its section's page.
    const auto& table = m.kind == RouteMatch::Kind::Detail ? detail_ : section_;
    if (auto it = table.constFind(m.branch); it != table.constEnd()) return (*it)(ctx);
    const QString title = m.kind == RouteMatch::Kind::Detail ? sectionLabel(m.branch) + QStringLiteral(" · ") + m.id
                                                             : sectionLabel(m.branch);
    return placeholder(title, sectionInfo(m.branch).icon);
}

}  // namespace dv

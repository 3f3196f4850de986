#pragma once

#include "app/router/route_match.h"
#include "app/router/sections.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace dv {

class AppScope;

struct PageContext {
    const RouteMatch& match;  // id, initialTab, query values, pageKey
    AppScope& scope;
};
using PageFactory = std::function<QWidget*(const PageContext&)>;

// Which widget each route builds. A section without a registered page shows
// its title over an empty state until its screens exist.
class SectionPages {
public:
    void setSectionPage(Section s, PageFactory f) { section_.insert(int(s), std::move(f)); }
    void setDetailPage(Section s, PageFactory f) { detail_.insert(int(s), std::move(f)); }
    void setOnboardingPage(PageFactory f) { onboarding_ = std::move(f); }

    QWidget* build(const RouteMatch& match, AppScope& scope) const;

private:
    QHash<int, PageFactory> section_;
    QHash<int, PageFactory> detail_;
    PageFactory onboarding_;
};

// The application's screens, one line each (section_pages_registry.cpp).
void registerPages(SectionPages& pages);

}  // namespace dv

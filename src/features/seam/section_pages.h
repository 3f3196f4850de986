#pragma once

#include "features/seam/feature_services.h"
#include "features/seam/route_match.h"
#include "features/seam/sections.h"
#include "features/seam/settings_cards.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace dv {

// What a page is built from: its route and the services of the run. The route
// lives while the factory runs (a screen copies what it keeps); the services
// live for the run.
struct PageContext {
    const RouteMatch& match;     // id, initialTab, query values, pageKey
    FeatureServices& services;
};
using PageFactory = std::function<QWidget*(const PageContext&)>;

// Which widget each route builds. A section without a registered page shows
// its title over an empty state until its screens exist.
class SectionPages {
public:
    void setSectionPage(Section s, PageFactory f) { section_.insert(int(s), std::move(f)); }
    void setDetailPage(Section s, PageFactory f) { detail_.insert(int(s), std::move(f)); }
    void setOnboardingPage(PageFactory f) { onboarding_ = std::move(f); }

    QWidget* build(const RouteMatch& match, FeatureServices& services) const;

    // The cards each settings tab shows; features add theirs when they register.
    SettingsCards& settingsCards() { return settingsCards_; }

private:
    SettingsCards settingsCards_;
    QHash<int, PageFactory> section_;
    QHash<int, PageFactory> detail_;
    PageFactory onboarding_;
};

// What a feature's register function fills: its pages (one line each) and
// the services it offers other features.
struct FeatureRegistration {
    SectionPages& pages;
    ServiceRegistry& services;
};

}  // namespace dv

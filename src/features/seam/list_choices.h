#pragma once

#include "features/seam/route_match.h"
#include "features/seam/service_registry.h"

#include <QString>

#include <memory>
#include <optional>

namespace dv {

// A list page's choices (filters, search, sort, view) held for the run, a
// service of the registry: the page built again at a change of language finds
// its controller as the last page of its location left it. A page built for
// another location of its section (another page key: a link to the map, to a
// receipt) finds the controller back at its defaults and `startsAnew()`, then
// applies that location's own choices.
template <typename Controller>
class ListChoices {
public:
    Controller& forPage(const RouteMatch& match) {
        startsAnew_ = servedKey_ != match.pageKey;
        if (servedKey_ && startsAnew_) controller_.reset();
        servedKey_ = match.pageKey;
        return controller_;
    }
    // Whether the last page asked for starts from the defaults.
    bool startsAnew() const { return startsAnew_; }

private:
    Controller controller_;
    std::optional<QString> servedKey_;
    bool startsAnew_ = true;
};

// In a feature's register function: provideListChoices<TenantsListController>(r.services).
template <typename Controller>
void provideListChoices(ServiceRegistry& services) {
    services.provide<ListChoices<Controller>>([](FeatureServices&) { return std::make_unique<ListChoices<Controller>>(); });
}

}  // namespace dv

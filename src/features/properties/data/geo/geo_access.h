#pragma once

namespace dv {

class GeoRepository;

// The run's one city and district list, as the registry hands it to screens
// (the application scope owns it; a test provides its own).
struct GeoAccess {
    GeoRepository& geo;
};

}  // namespace dv

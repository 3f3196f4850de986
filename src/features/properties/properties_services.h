#pragma once

namespace dv {

class ServiceRegistry;

// Gives the registry PropertiesRepository and PropertiesProviders unless a
// feature already provides them: other sections' pickers (units, properties)
// read them whether or not the properties section joined first.
void providePropertiesServices(ServiceRegistry& registry);

}  // namespace dv

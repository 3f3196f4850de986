#pragma once

#include "features/seam/section_pages.h"

#include <functional>

namespace dv {

class AttachmentsRepository;
class FeatureServices;

// The organisation repository for the other features; the settings screens join here.
void registerSettingsBrandingFeature(const FeatureRegistration& r);

// Serves the run's DocBrandState and, over it, DocumentBranding for the payment
// documents. Called by whoever owns the run's attachment repository.
void provideDocBranding(ServiceRegistry& services, std::function<AttachmentsRepository&(FeatureServices&)> attachments);

}  // namespace dv

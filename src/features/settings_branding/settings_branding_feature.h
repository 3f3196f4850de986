#pragma once

#include "features/seam/section_pages.h"

#include <functional>
#include <vector>

class QWidget;

namespace dv {

class AttachmentsRepository;
class FeatureServices;
class FilePicker;

// The organisation repository for the other features; the settings screens join here.
void registerSettingsBrandingFeature(const FeatureRegistration& r);

// Serves the run's DocBrandState and, over it, DocumentBranding for the payment
// documents. Called by whoever owns the run's attachment repository.
void provideDocBranding(ServiceRegistry& services, std::function<AttachmentsRepository&(FeatureServices&)> attachments);

// The Organization tab's brand cards, in order: BrandingCard, then DocBrandCard.
// Needs provideDocBranding; the settings screen places them in its tab.
std::vector<QWidget*> makeOrganizationBrandCards(FeatureServices& services, FilePicker& picker);

}  // namespace dv

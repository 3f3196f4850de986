#include "features/settings_branding/settings_branding_feature.h"

#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/branding_card.h"
#include "features/settings_branding/presentation/doc_brand_card.h"

namespace dv {
namespace {

// DocumentBranding answered by the run's brand state, which the registry owns.
class StateDocumentBranding final : public DocumentBranding {
public:
    explicit StateDocumentBranding(const DocBrandState& state) : state_(state) {}
    DocBrand brand() const override { return state_.brand(); }
    DocExportOptions exportDefaults() const override { return state_.exportDefaults(); }

private:
    const DocBrandState& state_;
};

}  // namespace

void registerSettingsBrandingFeature(const FeatureRegistration& r) {
    r.services.provide<OrganizationRepository>(
        [](FeatureServices& s) { return std::make_unique<OrganizationRepository>(s.database()); });
}

void provideDocBranding(ServiceRegistry& services, std::function<AttachmentsRepository&(FeatureServices&)> attachments) {
    services.provide<DocBrandState>([attachments](FeatureServices& s) {
        return std::make_unique<DocBrandState>(s.database(), s.get<OrganizationRepository>(), attachments(s));
    });
    services.provide<DocumentBranding>(
        [](FeatureServices& s) { return std::make_unique<StateDocumentBranding>(s.get<DocBrandState>()); });
}

std::vector<QWidget*> makeOrganizationBrandCards(FeatureServices& s, FilePicker& picker) {
    return {new BrandingCard(s.get<OrganizationRepository>()),
            new DocBrandCard(s.get<DocBrandState>(), picker, s.folders(), s.clock(), s.opener())};
}

}  // namespace dv

/*
 * Connects the settings feature to the rest of the program by registering factories for its
 * services, its section page and the cards of its tabs. The factories fetch what they need from
 * the FeatureServices they are given, so SettingsHost has to be available when a card is built,
 * not when the feature is registered. The document branding is provided by a separate call,
 * because it needs an attachment repository that the caller supplies. The two organisation brand
 * cards are built on request and build on that branding.
 */
#include "features/settings_branding/settings_branding_feature.h"

#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/branding_card.h"
#include "features/settings_branding/presentation/doc_brand_card.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/application/integrity_service.h"
#include "features/seam/search_index_rebuilder.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/about_card.h"
#include "features/settings_branding/presentation/app_lock_card.h"
#include "features/settings_branding/presentation/audit_card.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/personalization_card.h"
#include "features/settings_branding/presentation/settings_host.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "features/settings_branding/presentation/system_card.h"

namespace dv {
namespace {

// DocumentBranding answered by the run's brand state, which the registry owns.
class StateDocumentBranding final : public DocumentBranding {
public:
    explicit StateDocumentBranding(DocBrandState& state) : state_(state) {}
    QFuture<void> loaded() override { return state_.loaded(); }
    DocBrand brand() const override { return state_.brand(); }
    DocExportOptions exportDefaults() const override { return state_.exportDefaults(); }

private:
    // Not owned: the state has to live as long as this adapter, which keeps no copy and passes
    // each call on, so a changed brand shows at the next call.
    DocBrandState& state_;
};

}  // namespace

void registerSettingsBrandingFeature(const FeatureRegistration& r) {
    r.services.provide<OrganizationRepository>(
        [](FeatureServices& s) { return std::make_unique<OrganizationRepository>(s.database()); });

    // The page factory keeps this pointer, so the card registry must outlive it. The screen reads
    // the registry whenever a tab is chosen, so cards that other features add after this call
    // appear as well.
    SettingsCards* cards = &r.pages.settingsCards();
    r.pages.setSectionPage(Section::Settings,
                           [cards](const PageContext& c) { return new SettingsScreen(*cards, c.services); });

    cards->add(SettingsTab::General, 10,
               [](FeatureServices& s) { return new PersonalizationCard(s.get<SettingsHost>().prefs); });
    cards->add(SettingsTab::General, 20, [](FeatureServices& s) {
        return new SystemCard(s.get<SettingsHost>(), s.get<OrganizationRepository>());
    });
    // Each lookup runs when the card is built, which happens again on every choice of the tab, so
    // the restore hooks and the picker are the host's current ones.
    cards->add(SettingsTab::DataSecurity, 10, [](FeatureServices& s) {
        return new BackupCard(s.get<SettingsHost>().backups, s.get<OrganizationRepository>(), s.clock(), s.opener(),
                              s.get<SettingsHost>().restore, s.get<SettingsHost>().archivePicker);
    });
    cards->add(SettingsTab::DataSecurity, 20, [](FeatureServices& s) {
        // Stays empty when the run has no search index, and the card is then built without a
        // rebuild step. The has() check comes first so that get() is not asked for a service
        // nobody provided.
        IntegrityService::Rebuild rebuild;
        if (s.registry().has<SearchIndexRebuilder>()) {
            auto* search = &s.get<SearchIndexRebuilder>();
            // Captures the service by pointer, so the rebuilder must live as long as the card can
            // start a rebuild.
            rebuild = [search] { return search->rebuildAll(); };
        }
        return new HealthCard(s.get<SettingsHost>().integrity, std::move(rebuild));
    });
    cards->add(SettingsTab::DataSecurity, 30,
               [](FeatureServices& s) { return new AppLockCard(s.secureStore(), s.get<SettingsHost>().lock); });
    cards->add(SettingsTab::DataSecurity, 40, [](FeatureServices& s) { return new AuditCard(s.database()); });
    cards->add(SettingsTab::About, 10, [](FeatureServices& s) { return new AboutCard(s.get<SettingsHost>()); });
}

// The attachments function is copied into the factory and called only when a DocBrandState is
// made, so whatever it captures must still be alive then. Making one also needs the
// OrganizationRepository from registerSettingsBrandingFeature().
void provideDocBranding(ServiceRegistry& services, std::function<AttachmentsRepository&(FeatureServices&)> attachments) {
    services.provide<DocBrandState>([attachments](FeatureServices& s) {
        return std::make_unique<DocBrandState>(s.database(), s.get<OrganizationRepository>(), attachments(s));
    });
    // Built over the registry's DocBrandState, the service DocBrandCard also receives, so the
    // documents and the card work from the same state.
    services.provide<DocumentBranding>(
        [](FeatureServices& s) { return std::make_unique<StateDocumentBranding>(s.get<DocBrandState>()); });
}

// The cards are made without a parent, so the caller must place them in a layout or delete them.
// The second keeps working with the picker passed in here, which therefore has to outlive this
// call.
std::vector<QWidget*> makeOrganizationBrandCards(FeatureServices& s, FilePicker& picker) {
    return {new BrandingCard(s.get<OrganizationRepository>()),
            new DocBrandCard(s.get<DocBrandState>(), picker, s.folders(), s.clock(), s.opener(), s.snackBars())};
}

}  // namespace dv

/*
 * Plugs messaging into the application by registering factories for its services, the page of the
 * Messages section and a card on the Communication settings tab. Screens elsewhere ask for the
 * MessageComposer interface and get an adapter that forwards to the dialog function.
 */
#include "features/comms/comms_feature.h"

#include "features/seam/settings_cards.h"

#include "features/comms/application/comms_services.h"
#include "features/comms/data/url_launcher.h"
#include "features/comms/presentation/comms_rules_card.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "features/seam/feature_services.h"

namespace dv {
namespace {

// Keeps only a reference to the registry it was made from, which must therefore outlive it.
class DialogMessageComposer final : public MessageComposer {
public:
    explicit DialogMessageComposer(FeatureServices& s) : services_(s) {}
    QFuture<void> showSendMessageDialog(QWidget* over, const SendMessageRequest& request) override {
        // The dv:: is needed: inside the class the plain name finds this two-argument member,
        // which hides the free function.
        return dv::showSendMessageDialog(services_, over, request);
    }

private:
    FeatureServices& services_;
};

}  // namespace

void registerCommsFeature(const FeatureRegistration& r) {
    r.services.provide<CommsServices>(
        [](FeatureServices& s) { return std::make_unique<CommsServices>(s.database(), s.clock()); });
    r.services.provide<UrlLauncher>([](FeatureServices&) { return std::make_unique<DesktopUrlLauncher>(); });
    r.services.provide<MessageComposer>([](FeatureServices& s) { return std::make_unique<DialogMessageComposer>(s); });
    r.pages.setSectionPage(Section::Messages, [](const PageContext& c) { return new MessagesScreen(c); });
    r.pages.settingsCards().add(SettingsTab::Communication, 10, makeCommsRulesCard);
}

QWidget* makeCommsRulesCard(FeatureServices& services) {
    // Shares the repository held by CommsServices.
    return new CommsRulesCard(services.get<CommsServices>().repository);
}

}  // namespace dv

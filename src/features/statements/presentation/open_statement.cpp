#include "features/statements/presentation/open_statement.h"

#include "features/payments/data/document_branding.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/export_options_dialog.h"

namespace dv {

StatementDialog* openStatementDialog(FeatureServices& services, StatementConfig config, QWidget* parent) {
    if (services.registry().has<DocumentBranding>()) {
        const DocumentBranding* branding = &services.get<DocumentBranding>();
        config.brand = [branding] { return branding->brand(); };
    }
    if (services.registry().has<DocBrandState>()) {
        DocBrandState* state = &services.get<DocBrandState>();
        config.askOptions = [state](QWidget* view, StatementConfig::OptionsAnswer done) {
            askDocExportOptions(view, *state, std::move(done));
        };
    }
    auto* dialog = new StatementDialog(std::move(config),
                                       {services.folders(), services.clock(), services.snackBars(), services.opener()}, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace dv

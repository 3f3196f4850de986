/*
 * Collects the branding callbacks for a statement from the services the run has registered. Each
 * service is tested separately, so one may be present without the other, and a missing one leaves
 * the struct's default in place.
 */
#include "features/statements/presentation/statement_branding.h"

#include "features/payments/data/document_branding.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/export_options_dialog.h"

namespace dv {

StatementBranding statementBrandingOf(FeatureServices& services) {
    StatementBranding b;
    if (services.registry().has<DocumentBranding>()) {
        const DocumentBranding* branding = &services.get<DocumentBranding>();
        // Asks at each call, so a brand changed later is used; the service must outlive the
        // callback.
        b.brand = [branding] { return branding->brand(); };
    }
    if (services.registry().has<DocBrandState>()) {
        DocBrandState* state = &services.get<DocBrandState>();
        b.askOptions = [state](QWidget* view, StatementBranding::OptionsAnswer done) {
            askDocExportOptions(view, *state, std::move(done));
        };
    }
    return b;
}

}  // namespace dv

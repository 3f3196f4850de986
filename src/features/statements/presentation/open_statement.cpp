/*
 * Completes a statement's configuration with the run's branding and opens its dialog without
 * blocking. Brand and options question in the given config are replaced, even when the run serves
 * neither.
 */
#include "features/statements/presentation/open_statement.h"

#include "features/seam/feature_services.h"
#include "features/statements/presentation/statement_branding.h"

namespace dv {

StatementDialog* openStatementDialog(FeatureServices& services, StatementConfig config, QWidget* parent) {
    StatementBranding branding = statementBrandingOf(services);
    config.brand = std::move(branding.brand);
    config.askOptions = std::move(branding.askOptions);
    auto* dialog = new StatementDialog(std::move(config),
                                       {services.folders(), services.clock(), services.opener()}, parent);
    // The returned pointer is valid only until the dialog closes and is deleted.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace dv

#pragma once

#include "features/statements/presentation/statement_dialog.h"

namespace dv {

class FeatureServices;

// Opens a statement as a window-modal dialog, deleted on close, with the
// office's letterhead and the PDF's signature and stamp question when the run
// provides them (tests may not).
StatementDialog* openStatementDialog(FeatureServices& services, StatementConfig config, QWidget* parent);

}  // namespace dv

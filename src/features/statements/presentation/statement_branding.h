#pragma once

#include "core/domain/result.h"
#include "core/pdf/doc_brand.h"

#include <functional>
#include <optional>

class QWidget;

namespace dv {

class FeatureServices;

// What a statement's PDF takes from the office: its letterhead and, before
// drawing, the signature and stamp question. A run that serves neither (a
// test, a tool) gets the plain brand and the default options.
struct StatementBranding {
    using OptionsAnswer = std::function<void(Result<std::optional<DocExportOptions>>)>;
    std::function<DocBrand()> brand = [] { return DocBrand{}; };
    // Unset: the default options, without asking.
    std::function<void(QWidget* view, OptionsAnswer done)> askOptions;
};

StatementBranding statementBrandingOf(FeatureServices& services);

}  // namespace dv

#pragma once

#include "core/pdf/doc_brand.h"

#include <QFuture>

namespace dv {

// Where the payment documents get the office's branding and the stored
// signature/stamp choice. The settings feature serves the real one; until then,
// and in tests and tools, FixedDocumentBranding stands in. The real one loads
// from the database: a producer awaits loaded() before it reads brand() or
// exportDefaults(), else the first document of a run would carry the default
// brand.
class DocumentBranding {
public:
    virtual ~DocumentBranding() = default;
    // Finishes once both values are loaded (at once when they are); each call
    // gets a future of its own.
    virtual QFuture<void> loaded() = 0;
    virtual DocBrand brand() const = 0;
    // The stored export options, used where a receipt is written without asking.
    virtual DocExportOptions exportDefaults() const = 0;
};

class FixedDocumentBranding final : public DocumentBranding {
public:
    explicit FixedDocumentBranding(DocBrand brand = {}, DocExportOptions options = {})
        : brand_(std::move(brand)), options_(options) {}
    QFuture<void> loaded() override { return QtFuture::makeReadyFuture(); }
    DocBrand brand() const override { return brand_; }
    DocExportOptions exportDefaults() const override { return options_; }

private:
    DocBrand brand_;
    DocExportOptions options_;
};

}  // namespace dv

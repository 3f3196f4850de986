#pragma once

#include "core/pdf/doc_brand.h"
#include "ui/form/dv_form_dialog.h"

#include <QCheckBox>

#include <functional>
#include <optional>

namespace dv {

class DocBrandRepository;
class DocBrandState;

// "Document options": a switch for each image the brand has, starting from the
// stored defaults; Open saves the choice (both switches) as the new defaults.
// Cancel, Escape or a tap outside it writes nothing.
class ExportOptionsDialog final : public DvFormDialog {
    Q_OBJECT
public:
    ExportOptionsDialog(const DocBrand& brand, DocExportOptions stored, DocBrandRepository& repository,
                        QWidget* parent = nullptr);

    DocExportOptions choice() const { return choice_; }
    QCheckBox* signatureSwitch() const { return signature_; }
    QCheckBox* stampSwitch() const { return stamp_; }

private:
    DocExportOptions choice_;
    QCheckBox* signature_ = nullptr;
    QCheckBox* stamp_ = nullptr;
};

// What a PDF producer calls before drawing: the choice, or none when the user
// cancelled. Without a signature or stamp image (or once `view` is gone or
// hidden) the stored defaults come back at once, with no dialog and no write.
// A brand or defaults that cannot be built reach `done` as the failure.
void askDocExportOptions(QWidget* view, DocBrandState& state,
                         std::function<void(Result<std::optional<DocExportOptions>>)> done);

}  // namespace dv

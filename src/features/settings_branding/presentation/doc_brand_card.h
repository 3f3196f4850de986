#pragma once

#include "core/pdf/doc_brand.h"

#include <QFrame>

#include <array>

class QPushButton;

namespace dv {

class AppFolders;
class BrandImageRow;
class BrandSwatch;
class Clock;
class DocBrandState;
class DocPreview;
class DocTemplateDesigner;
class FilePicker;
class HeaderStyleChoice;
class SnackBars;
class SystemOpener;

// "Document identity": letterhead style, document colour and the three images,
// a live receipt preview, the template designer and a sample PDF. Takes no
// space until the brand is built; keeps the previous one while it is rebuilt.
class DocBrandCard final : public QFrame {
    Q_OBJECT
public:
    static const std::array<QString, 6> kSwatches;

    DocBrandCard(DocBrandState& state, FilePicker& picker, const AppFolders& folders, const Clock& clock,
                 SystemOpener& opener, SnackBars& snackBars, QWidget* parent = nullptr);

    HeaderStyleChoice* styles() const { return styles_; }
    BrandSwatch* swatch(int i) const { return swatches_[size_t(i)]; }
    BrandImageRow* imageRow(int i) const { return rows_[size_t(i)]; }  // logo, signature, stamp
    DocPreview* preview() const { return preview_; }
    QPushButton* designButton() const { return design_; }
    QPushButton* sampleButton() const { return sample_; }
    DocTemplateDesigner* openDesigner();

signals:
    // The sample PDF was written at `path` (and is then handed to the opener,
    // and a bar says where it is).
    void sampleWritten(const QString& path);

private:
    void showBrand(const DocBrand& brand);
    void openSample();

    DocBrandState& state_;
    FilePicker& picker_;
    const AppFolders& folders_;
    const Clock& clock_;
    SystemOpener& opener_;
    SnackBars& snackBars_;
    HeaderStyleChoice* styles_;
    std::array<BrandSwatch*, 6> swatches_{};
    std::array<BrandImageRow*, 3> rows_{};
    DocPreview* preview_;
    QPushButton* design_;
    QPushButton* sample_;
};

}  // namespace dv

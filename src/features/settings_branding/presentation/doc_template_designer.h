#pragma once

#include "features/settings_branding/presentation/doc_template_canvas.h"

#include <QDialog>

class QAbstractButton;
class QPushButton;
class QToolButton;

namespace dv {

class BrandImageRow;
class DocBrandState;
class FilePicker;
class HeaderStyleChoice;

// "Document template designer": places the logo, name, signature and stamp on
// a mock receipt. The header style and the images are written at once; the
// placements only on Save.
class DocTemplateDesigner final : public QDialog {
    Q_OBJECT
public:
    DocTemplateDesigner(DocBrandState& state, FilePicker& picker, QWidget* parent = nullptr);

    DocTemplateCanvas* canvas() const { return canvas_; }
    QAbstractButton* styleButton(const QString& style) const;
    QToolButton* uploadButton(DesignerItem item) const;
    QToolButton* deleteButton(DesignerItem item) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QToolButton* closeButton() const { return close_; }
    bool isSaving() const { return saving_; }

private:
    void showBrand(const DocBrand& brand);
    void pick(DesignerItem item, const QString& category);
    void saveLayout();

    DocBrandState& state_;
    FilePicker& picker_;
    QWidget* content_ = nullptr;
    DocTemplateCanvas* canvas_ = nullptr;
    HeaderStyleChoice* styles_ = nullptr;
    std::array<BrandImageRow*, 4> images_{};  // by DesignerItem; none for the name
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QToolButton* close_ = nullptr;
    bool saving_ = false;
};

}  // namespace dv

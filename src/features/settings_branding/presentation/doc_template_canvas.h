#pragma once

#include "core/pdf/doc_brand.h"
#include "features/settings_branding/domain/designer_geometry.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace dv {

enum class DesignerItem { Logo = 0, Name = 1, Signature = 2, Stamp = 3 };

// The designer's mock receipt page: draws the brand's items in their zones and
// moves and resizes them under the pointer. Placements change here only; the
// designer saves them. Images are decoded and measured off the UI thread.
class DocTemplateCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit DocTemplateCanvas(QWidget* parent = nullptr);

    // A rebuilt brand keeps the working placements, the selection and the
    // proportions of images whose bytes did not change.
    void setBrand(const DocBrand& brand);
    const DocBrand& brand() const { return brand_; }

    DocPlacement effective(DesignerItem item) const;
    bool shown(DesignerItem item) const;
    // The item's box in canvas coordinates.
    QRectF box(DesignerItem item) const;
    std::optional<DesignerItem> selected() const { return selected_; }
    // Forgets an image's proportion so that the next one is measured.
    void dropAspect(DesignerItem item);
    // Height over width; 0.4 while an image is unmeasured.
    double aspect(DesignerItem item) const;
    bool imagesMeasured() const;
    // The display name: the organisation's name for the interface language, else "—".
    QString displayName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Measured {
        QByteArray bytes;   // what was measured, to know a changed image
        QImage image;       // null when it cannot be decoded
        double aspect = designer::kUnknownAspect;
        bool pending = false;
    };
    const std::optional<QByteArray>& bytesOf(DesignerItem item) const;
    void measureImages();
    double nameAspect() const;
    QRectF handleRect() const;
    void paintItem(QPainter& p, DesignerItem item) const;

    DocBrand brand_;
    std::array<std::optional<DocPlacement>, 4> working_{};
    std::array<Measured, 4> measured_{};  // Name unused
    std::optional<DesignerItem> selected_;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPointF last_;
};

}  // namespace dv

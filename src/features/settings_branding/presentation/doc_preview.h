#pragma once

#include "core/pdf/doc_brand.h"

#include <QImage>
#include <QWidget>

#include <array>

namespace dv {

// A receipt head drawn from one brand: letterhead, accent rule, mock rows and
// the recipient line with the signature and the stamp. Placements and export
// defaults play no part. Images are decoded off the UI thread.
class DocPreview final : public QWidget {
    Q_OBJECT
public:
    explicit DocPreview(QWidget* parent = nullptr);
    void setBrand(const DocBrand& brand);

    bool logoShown() const;
    bool nameShown() const;
    qreal namePointSize() const { return logoShown() ? 12 : 14; }
    QString displayName() const;
    QString recipientText() const;
    QSize sizeHint() const override { return {300, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocBrand brand_;
    std::array<QByteArray, 3> decodedFrom_;  // logo, signature, stamp
    std::array<QImage, 3> images_;
};

}  // namespace dv

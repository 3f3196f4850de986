#pragma once

#include "core/pdf/pdf_context.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

namespace dv {

// The branded band at the top of every page: organisation name and/or logo placed by
// the brand, the title and subtitle against the end edge, then the accent bar and rule.
class HeaderBand {
public:
    static constexpr double kBandHeight = 52;
    static constexpr double kHeight = 64.7;  // band, gap, accent bar, gap, rule

    // namePlacement absent means the built-in default, which moves beside a shown logo.
    HeaderBand(const PdfContext& ctx, const QString& headerStyle, const std::optional<QByteArray>& logo,
               const DocPlacement& logoPlacement, const std::optional<DocPlacement>& namePlacement,
               const std::optional<QString>& orgName, double width, const QString& title,
               const QString& subtitle);

    bool showsLogo() const { return showsLogo_; }
    bool showsName() const { return showsName_; }
    DocPlacement effectiveNamePlacement() const { return namePlacement_; }
    QRectF logoRect() const { return logoRect_; }  // in band coordinates

    double height() const { return kHeight; }
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    PdfContext ctx_;
    double width_;
    bool showsLogo_ = false;
    bool showsName_ = false;
    QImage logo_;
    QRectF logoRect_;
    DocPlacement namePlacement_;
    QString name_;
    QString title_;
    QString subtitle_;
};

HeaderBand docHeader(const PdfContext& ctx, const QString& headerStyle, const std::optional<QByteArray>& logo,
                     const DocPlacement& logoPlacement, const std::optional<DocPlacement>& namePlacement,
                     const std::optional<QString>& orgName, double width, const QString& title,
                     const QString& subtitle);

HeaderBand brandHeader(const PdfContext& ctx, const DocBrand& brand, const QString& title,
                       const QString& subtitle, double width);

}  // namespace dv

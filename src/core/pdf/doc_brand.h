#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace dv {

// Where a box of known size sits inside an area: x and y are the fractions of the
// free width (from the start edge) and free height (from the top) before the box,
// w is the box width as a fraction of the area width. Never clamped here.
struct DocPlacement {
    double x = 0;
    double y = 0;
    double w = 0.18;

    QJsonObject toJson() const;
    // Throws std::invalid_argument when a value is present but not a number.
    static DocPlacement fromJson(const QJsonObject& json);
    DocPlacement copyWith(std::optional<double> x, std::optional<double> y = std::nullopt,
                          std::optional<double> w = std::nullopt) const;
};

// The per-export choice of whether the signature and the stamp appear.
struct DocExportOptions {
    bool includeSignature = true;
    bool includeStamp = true;
};

// The seven colours every document is drawn with.
struct PdfPalette {
    QColor ink, muted, faint, rule, zebra, accent, accentTint;
};

// The palette for an accent text ("#223049", "223049", "#abc", "#22304980"); absent or
// empty means the default accent. Throws std::invalid_argument on digits that are not
// hexadecimal or a digit count other than 3, 6 or 8: nothing is drawn with a guessed colour.
PdfPalette paletteFor(const std::optional<QString>& accentHex);

// The office's identity on its documents. An absent namePlacement stands for the
// built-in default, which the header moves beside a default logo; a stored placement
// with the same numbers is used as stored.
struct DocBrand {
    std::optional<QString> nameAr;
    std::optional<QString> nameEn;
    std::optional<QString> accentHex;
    QString headerStyle = QStringLiteral("name");  // "name", "logo" or "logo_name"
    std::optional<QByteArray> logo;
    std::optional<QByteArray> signature;
    std::optional<QByteArray> stamp;
    DocPlacement logoPlacement = defaultLogoPlacement();
    std::optional<DocPlacement> storedNamePlacement;
    DocPlacement signaturePlacement = defaultSignaturePlacement();
    DocPlacement stampPlacement = defaultStampPlacement();

    static DocPlacement defaultLogoPlacement() { return {0, 0.5, 0.16}; }
    static DocPlacement defaultNamePlacement() { return {0, 0.5, 0.22}; }
    static DocPlacement defaultSignaturePlacement() { return {0, 0.4, 0.2}; }
    static DocPlacement defaultStampPlacement() { return {0.8, 0.2, 0.13}; }

    DocPlacement namePlacement() const { return storedNamePlacement.value_or(defaultNamePlacement()); }
    bool namePlacementIsDefault() const { return !storedNamePlacement.has_value(); }

    PdfPalette palette() const { return paletteFor(accentHex); }
    // The English name for a left-to-right document when it is not blank, else the Arabic one.
    std::optional<QString> orgNameFor(bool rightToLeft) const;
};

}  // namespace dv

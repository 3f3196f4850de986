/*
 * Lays out a property's facts as a wrapping grid of label and value pairs, followed by a map
 * preview when a location is known. The constructor builds everything from its arguments and keeps
 * a copy of the property for the later commands. Without coordinates the location item offers a
 * button instead of a value; with them, the preview and its two buttons appear. The preview, the
 * set button and the change button all lead to the same pick and save step.
 */
#include "features/properties/presentation/property_overview_card.h"

#include "core/os/system_opener.h"
#include "features/properties/presentation/location_picker/pick_and_save_location.h"
#include "features/properties/presentation/property_map_seam.h"
#include "features/seam/feature_services.h"
#include "features/tenants/presentation/tenant_labels.h"
#include "l10n/bi_text.h"
#include "l10n/left_to_right.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/snack_bars.h"
#include "ui/components/system_open.h"
#include "ui/icons/dv_icons.h"
#include "ui/map/dv_map.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/tokens/app_tokens.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace dv {

namespace {

// One width for all items, so that the wrapped rows of the flow layout line up as columns.
constexpr int kItemWidth = 250;

// A map preview that reports a press anywhere on it.
class PreviewTap final : public QObject {
public:
    // The watched widget becomes the filter's parent, so the filter is deleted with it and needs
    // no other owner.
    PreviewTap(QWidget* on, std::function<void()> tap) : QObject(on), tap_(std::move(tap)) { on->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Acts on the release of the left button; other buttons and the press itself go by
        // unnoticed.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) tap_();
        // Returning false lets the widget handle the event as well; true would swallow it.
        return false;
    }

private:
    std::function<void()> tap_;
};

QPushButton* smallTextButton(DvIcon icon, const QString& text) {
    auto* b = new QPushButton(dvIcon(icon, &AppColorTokens::primary, 16), text);
    b->setProperty("dvButton", QStringLiteral("text"));
    return b;
}

}  // namespace

QString coordinatesText(double lat, double lng) {
    return QString::number(lat, 'f', 5) + QStringLiteral(", ") + QString::number(lng, 'f', 5);
}

PropertyOverviewCard::PropertyOverviewCard(FeatureServices& services, const Property& property, const Owner& owner,
                                           const QString& typeLabel, QWidget* parent)
    : QFrame(parent), services_(services), property_(property) {
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(startLabel(bi(QStringLiteral("نظرة عامة"), QStringLiteral("Overview")), DvTextStyle::TitleMedium));

    QString ownerText = owner.name;
    // The embedding keeps a phone number's digits and plus sign in left to right order inside an
    // Arabic line.
    if (owner.phone && !owner.phone->isEmpty()) ownerText += QStringLiteral(" · ") + leftToRightEmbedded(*owner.phone);
    // Both halves are needed. The test is for presence, not value, so a coordinate of 0 still
    // counts as located.
    const bool located = property.gpsLat && property.gpsLng;
    // The order is a contract: value(int) counts from it and the loop below treats index 5 as the
    // location. Inserting an item before the location means changing that index too.
    const std::pair<QString, std::optional<QString>> items[] = {
        {bi(QStringLiteral("النوع"), QStringLiteral("Type")), typeLabel},
        {bi(QStringLiteral("المالك"), QStringLiteral("Owner")), ownerText},
        {bi(QStringLiteral("المدينة"), QStringLiteral("City")), property.city},
        {bi(QStringLiteral("الحي"), QStringLiteral("District")), property.district},
        {bi(QStringLiteral("وصف العنوان"), QStringLiteral("Address note")), property.addressNote},
        {bi(QStringLiteral("الموقع الجغرافي"), QStringLiteral("GPS location")),
         located ? std::optional<QString>(coordinatesText(*property.gpsLat, *property.gpsLng)) : std::nullopt},
        {bi(QStringLiteral("ملاحظات"), QStringLiteral("Notes")), property.notes},
    };
    auto* grid = new QWidget;
    auto* flow = new DvFlowLayout(16, grid);
    for (int i = 0; i < int(std::size(items)); ++i) {
        auto* item = new QWidget;
        item->setFixedWidth(kItemWidth);
        auto* box = new QVBoxLayout(item);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        box->addWidget(startLabel(items[i].first, DvTextStyle::BodySmall, QStringLiteral("muted")));
        // A missing text and an empty one look the same: a subtle dash.
        const bool blank = !items[i].second || items[i].second->isEmpty();
        QLabel* value = startLabel(blank ? QStringLiteral("—") : *items[i].second, DvTextStyle::BodyMedium,
                                   blank ? QStringLiteral("subtle") : QString());
        value->setWordWrap(true);
        // Appended for each item, even when the label is hidden below, so that positions in
        // values_ match the item order.
        values_ << value;
        if (i == 5 && located) {
            value->setLayoutDirection(Qt::LeftToRight);  // "lat, lng" reads left to right in both languages
            // The label itself now runs left to right, so its own leading edge would be the left
            // one. Resolving the alignment with the card's direction puts the numbers on the right
            // in Arabic, in line with the other values.
            value->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading));
        }
        if (i == 5 && !located) {
            // The dash is replaced by a button, but the hidden label stays in the layout and in
            // values_.
            value->hide();
            setLocation_ = new QPushButton(dvIcon(DvIcon::Location, &AppColorTokens::primary, 16),
                                           bi(QStringLiteral("حدد الموقع"), QStringLiteral("Set location")));
            box->addWidget(setLocation_, 0, Qt::AlignLeading);
            connect(setLocation_, &QPushButton::clicked, this, &PropertyOverviewCard::setLocation);
        }
        box->addWidget(value);
        flow->addWidget(item);
    }
    column->addWidget(grid);

    if (located) {
        DvMapInputs in;
        in.center = GeoPoint{*property.gpsLat, *property.gpsLng};
        in.zoom = 15;
        in.pin = in.center;
        in.interactive = false;
        const MapPreviewServices preview = mapPreviewServices(services_);
        in.tileConfig = preview.tiles;
        preview_ = new DvMap(std::move(in), preview.map);
        preview_->setObjectName(QStringLiteral("locationPreview"));
        preview_->setFixedHeight(160);
        preview_->setCursor(Qt::PointingHandCursor);
        // Kept by the preview as its child, so no member holds it.
        new PreviewTap(preview_, [this] { setLocation(); });
        column->addWidget(preview_);
        openInMaps_ = smallTextButton(DvIcon::Map, bi(QStringLiteral("فتح في الخرائط"), QStringLiteral("Open in Maps")));
        changeLocation_ = smallTextButton(DvIcon::Location, bi(QStringLiteral("تغيير الموقع"), QStringLiteral("Change location")));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(openInMaps_);
        buttons->addWidget(changeLocation_);
        buttons->addStretch();
        column->addLayout(buttons);
        connect(openInMaps_, &QPushButton::clicked, this, &PropertyOverviewCard::openInMaps);
        connect(changeLocation_, &QPushButton::clicked, this, &PropertyOverviewCard::setLocation);
    }
}

// QList::value returns a null pointer for an index out of range instead of asserting.
QLabel* PropertyOverviewCard::value(int item) const { return values_.value(item); }

void PropertyOverviewCard::openInMaps() {
    // Callers can reach this without the button, which exists only for a located property, so the
    // coordinates are tested again.
    if (!property_.gpsLat || !property_.gpsLng) return;
    openOrShowWhere(services_.snackBars(), services_.opener(), mapsPlaceUrl(services_, GeoPoint{*property_.gpsLat, *property_.gpsLng}));
}

void PropertyOverviewCard::setLocation() {
    // Works from the copy taken at construction. Nothing in this class redraws the card
    // afterwards, so a new location shows once a new card is built.
    pickAndSaveLocation(window(), services_, property_);
}

}  // namespace dv

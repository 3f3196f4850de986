/*
 * Shows properties as coloured dots on a small map, fed by a live query. The constructor builds
 * the header and chips and subscribes; showSummary() then refreshes the chips, markers and map
 * inputs from the current value whenever it changes. The map widget is created with the first
 * summary and afterwards only receives new inputs. The camera is fitted in two ways: the first
 * summary passes its points as an initial fit, and a later change in the set of pin ids queues
 * refit(), which goes through the controller the card owns.
 */
#include "features/dashboard/presentation/dashboard_map_card.h"

#include "features/properties/presentation/map/property_map_access.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "l10n/bi_text.h"
#include "ui/icons/dv_icons.h"
#include "ui/map/dv_map.h"
#include "ui/map/dv_map_controller.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace dv {
namespace {

// The centre used when a summary holds no pins.
const GeoPoint kRiyadh{24.7136, 46.6753};

// A 26-px dot in the pin's colour with a white border and a soft shadow.
class PinDot final : public QWidget {
public:
    PinDot(QColor colour, const QString& name) : colour_(std::move(colour)) {
        setFixedSize(26, 26);
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(QRectF(2, 3, 22, 22));
        p.setBrush(colour_);
        p.setPen(QPen(Qt::white, 2));
        // The 2-px pen reaches one pixel beyond the 22-px circle, so the dot spans 1 to 25 across
        // and 0 to 24 down, inside the 26-px widget. The shadow lies two pixels lower and shows
        // beneath it.
        p.drawEllipse(QRectF(2, 1, 22, 22));
    }

private:
    QColor colour_;
};

QLabel* chipLabel() {
    auto* chip = new QLabel;
    setTextStyle(chip, DvTextStyle::BodySmall);
    chip->setContentsMargins(10, 3, 10, 3);
    return chip;
}

// The background is the base colour at a tenth of its strength. It has to be written as HexArgb,
// since the plain name() drops the alpha and would give a solid chip.
void tint(QLabel* chip, const QColor& text, const QColor& base) {
    QColor back = base;
    back.setAlphaF(0.10);
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;").arg(text.name(), back.name(QColor::HexArgb)));
}

}  // namespace

// The order of the tests matters: a property without units also has none occupied and must be
// caught first. So 0 of 0 is subtle, 0 of 4 warning, 3 of 4 primary and 4 of 4 success.
QColor pinColour(const MapPin& pin) {
    const AppColorTokens& t = DvTheme::tokens();
    if (pin.unitsTotal == 0) return t.textSubtle;
    if (pin.occupied == 0) return t.warning;
    return pin.occupied < pin.unitsTotal ? t.primary : t.success;
}

DashboardMapCard::DashboardMapCard(FeatureServices& services, std::unique_ptr<DvMapController> controller, QWidget* parent)
    : QFrame(parent),
      services_(services),
      summary_(DashboardRepository(services.database(), services.clock()).watchMap()),
      controller_(controller ? std::move(controller) : std::make_unique<DvMapController>()),
      onMap_(chipLabel()),
      missing_(chipLabel()) {
    setProperty("dvCard", true);
    setMinimumHeight(300);
    auto* title = new QLabel(bi(QStringLiteral("العقارات"), QStringLiteral("Properties")));
    setTextStyle(title, DvTextStyle::TitleMedium);
    auto* full = new QPushButton(dvIcon(DvIcon::Properties, &AppColorTokens::primary, 16),
                                 bi(QStringLiteral("الخريطة الكاملة"), QStringLiteral("Full map")));
    full->setProperty("dvButton", QStringLiteral("text"));
    connect(full, &QPushButton::clicked, this, [this] { services_.navigator().go(QStringLiteral("/properties?view=map")); });
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(full);
    auto* chips = new QHBoxLayout;
    chips->addWidget(onMap_);
    chips->addWidget(missing_);
    chips->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->addLayout(header);
    column->addLayout(chips);
    // Until the first summary the card holds its place, empty, so the page does not jump when it comes.
    onMap_->hide();
    missing_->hide();
    connect(summary_.get(), &LiveQueryBase::changed, this, &DashboardMapCard::showSummary);
    // Covers a value that is already there; without one the call returns at once and the signal
    // brings the first summary.
    showSummary();
}

DashboardMapCard::~DashboardMapCard() = default;

void DashboardMapCard::showSummary() {
    if (!summary_->value()) return;
    const DashboardMapSummary& s = *summary_->value();
    // With neither pins nor missing locations the whole card goes; a later summary that has some
    // brings it back.
    setVisible(!s.pins.empty() || s.missingLocationCount > 0);
    onMap_->show();
    const AppColorTokens& t = DvTheme::tokens();
    onMap_->setText(QString::number(s.pins.size()) + QStringLiteral(" · ") + bi(QStringLiteral("على الخريطة"), QStringLiteral("On the map")));
    tint(onMap_, t.textMuted, t.textSubtle);
    missing_->setVisible(s.missingLocationCount > 0);
    missing_->setText(QString::number(s.missingLocationCount) + QStringLiteral(" · ") +
                      bi(QStringLiteral("بدون موقع محدد"), QStringLiteral("Missing location")));
    tint(missing_, t.warning, t.warning);

    QSet<QString> ids;
    QList<GeoPoint> points;
    DvMapInputs inputs;
    for (const MapPin& pin : s.pins) {
        ids.insert(pin.id);
        points << GeoPoint{pin.lat, pin.lng};
        inputs.markers.push_back({GeoPoint{pin.lat, pin.lng}, 26.0, new PinDot(pinColour(pin), pin.name),
                                  [this, id = pin.id] { services_.navigator().go(QStringLiteral("/properties/") + id); }});
    }
    inputs.center = s.pins.empty() ? kRiyadh : points.front();
    inputs.zoom = 10;
    inputs.controller = controller_.get();
    // The first summary counts as fitted even without pins. When pins come later their ids differ
    // from the empty set, so they still get a refit.
    const bool first = !fitted_;
    if (first) {
        fitted_ = true;
        pinIds_ = ids;
        inputs.initialFit = points;
    } else if (ids != pinIds_) {
        pinIds_ = ids;
        QTimer::singleShot(0, this, &DashboardMapCard::refit);  // after the frame
    }
    // Without a registered PropertyMapAccess the map is built with default services and the tile
    // configuration is left at its default.
    const DvMapServices* access = services_.registry().has<PropertyMapAccess>() ? &services_.get<PropertyMapAccess>().map : nullptr;
    if (access && services_.registry().has<PropertyMapAccess>()) inputs.tileConfig = services_.get<PropertyMapAccess>().tiles;
    // The services are given only at construction; later summaries go through setInputs(), which
    // keeps the same widget in the layout.
    if (!map_) {
        map_ = new DvMap(std::move(inputs), access ? *access : DvMapServices{});
        static_cast<QVBoxLayout*>(layout())->addWidget(map_, 1);
    } else {
        map_->setInputs(std::move(inputs));
    }
}

void DashboardMapCard::refit() {
    // Runs from a queued timer, so it reads the summary afresh instead of using points from when
    // it was queued. With no pins there is nothing to fit and the camera stays.
    if (!summary_->value() || summary_->value()->pins.empty()) return;
    QList<GeoPoint> points;
    for (const MapPin& pin : summary_->value()->pins) points << GeoPoint{pin.lat, pin.lng};
    controller_->fitPoints(points, 13.0);
}

}  // namespace dv

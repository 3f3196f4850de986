/*
 * Builds the side column of the map: it sums the rows and their extras into one set of figures,
 * then lays out a statistics card, a card of the rows without coordinates when there are some, and
 * the legend. Nothing is updated in place: new data clears the column and builds it again from the
 * arguments. Each value label carries its key as object name, which is how a figure is read back
 * later. Clicks leave through the host's callbacks, and the panel itself navigates nowhere.
 */
#include "features/properties/presentation/map/property_map_panel.h"

#include "core/formatting/money_text.h"
#include "features/properties/presentation/map/map_legend.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_divider.h"
#include "ui/components/dv_icon_view.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {

QString dash() { return QStringLiteral("—"); }

// A property's name that opens its page when clicked.
class NameLink final : public QLabel {
public:
    // The label shows the name cut at 150 pixels, measured with the font it has at construction,
    // and keeps the full name in the tooltip.
    NameLink(const QString& name, std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setText(fontMetrics().elidedText(name, Qt::ElideRight, 150));
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setProperty("dvTone", QStringLiteral("primary"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// The key becomes the object name that PropertyMapPanel::figure() searches for, so renaming a key
// breaks that look-up. A null tone leaves dvTone unset.
QLabel* valueLabel(const QString& key, const QString& text, const char* tone, QWidget* parent) {
    auto* value = new QLabel(text, parent);
    value->setObjectName(key);
    setTextStyle(value, DvTextStyle::LabelLarge);
    if (tone) value->setProperty("dvTone", QString::fromLatin1(tone));
    return value;
}

// The caption takes the value's parent, so both labels belong to the same card. Its stretch of 1
// against 0 pushes the value to the trailing edge.
void addLine(QVBoxLayout* column, const QString& label, QLabel* value) {
    auto* line = new QHBoxLayout;
    auto* name = new QLabel(label, value->parentWidget());
    setTextStyle(name, DvTextStyle::BodyMedium);
    name->setProperty("dvTone", QStringLiteral("muted"));
    line->addWidget(name, 1);
    line->addWidget(value, 0, Qt::AlignTrailing);
    column->addLayout(line);
}

// Returns the frame and, through `column`, the layout to fill. The frame owns that layout, so
// deleting the frame in setData() takes the whole card with it.
QFrame* card(QWidget* parent, QVBoxLayout*& column) {
    auto* frame = new QFrame(parent);
    frame->setProperty("dvCard", true);
    column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    return frame;
}

}  // namespace

// Both coordinates must be set; a row with only one counts as missing. Presence is tested, not the
// value, so a latitude of 0 is still a location.
bool isLocated(const Property& property) { return property.gpsLat.has_value() && property.gpsLng.has_value(); }

MapPanelFigures mapPanelFigures(const std::vector<PropertyListRow>& rows, const PropertyMapExtrasById& extras) {
    MapPanelFigures f;
    for (const PropertyListRow& row : rows) {
        (isLocated(row.property) ? f.located : f.missing) += 1;
        f.occupied += row.occupied;
        f.units += row.unitsTotal;
        // value() gives a default entry for an id that is not in the hash, so a row without extras
        // still counts toward the units and the location figures.
        const PropertyMapExtras e = extras.value(row.property.id);
        f.overdueMinor += e.overdueMinor;
        f.openTickets += e.openTickets;
    }
    return f;
}

QString occupancyRateText(std::int64_t occupied, std::int64_t units) {
    // Also keeps the division below from dividing by zero.
    if (units == 0) return dash();
    // Adding half the divisor before the integer division rounds halves up: 1 of 8 is 12.5 percent
    // and gives (200 + 8) / 16 = 13, while 1 of 3 gives (200 + 3) / 6 = 33.
    return QString::number((occupied * 200 + units) / (2 * units)) + QLatin1Char('%');
}

PropertyMapPanel::PropertyMapPanel(Actions actions, QWidget* parent)
    : QScrollArea(parent), actions_(std::move(actions)), body_(new QWidget) {
    setFixedWidth(kWidth);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The layout is installed before setWidget(), as QScrollArea requires; added afterwards, the
    // body would not be visible.
    setWidget(body_);
    // Shows zero figures and the legend until the host hands over its rows.
    setData({}, {});
}

void PropertyMapPanel::setData(const std::vector<PropertyListRow>& rows, const PropertyMapExtrasById& extras) {
    // Takes items from the top until takeAt() returns null. Item and widget are deleted separately
    // because a layout item does not own its widget; the closing stretch has none, hence the
    // check.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (item->widget()) delete item->widget();
        delete item;
    }
    const MapPanelFigures f = mapPanelFigures(rows, extras);

    QVBoxLayout* stats = nullptr;
    QFrame* statsCard = card(body_, stats);
    auto* title = new QLabel(bi(QStringLiteral("إحصاءات ظاهرة"), QStringLiteral("Visible stats")), statsCard);
    setTextStyle(title, DvTextStyle::TitleMedium);
    stats->addWidget(title);
    addLine(stats, bi(QStringLiteral("على الخريطة"), QStringLiteral("On the map")),
            valueLabel(QStringLiteral("onMap"), QString::number(f.located), nullptr, statsCard));
    addLine(stats, bi(QStringLiteral("بدون موقع محدد"), QStringLiteral("Missing location")),
            valueLabel(QStringLiteral("missing"), QString::number(f.missing), f.missing > 0 ? "warning" : "subtle", statsCard));
    stats->addWidget(dvDivider(statsCard));
    addLine(stats, bi(QStringLiteral("وحدات مؤجَّرة"), QStringLiteral("Occupied units")),
            valueLabel(QStringLiteral("occupiedUnits"),
                       bi(QStringLiteral("%1 من %2 مؤجَّر"), QStringLiteral("%1 of %2 rented")).arg(f.occupied).arg(f.units),
                       nullptr, statsCard));
    addLine(stats, bi(QStringLiteral("نسبة الإشغال"), QStringLiteral("Occupancy rate")),
            valueLabel(QStringLiteral("occupancyRate"), occupancyRateText(f.occupied, f.units), nullptr, statsCard));
    addLine(stats, bi(QStringLiteral("مستحقات متأخرة"), QStringLiteral("Overdue dues")),
            valueLabel(QStringLiteral("overdue"), f.overdueMinor == 0 ? dash() : formatMoneyPlain(Money(f.overdueMinor)),
                       f.overdueMinor >= 1 ? "danger" : "subtle", statsCard));
    addLine(stats, bi(QStringLiteral("الصيانة"), QStringLiteral("Maintenance")),
            valueLabel(QStringLiteral("maintenance"), f.openTickets == 0 ? dash() : QString::number(f.openTickets),
                       f.openTickets >= 1 ? "violet" : "subtle", statsCard));
    column_->addWidget(statsCard);

    if (f.missing > 0) {
        QVBoxLayout* missing = nullptr;
        QFrame* missingCard = card(body_, missing);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(new DvIconView(DvIcon::LocationOff, &AppColorTokens::warning, 18, missingCard));
        auto* headText = new QLabel(bi(QStringLiteral("بدون موقع محدد"), QStringLiteral("Missing location")), missingCard);
        setTextStyle(headText, DvTextStyle::TitleMedium);
        head->addWidget(headText, 1);
        head->addWidget(valueLabel(QStringLiteral("missingCount"), QString::number(f.missing), "warning", missingCard));
        missing->addLayout(head);
        auto* hint = new QLabel(bi(QStringLiteral("حدد مواقع هذه العقارات لتظهر على الخريطة."),
                                   QStringLiteral("Set locations for these properties to show them on the map.")),
                                missingCard);
        hint->setWordWrap(true);
        setTextStyle(hint, DvTextStyle::BodySmall);
        missing->addWidget(hint);
        for (const PropertyListRow& row : rows) {
            // The same test as in mapPanelFigures(), so the card has as many lines as its count
            // says.
            if (isLocated(row.property)) continue;
            auto* line = new QHBoxLayout;
            line->setSpacing(6);
            // The callback copies the id, and the button below copies the whole property: `rows`
            // is only borrowed for this call, while both widgets stay until the next rebuild.
            auto* name = new NameLink(
                row.property.name,
                [this, id = row.property.id] {
                    if (actions_.open) actions_.open(id);
                },
                missingCard);
            name->setObjectName(QStringLiteral("open:") + row.property.id);
            line->addWidget(name, 1);
            auto* set = new QPushButton(bi(QStringLiteral("حدد الموقع"), QStringLiteral("Set location")), missingCard);
            set->setObjectName(QStringLiteral("setLocation:") + row.property.id);
            connect(set, &QPushButton::clicked, this, [this, property = row.property] {
                if (actions_.setLocation) actions_.setLocation(property);
            });
            line->addWidget(set);
            missing->addLayout(line);
        }
        column_->addWidget(missingCard);
    }
    column_->addWidget(new MapLegend(body_));
    // Takes up spare height, so the cards stay at the top of a tall panel.
    column_->addStretch(1);
}

QString PropertyMapPanel::figure(const QString& key) const {
    // Object names match exactly, so "missing" does not find the "missingCount" label. An unknown
    // key gives an empty string.
    const auto* label = body_->findChild<QLabel*>(key);
    return label ? label->text() : QString();
}

}  // namespace dv

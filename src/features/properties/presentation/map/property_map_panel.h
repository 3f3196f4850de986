#pragma once

#include "features/properties/domain/property_list_row.h"
#include "features/properties/presentation/map/property_map_extras.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace dv {

// The figures of the panel beside the map, over all rows given.
struct MapPanelFigures {
    int located = 0;
    int missing = 0;
    std::int64_t occupied = 0;
    std::int64_t units = 0;
    std::int64_t overdueMinor = 0;
    std::int64_t openTickets = 0;
};
MapPanelFigures mapPanelFigures(const std::vector<PropertyListRow>& rows, const PropertyMapExtrasById& extras);
bool isLocated(const Property& property);
// "—" without units, else the share let in percent, halves away from zero.
QString occupancyRateText(std::int64_t occupied, std::int64_t units);

// Beside the map: the visible figures, the rows without a location with a
// button to set one, and the legend; a scrolling column 280 pixels wide.
class PropertyMapPanel final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    struct Actions {
        std::function<void(const QString& propertyId)> open;
        std::function<void(const Property& property)> setLocation;
    };
    explicit PropertyMapPanel(Actions actions, QWidget* parent = nullptr);

    void setData(const std::vector<PropertyListRow>& rows, const PropertyMapExtrasById& extras);
    // The value shown on a figure's line: "onMap", "missing", "occupiedUnits",
    // "occupancyRate", "overdue", "maintenance".
    QString figure(const QString& key) const;

private:
    Actions actions_;
    QWidget* body_;
    QVBoxLayout* column_;
};

}  // namespace dv

#pragma once

#include "core/db/tables/owners_table.h"
#include "core/db/tables/properties_table.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace dv {

class DvMap;
class FeatureServices;

// "Overview": a property's type, owner, city, district, address note,
// location and notes; with a location, a map preview and the buttons that
// open it in the maps service or change it.
class PropertyOverviewCard final : public QFrame {
    Q_OBJECT
public:
    PropertyOverviewCard(FeatureServices& services, const Property& property, const Owner& owner, const QString& typeLabel,
                         QWidget* parent = nullptr);

    QLabel* value(int item) const;  // by the order of the items, 0 = type
    QPushButton* setLocationButton() const { return setLocation_; }
    QPushButton* openInMapsButton() const { return openInMaps_; }
    QPushButton* changeLocationButton() const { return changeLocation_; }
    DvMap* preview() const { return preview_; }

    void openInMaps();

private:
    void setLocation();

    FeatureServices& services_;
    Property property_;
    QList<QLabel*> values_;
    QPushButton* setLocation_ = nullptr;
    QPushButton* openInMaps_ = nullptr;
    QPushButton* changeLocation_ = nullptr;
    DvMap* preview_ = nullptr;
};

// A location as the overview shows it: both numbers with 5 decimals.
QString coordinatesText(double lat, double lng);

}  // namespace dv

#pragma once

#include "features/dashboard/data/dashboard_repository.h"
#include "ui/map/dv_map_controller.h"

#include <QFrame>
#include <QSet>

#include <memory>

class QLabel;

namespace dv {

class DvMap;
class FeatureServices;

// The active properties as dots coloured by occupancy, the count of those
// without a location and a way into the full map. The camera is fitted on the
// first summary and again only when the set of pins changes.
class DashboardMapCard final : public QFrame {
    Q_OBJECT
public:
    DashboardMapCard(FeatureServices& services, std::unique_ptr<DvMapController> controller = nullptr, QWidget* parent = nullptr);
    ~DashboardMapCard() override;

    DvMap* map() const { return map_; }
    DvMapController& controller() const { return *controller_; }
    QLabel* onMapChip() const { return onMap_; }
    QLabel* missingChip() const { return missing_; }

private:
    void showSummary();
    void refit();

    FeatureServices& services_;
    std::unique_ptr<LiveQuery<DashboardMapSummary>> summary_;
    std::unique_ptr<DvMapController> controller_;
    QSet<QString> pinIds_;
    bool fitted_ = false;
    DvMap* map_ = nullptr;
    QLabel* onMap_;
    QLabel* missing_;
};

// The marker colour by a pin's counts.
QColor pinColour(const MapPin& pin);

}  // namespace dv

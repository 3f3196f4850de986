#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/property_nodes_table.h"
#include "features/properties/domain/property_occupancy_view.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

// One property's unit statuses, combined from its live nodes and its live
// set of occupied node ids: loading until both have data, the first input's
// error when one fails, else the view. Recomputed whenever either changes.
class PropertyOccupancy : public QObject {
    Q_OBJECT
public:
    using State = LiveQueryBase::State;

    PropertyOccupancy(std::shared_ptr<LiveQuery<std::vector<PropertyNode>>> nodes,
                      std::shared_ptr<LiveQuery<QSet<QString>>> occupied, QObject* parent = nullptr);

    State state() const { return state_; }
    const std::optional<PropertyOccupancyView>& value() const { return value_; }
    const std::optional<AppFailure>& failure() const { return failure_; }

signals:
    void changed();

private:
    void recompute();

    std::shared_ptr<LiveQuery<std::vector<PropertyNode>>> nodes_;
    std::shared_ptr<LiveQuery<QSet<QString>>> occupied_;
    State state_ = State::Loading;
    std::optional<PropertyOccupancyView> value_;
    std::optional<AppFailure> failure_;
};

}  // namespace dv

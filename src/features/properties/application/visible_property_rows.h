#pragma once

#include "core/db/live_query.h"
#include "features/properties/application/properties_list_controller.h"
#include "features/properties/domain/property_list_row.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

// The list rows as the list shows them: the live rows filtered and sorted by
// the controller's current state; loading and errors pass through.
class VisiblePropertyRows : public QObject {
    Q_OBJECT
public:
    using State = LiveQueryBase::State;

    VisiblePropertyRows(std::shared_ptr<LiveQuery<std::vector<PropertyListRow>>> rows,
                        PropertiesListController* controller, QObject* parent = nullptr);

    State state() const { return rows_->state(); }
    const std::optional<AppFailure>& failure() const { return rows_->failure(); }
    const std::optional<std::vector<PropertyListRow>>& value() const { return value_; }

signals:
    void changed();

private:
    void recompute();

    std::shared_ptr<LiveQuery<std::vector<PropertyListRow>>> rows_;
    QPointer<PropertiesListController> controller_;
    std::optional<std::vector<PropertyListRow>> value_;
};

}  // namespace dv

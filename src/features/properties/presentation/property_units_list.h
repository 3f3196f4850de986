#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/property_nodes_table.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace dv {

class FeatureServices;
class PropertyOccupancy;

// The Units tab: the property's live units in tree order, each indented
// under its parent, with its status when rentable and a button that adds a
// unit under it.
class PropertyUnitsList final : public QFrame {
    Q_OBJECT
public:
    PropertyUnitsList(FeatureServices& services, const QString& propertyId, std::function<void(const QString&)> addUnder,
                      QWidget* parent = nullptr);
    ~PropertyUnitsList() override;

    QStringList names() const;

private:
    void rebuild();

    std::shared_ptr<LiveQuery<std::vector<PropertyNode>>> nodes_;
    std::shared_ptr<PropertyOccupancy> occupancy_;
    std::function<void(const QString&)> addUnder_;
    QVBoxLayout* column_;
};

}  // namespace dv

#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace dv {

class FeatureServices;

// The counts of a property page's tabs, following the property's contract,
// expense and maintenance queries while the page lives.
class PropertyPageCounts final : public QObject {
    Q_OBJECT
public:
    PropertyPageCounts(FeatureServices& services, const QString& propertyId);
    ~PropertyPageCounts() override;

    std::optional<int> contracts() const;
    std::optional<int> expenses() const;
    std::optional<int> maintenance() const;  // open and in progress only

signals:
    void changed();

private:
    struct Queries;
    std::unique_ptr<Queries> q_;
};

// The views the property page puts in its tabs, each over its live query.
QWidget* makePropertyFinancialsCard(FeatureServices& services, const QString& propertyId, const QString& name, const QString& code);
QWidget* makePropertyContractsTab(FeatureServices& services, const QString& propertyId);
QWidget* makePropertyExpensesTab(FeatureServices& services, const QString& propertyId);
QWidget* makePropertyTicketsTab(FeatureServices& services, const QString& propertyId);
QWidget* makePropertyHistoryTab(FeatureServices& services, const QString& propertyId);

}  // namespace dv

#include "features/properties/presentation/property_tab_bodies.h"

#include <QLabel>

namespace dv {

struct PropertyPageCounts::Queries {};

PropertyPageCounts::PropertyPageCounts(FeatureServices&, const QString&) : q_(std::make_unique<Queries>()) {}
PropertyPageCounts::~PropertyPageCounts() = default;
std::optional<int> PropertyPageCounts::contracts() const { return std::nullopt; }
std::optional<int> PropertyPageCounts::expenses() const { return std::nullopt; }
std::optional<int> PropertyPageCounts::maintenance() const { return std::nullopt; }

QWidget* makePropertyFinancialsCard(FeatureServices&, const QString&, const QString&, const QString&) { return new QLabel; }
QWidget* makePropertyContractsTab(FeatureServices&, const QString&) { return new QLabel; }
QWidget* makePropertyExpensesTab(FeatureServices&, const QString&) { return new QLabel; }
QWidget* makePropertyTicketsTab(FeatureServices&, const QString&) { return new QLabel; }
QWidget* makePropertyHistoryTab(FeatureServices&, const QString&) { return new QLabel; }

}  // namespace dv

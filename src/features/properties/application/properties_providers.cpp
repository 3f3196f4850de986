#include "features/properties/application/properties_providers.h"

namespace dv {
namespace {

// The live value in `slot` while someone holds it, else a new one.
template <typename T, typename Make>
std::shared_ptr<T> shared(std::weak_ptr<T>& slot, Make make) {
    if (auto held = slot.lock()) return held;
    std::shared_ptr<T> made(make());
    slot = made;
    return made;
}

// The family entry of `key`, made on first use and kept.
template <typename T, typename Make>
std::shared_ptr<T> kept(QHash<QString, std::shared_ptr<T>>& family, const QString& key, Make make) {
    auto it = family.find(key);
    if (it == family.end()) it = family.insert(key, std::shared_ptr<T>(make()));
    return it.value();
}

}  // namespace

PropertiesShared<std::vector<Property>> PropertiesProviders::propertiesStreamProvider() {
    return shared(properties_, [this] { return repo_.watchAll(); });
}
PropertiesShared<std::vector<RentableUnit>> PropertiesProviders::rentableUnitsStreamProvider() {
    return shared(rentableUnits_, [this] { return repo_.watchRentableUnitsWithProperty(); });
}
PropertiesShared<std::vector<PropertyListRow>> PropertiesProviders::propertyListRowsProvider() {
    return shared(listRows_, [this] { return repo_.watchListRows(); });
}
PropertiesShared<std::vector<PropertyType>> PropertiesProviders::propertyTypesStreamProvider() {
    return shared(propertyTypes_, [this] { return repo_.watchPropertyTypes(); });
}
PropertiesShared<std::vector<NodeType>> PropertiesProviders::nodeTypesStreamProvider() {
    return shared(nodeTypes_, [this] { return repo_.watchNodeTypes(); });
}
PropertiesShared<std::vector<PropertyType>> PropertiesProviders::propertyTypesSettingsProvider() {
    return shared(propertyTypesAll_, [this] { return repo_.watchPropertyTypesAll(); });
}
PropertiesShared<std::vector<NodeType>> PropertiesProviders::nodeTypesSettingsProvider() {
    return shared(nodeTypesAll_, [this] { return repo_.watchNodeTypesAll(); });
}
PropertiesShared<QHash<QString, std::int64_t>> PropertiesProviders::propertyTypeUsageProvider() {
    return shared(propertyTypeUsage_, [this] { return repo_.watchPropertyTypeUsage(); });
}
PropertiesShared<QHash<QString, std::int64_t>> PropertiesProviders::nodeTypeUsageProvider() {
    return shared(nodeTypeUsage_, [this] { return repo_.watchNodeTypeUsage(); });
}

PropertiesShared<std::optional<PropertyWithOwner>> PropertiesProviders::propertyDetailProvider(const QString& propertyId) {
    return kept(details_, propertyId, [&] { return repo_.watchOne(propertyId); });
}
PropertiesShared<std::vector<PropertyNode>> PropertiesProviders::propertyNodesProvider(const QString& propertyId) {
    return kept(nodes_, propertyId, [&] { return repo_.watchNodes(propertyId); });
}
PropertiesShared<QSet<QString>> PropertiesProviders::occupiedNodeIdsProvider(const QString& propertyId) {
    return kept(occupied_, propertyId, [&] { return repo_.watchOccupiedNodeIds(propertyId); });
}
std::shared_ptr<PropertyOccupancy> PropertiesProviders::propertyOccupancyProvider(const QString& propertyId) {
    return kept(occupancy_, propertyId, [&] {
        return std::make_unique<PropertyOccupancy>(propertyNodesProvider(propertyId), occupiedNodeIdsProvider(propertyId));
    });
}

}  // namespace dv

#pragma once

#include "features/custom_fields/data/custom_fields_repository.h"

#include <QHash>
#include <QPair>

#include <memory>

namespace dv {

template <typename T>
using CustomFieldsShared = std::shared_ptr<LiveQuery<T>>;

// The repository and the shared live values of custom fields. The families
// (definitions per scope, values per record) keep each member for the run, so
// a record seen once has its fields at hand when its view opens again; the two
// lists of the settings card are shared while held and made anew after.
class CustomFieldsProviders {
public:
    explicit CustomFieldsProviders(AppDatabase& db) : repo_(db) {}

    const CustomFieldsRepository& customFieldsRepositoryProvider() const { return repo_; }

    CustomFieldsShared<std::vector<CustomFieldDef>> customFieldDefsProvider(const QString& entityTable);
    // Keyed by (table, id); the operation under it takes (id, table).
    CustomFieldsShared<CustomFieldValueMap> customFieldValuesProvider(const QString& entityTable,
                                                                      const QString& entityId);
    CustomFieldsShared<std::vector<CustomFieldDef>> allCustomFieldDefsProvider();
    CustomFieldsShared<SqlRows> customFieldValueCountsProvider();

private:
    CustomFieldsRepository repo_;
    QHash<QString, CustomFieldsShared<std::vector<CustomFieldDef>>> defs_;
    QHash<QPair<QString, QString>, CustomFieldsShared<CustomFieldValueMap>> values_;
    std::weak_ptr<LiveQuery<std::vector<CustomFieldDef>>> allDefs_;
    std::weak_ptr<LiveQuery<SqlRows>> counts_;
};

}  // namespace dv

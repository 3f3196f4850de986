#pragma once

#include "app/scope/organization_source.h"
#include "core/db/live_query.h"
#include "core/db/tables/organizations_table.h"

#include <memory>
#include <optional>

namespace dv {

class OrganizationRepository;

// The organisation as the database has it, kept current by a live query:
// loading until the first answer, then none, present or the failure's code.
class DatabaseOrganizationSource final : public OrganizationSource {
    Q_OBJECT
public:
    explicit DatabaseOrganizationSource(const OrganizationRepository& repository, QObject* parent = nullptr);
    ~DatabaseOrganizationSource() override;

private:
    void follow();

    std::unique_ptr<LiveQuery<std::optional<Organization>>> live_;
};

}  // namespace dv

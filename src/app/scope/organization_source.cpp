#include "app/scope/organization_source.h"

namespace dv {

void OrganizationSource::publish(State state, Summary summary, QString failureCode) {
    state_ = state;
    summary_ = std::move(summary);
    failureCode_ = std::move(failureCode);
    emit changed();
}

}  // namespace dv

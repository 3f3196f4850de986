#pragma once

#include "features/comms/domain/compose_refs.h"

#include <QString>

#include <optional>

namespace dv {

// The input of variable resolution: the message language and the records the
// message is about (the tenant, owner, contract, installment and ticket ids
// and the receipt of `refs`; its entity and contractor play no part).
struct RenderContext {
    QString locale{};  // the message language, "ar" or "en"
    ComposeRefs refs{};

    bool isArabic() const { return locale.startsWith(QLatin1String("ar")); }

    // Replaces the contract and the tenant where a value is given.
    RenderContext copyWith(const std::optional<QString>& contract, const std::optional<QString>& tenant) const {
        RenderContext c = *this;
        if (contract) c.refs.contractId = contract;
        if (tenant) c.refs.tenantId = tenant;
        return c;
    }
};

}  // namespace dv

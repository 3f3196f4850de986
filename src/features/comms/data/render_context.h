#pragma once

#include "features/comms/domain/compose_refs.h"

#include <QString>

#include <optional>

namespace dv {

// The input of variable resolution: the message language and the records the
// message is about.
struct RenderContext {
    QString locale{};  // the message language, "ar" or "en"
    std::optional<QString> tenantId{};
    std::optional<QString> ownerId{};
    std::optional<QString> contractId{};
    std::optional<QString> installmentId{};
    std::optional<QString> ticketId{};
    std::optional<ReceiptVars> receipt{};

    static RenderContext from(const QString& locale, const ComposeRefs& refs) {
        return {locale, refs.tenantId, refs.ownerId, refs.contractId, refs.installmentId, refs.ticketId, refs.receipt};
    }

    bool isArabic() const { return locale.startsWith(QLatin1String("ar")); }

    // Replaces the contract and the tenant where a value is given.
    RenderContext copyWith(const std::optional<QString>& contract, const std::optional<QString>& tenant) const {
        RenderContext c = *this;
        if (contract) c.contractId = contract;
        if (tenant) c.tenantId = tenant;
        return c;
    }
};

}  // namespace dv

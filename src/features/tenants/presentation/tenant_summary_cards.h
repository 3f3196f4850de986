#pragma once

#include "core/db/live_query.h"
#include "features/tenants/data/tenant_insight_rows.h"
#include "ui/components/dv_figure_card.h"

#include <QFrame>

#include <memory>

class QLabel;

namespace dv {

// The four figures over the tenants list; a 64-px space until the first value.
class TenantSummaryCards final : public QWidget {
    Q_OBJECT
public:
    explicit TenantSummaryCards(std::unique_ptr<LiveQuery<TenantsSummary>> summary, QWidget* parent = nullptr);
    FigureCard* card(int index) const { return cards_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<TenantsSummary>> summary_;
    FigureCard* cards_[4];
};

}  // namespace dv

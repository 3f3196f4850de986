#pragma once

#include "core/db/live_query.h"
#include "features/contracts/data/contract_read_models.h"

#include <QWidget>

#include <memory>

namespace dv {

class FigureCard;

// The four figures over the contracts list: total, active, expiring soon and
// overdue dues; an empty space of their height until the first value.
class ContractSummaryCards final : public QWidget {
    Q_OBJECT
public:
    explicit ContractSummaryCards(std::unique_ptr<LiveQuery<ContractsSummary>> summary, QWidget* parent = nullptr);
    FigureCard* card(int index) const { return cards_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<ContractsSummary>> summary_;
    FigureCard* cards_[4];
};

}  // namespace dv

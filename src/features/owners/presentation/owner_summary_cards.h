#pragma once

#include "core/db/live_query.h"
#include "features/owners/data/owner_insight_rows.h"

#include <QWidget>

#include <memory>

namespace dv {

class FigureCard;

// The four figures over the owners list: owners, properties, this year's
// collections and the overdue sum with the number of owners behind it. Each
// figure reads "—" until the summary comes.
class OwnerSummaryCards final : public QWidget {
    Q_OBJECT
public:
    explicit OwnerSummaryCards(std::unique_ptr<LiveQuery<OwnersSummary>> summary, QWidget* parent = nullptr);
    FigureCard* card(int index) const { return cards_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<OwnersSummary>> summary_;
    FigureCard* cards_[4];
};

}  // namespace dv

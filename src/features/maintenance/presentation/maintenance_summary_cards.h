#pragma once

#include "core/db/live_query.h"
#include "features/maintenance/domain/ticket_row_data.h"

#include <QWidget>

#include <memory>

namespace dv {

class FigureCard;

// The four figures over the maintenance lists: active, urgent, past their
// scheduled date (success at 0, else danger) and the month's maintenance
// spend with the tickets completed this month. A blank band until a value.
class MaintenanceSummaryCards final : public QWidget {
    Q_OBJECT
public:
    explicit MaintenanceSummaryCards(std::unique_ptr<LiveQuery<MaintenanceSummary>> summary, QWidget* parent = nullptr);
    FigureCard* card(int index) const { return cards_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<MaintenanceSummary>> summary_;
    FigureCard* cards_[4];
};

}  // namespace dv

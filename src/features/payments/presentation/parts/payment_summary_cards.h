#pragma once

#include "core/db/live_query.h"
#include "features/payments/data/payment_read_models.h"

#include <QWidget>

#include <memory>

namespace dv {

class FigureCard;

// The four figures over both payment lists: collected this month, overdue
// dues (with their count), due within 30 days and the collection rate. An
// empty space of their height until the summary has a value.
class PaymentSummaryCards final : public QWidget {
    Q_OBJECT
public:
    explicit PaymentSummaryCards(std::unique_ptr<LiveQuery<PaymentsSummary>> summary, QWidget* parent = nullptr);
    FigureCard* card(int index) const { return cards_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<PaymentsSummary>> summary_;
    FigureCard* cards_[4];
};

}  // namespace dv

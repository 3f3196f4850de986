/*
 * Shows the payment summary as four figure cards fed by a live query. The constructor creates the
 * cards with their fixed labels, and each change of the query runs refresh, which rewrites the
 * figures and tones or hides the cards while there is no value.
 */
#include "features/payments/presentation/parts/payment_summary_cards.h"

#include "core/domain/money.h"
#include "core/formatting/money_text.h"
#include "features/payments/presentation/parts/payment_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_figure_card.h"

#include "ui/components/figure_card_grid.h"

namespace dv {
namespace {
// The tone of an amount: plain under one minor unit, else the card's own.
QString amountTone(std::int64_t minor, const QString& tone) { return minor < 1 ? QString() : tone; }
}  // namespace

// Takes over the query, so the body must use summary_; the parameter is empty after the move.
PaymentSummaryCards::PaymentSummaryCards(std::unique_ptr<LiveQuery<PaymentsSummary>> summary, QWidget* parent)
    : QWidget(parent), summary_(std::move(summary)) {
    auto* row = new FigureCardLayout(12, this);
    // The order is tied to the card indexes used in refresh; moving a label means moving its
    // figure too.
    const QString labels[4][2] = {
        {QStringLiteral("المحصَّل هذا الشهر"), QStringLiteral("Collected this month")},
        {QStringLiteral("مستحقات متأخرة"), QStringLiteral("Overdue dues")},
        {QStringLiteral("مستحق خلال 30 يومًا"), QStringLiteral("Due within 30 days")},
        {QStringLiteral("نسبة التحصيل"), QStringLiteral("Collection rate")},
    };
    for (int i = 0; i < 4; ++i) {
        cards_[i] = new FigureCard(bi(labels[i][0], labels[i][1]));
        row->addWidget(cards_[i]);
    }
    // Holds the space open while the cards are hidden, so the page does not jump when they appear.
    setMinimumHeight(84);
    connect(summary_.get(), &LiveQueryBase::changed, this, &PaymentSummaryCards::refresh);
    // Covers a value the query already holds, for which no change signal would come.
    refresh();
}

void PaymentSummaryCards::refresh() {
    const auto& value = summary_->value();
    for (FigureCard* c : cards_) c->setVisible(value.has_value());
    if (!value) return;
    cards_[0]->setFigure(formatMoney(Money(value->collectedThisMonth)), amountTone(value->collectedThisMonth, QStringLiteral("success")));
    cards_[1]->setFigure(formatMoney(Money(value->overdueMinor)), amountTone(value->overdueMinor, QStringLiteral("danger")));
    // A zero count clears the text, which would otherwise stay from an earlier value.
    cards_[1]->setDetail(value->overdueCount != 0 ? CurrentLanguage::catalogue().overdueOfCount(value->overdueCount) : QString());
    cards_[2]->setFigure(formatMoney(Money(value->dueWithin30)), amountTone(value->dueWithin30, QStringLiteral("warning")));
    cards_[3]->setFigure(collectionRateText(value->collectionRate), collectionRateTone(value->collectionRate));
}

}  // namespace dv

#pragma once

#include "core/db/live_query.h"
#include "features/tenants/data/tenant_insight_rows.h"

#include <QFrame>

#include <memory>

class QLabel;

namespace dv {

// A labelled figure on a card; the figures' tone is set by property.
class FigureCard final : public QFrame {
    Q_OBJECT
public:
    explicit FigureCard(const QString& label, QWidget* parent = nullptr);
    void setFigure(const QString& text, const QString& tone = {});
    QLabel* figure() const { return figure_; }

private:
    QLabel* figure_;
};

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

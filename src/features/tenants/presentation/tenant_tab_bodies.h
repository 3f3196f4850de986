#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/tenants_table.h"
#include "features/tenants/data/tenant_insight_rows.h"
#include "ui/components/dv_pill.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace dv {

class Navigator;

// One line of a tab's card: title (with an optional pill), subtitle and a
// trailing figure. `struck` draws title and figure struck through, muted.
struct TabLine {
    QString title;
    QString subtitle;
    QString trailing;
    std::optional<QString> pill{};
    DvPillTone pillTone = DvPillTone::muted;
    bool struck = false;
    QString trailingTone{};
    std::function<void()> open{};
    std::optional<QColor> dot{};  // a small round mark before the line (a priority, a journal op)
};

// A card of lines over a live query: a spinner text while loading, the
// failure's code, or the empty message. Rebuilt on every change.
class LinesCard final : public QFrame {
    Q_OBJECT
public:
    LinesCard(LiveQueryBase& query, QString emptyMessage, std::function<QList<TabLine>()> lines, QWidget* parent = nullptr);
    QList<QLabel*> titles() const;
    QList<QLabel*> trailings() const;
    // Draws the lines again (after the owner's own filter changed).
    void rebuild();

private:

    LiveQueryBase& query_;
    QString empty_;
    std::function<QList<TabLine>()> lines_;
    QVBoxLayout* column_;
};

LinesCard* tenantContractsTab(LiveQuery<std::vector<TenantContractRow>>& q, Navigator& navigator);
LinesCard* tenantPaymentsTab(LiveQuery<std::vector<TenantPaymentRow>>& q);
LinesCard* tenantHistoryTab(LiveQuery<std::vector<TenantHistoryRow>>& q);

// The identity items of a tenant: a company five, a person seven.
QFrame* tenantIdentityCard(const Tenant& tenant);

}  // namespace dv

/*
 * Lists the newest change_log entries, one line each with a coloured dot, a title and the local
 * time. The constructor starts a live query on that table and ties its changed signal to render(),
 * which deletes the old row widgets and builds new ones from the query's current value. The
 * constructor draws no rows itself, so the list is empty until that signal first arrives.
 */
#include "features/settings_branding/presentation/audit_card.h"

#include "core/db/live_query.h"
#include "core/db/mapped_rows.h"
#include "core/formatting/calendar_date.h"
#include "l10n/bi_text.h"
#include "ui/audit_labels.h"
#include "ui/date_span.h"
#include "ui/theme/dv_theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace dv {

namespace {

class Dot final : public QWidget {
public:
    explicit Dot(QColor color) : color_(color) {
        setFixedSize(8, 14);
        setObjectName(QStringLiteral("audit-dot"));
        setProperty("dotColor", color.name());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // The circle fills the lower part of the 8 by 14 widget, from y 6 to 14, so a dot aligned
        // to the top of its row sits lower, beside the title's text.
        p.drawEllipse(QRectF(0, 6, 8, 8));
    }

private:
    QColor color_;
};

// Sorted by seq and not by changed_at, so a changed computer clock does not reorder the list. The
// card's subtitle names the same 30; change both together.
const QString kSql = QStringLiteral(
    "SELECT op, entity_table, summary_key, changed_at FROM change_log ORDER BY seq DESC LIMIT 30");

}  // namespace

// Codes other than I, D and V, unknown ones included, get the warning colour.
QColor auditDotColor(const QString& op) {
    const auto& t = DvTheme::tokens();
    if (op == QStringLiteral("I")) return t.success;
    if (op == QStringLiteral("D") || op == QStringLiteral("V")) return t.danger;
    return t.warning;
}

AuditCard::AuditCard(AppDatabase& db, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("سجل العمليات"), QStringLiteral("Audit log")),
                   bi(QStringLiteral("آخر 30 تغييرًا مسجلًا في النظام"), QStringLiteral("The last 30 recorded changes")),
                   nullptr, nullptr, parent) {
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    setBody(body);
    query_ = watchRows<AuditRow>(db, {QStringLiteral("change_log")}, kSql, std::vector<SqlValue>{}, [](const SqlRow& r) {
        return AuditRow{textCell(r, QStringLiteral("op")), textCell(r, QStringLiteral("entity_table")),
                        optTextCell(r, QStringLiteral("summary_key")), intCell(r, QStringLiteral("changed_at"))};
    });
    connect(query_.get(), &LiveQueryBase::changed, this, &AuditCard::render);
}

// Defined here because the header only declares LiveQuery, and unique_ptr needs the complete type
// to delete it.
AuditCard::~AuditCard() = default;

QList<QWidget*> AuditCard::rows() const {
    QList<QWidget*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* w = list_->itemAt(i)->widget()) out.append(w);
    return out;
}

void AuditCard::render() {
    // takeAt() hands over the layout item but not its widget's lifetime, so both are deleted.
    // Pointers got earlier from rows() are dead after this.
    while (auto* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!query_->value()) return;
    const auto& l10n = CurrentLanguage::catalogue();
    for (const AuditRow& r : *query_->value()) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("audit-row"));
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(10);
        row->addWidget(new Dot(auditDotColor(r.op)), 0, Qt::AlignTop);
        auto* title = new QLabel(auditLine(l10n, r.op, r.summaryKey, r.entityTable));
        title->setObjectName(QStringLiteral("audit-title"));
        // One decimal is kept: a text scale of 1 gives 12.5px, 1.2 gives 15.0px.
        title->setStyleSheet(QStringLiteral("font-size: %1px;").arg(12.5 * DvTheme::textScale(), 0, 'f', 1));
        row->addWidget(title, 1);
        // The day as every list shows it, then the time.
        const QDateTime changed = QDateTime::fromMSecsSinceEpoch(r.changedAtMs);
        // The date and the time come from the same local QDateTime, so they agree around midnight.
        auto* at = new QLabel(shortDateInLine(formatIsoDate(changed.date())) + QLatin1Char(' ') +
                              changed.time().toString(QStringLiteral("HH:mm")));
        at->setProperty("dvTone", QStringLiteral("subtle"));
        at->setStyleSheet(QStringLiteral("font-size: %1px;").arg(11 * DvTheme::textScale(), 0, 'f', 1));
        row->addWidget(at);
        list_->addWidget(w);
    }
}

}  // namespace dv

#include "features/tenants/presentation/tenant_tab_bodies.h"

#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/seam/navigator.h"
#include "features/tenants/presentation/tenant_labels.h"
#include "l10n/bi_text.h"
#include "ui/audit_labels.h"
#include "ui/components/dv_pill.h"
#include "ui/theme/text_styles.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace dv {

namespace {

// Struck through in the text itself: the style sheet sets the labels' fonts.
void strike(QLabel* l) {
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral("<s>") + l->text().toHtmlEscaped() + QStringLiteral("</s>"));
    l->setProperty("dvTone", QStringLiteral("subtle"));
}

// A line that opens its record when clicked anywhere.
class OpeningRow final : public QWidget {
public:
    explicit OpeningRow(std::function<void()> open) : open_(std::move(open)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open_();
    }

private:
    std::function<void()> open_;
};

QWidget* lineWidget(const TabLine& line) {
    QWidget* w = line.open ? new OpeningRow(line.open) : new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(16, 8, 16, 8);
    if (line.dot) {
        QPixmap mark(10, 10);
        mark.fill(Qt::transparent);
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(*line.dot);
        p.drawEllipse(QRectF(1, 1, 8, 8));
        auto* dot = new QLabel;
        dot->setObjectName(QStringLiteral("lineDot"));
        dot->setPixmap(mark);
        row->addWidget(dot);
        row->addSpacing(4);
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* top = new QHBoxLayout;
    QLabel* title = startLabel(line.title, DvTextStyle::BodyMedium);
    title->setObjectName(QStringLiteral("lineTitle"));
    if (line.struck) strike(title);
    top->addWidget(title);
    if (line.pill) top->addWidget(new DvPill(*line.pill, line.pillTone));
    top->addStretch();
    text->addLayout(top);
    if (!line.subtitle.isEmpty()) text->addWidget(startLabel(line.subtitle, DvTextStyle::BodySmall, QStringLiteral("subtle")));
    row->addLayout(text, 1);
    QLabel* trailing = startLabel(line.trailing, DvTextStyle::LabelLarge, line.trailingTone);
    trailing->setObjectName(QStringLiteral("lineTrailing"));
    if (line.struck) strike(trailing);
    row->addWidget(trailing);
    return w;
}

}  // namespace

LinesCard::LinesCard(LiveQueryBase& query, QString emptyMessage, std::function<QList<TabLine>()> lines, QWidget* parent)
    : QFrame(parent), query_(query), empty_(std::move(emptyMessage)), lines_(std::move(lines)), column_(new QVBoxLayout(this)) {
    setProperty("dvCard", true);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&query_, &LiveQueryBase::changed, this, &LinesCard::rebuild);
    rebuild();
}

QList<QLabel*> LinesCard::titles() const { return findChildren<QLabel*>(QStringLiteral("lineTitle")); }
QList<QLabel*> LinesCard::trailings() const { return findChildren<QLabel*>(QStringLiteral("lineTrailing")); }

void LinesCard::rebuild() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto centred = [this](const QString& text) {
        QLabel* l = startLabel(text, DvTextStyle::BodyMedium, QStringLiteral("subtle"));
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(16, 32, 16, 32);
        column_->addWidget(l);
    };
    if (query_.state() == LiveQueryBase::State::Loading) return centred(QStringLiteral("…"));
    if (query_.state() == LiveQueryBase::State::Error) return centred(query_.failure()->code());
    const QList<TabLine> lines = lines_();
    if (lines.isEmpty()) return centred(empty_);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setProperty("dvDivider", true);
            divider->setFixedHeight(1);
            column_->addWidget(divider);
        }
        column_->addWidget(lineWidget(lines[i]));
    }
}

LinesCard* tenantContractsTab(LiveQuery<std::vector<TenantContractRow>>& q, Navigator& navigator) {
    return new LinesCard(q, bi(QStringLiteral("لا عقود لهذا المستأجر بعد"), QStringLiteral("No contracts for this tenant yet")), [&q, &navigator] {
        QList<TabLine> lines;
        for (const TenantContractRow& c : q.value().value_or(std::vector<TenantContractRow>{})) {
            QString sub = formatShortDate(c.startDate) + QStringLiteral("  ←  ") + formatShortDate(c.endDate);
            if (c.unitNames) sub = *c.unitNames + QLatin1Char('\n') + sub;
            const QString id = c.id;
            lines.push_back({.title = c.contractNo, .subtitle = sub, .trailing = formatMoney(Money(c.rentAmountMinor)),
                             .pill = contractStatusPill(c.status).label,
                             .pillTone = contractStatusPill(c.status).tone,
                             .open = [&navigator, id] { navigator.push(QStringLiteral("/contracts/") + id); }});
        }
        return lines;
    });
}

LinesCard* tenantPaymentsTab(LiveQuery<std::vector<TenantPaymentRow>>& q) {
    return new LinesCard(q, bi(QStringLiteral("لا مدفوعات لهذا المستأجر بعد"), QStringLiteral("No payments for this tenant yet")), [&q] {
        QList<TabLine> lines;
        for (const TenantPaymentRow& p : q.value().value_or(std::vector<TenantPaymentRow>{}))
            lines.push_back({.title = p.receiptNo,
                             .subtitle = p.contractNo + QStringLiteral(" · ") + formatShortDate(p.paidOn),
                             .trailing = formatMoney(Money(p.amountMinor)),
                             .pill = p.voided ? std::optional<QString>(bi(QStringLiteral("ملغي"), QStringLiteral("VOID"))) : std::nullopt,
                             .pillTone = DvPillTone::bad,
                             .struck = p.voided,
                             .trailingTone = p.voided ? QString() : QStringLiteral("success")});
        return lines;
    });
}

LinesCard* tenantHistoryTab(LiveQuery<std::vector<TenantHistoryRow>>& q) {
    return new LinesCard(q, bi(QStringLiteral("لا عمليات مسجَّلة بعد"), QStringLiteral("No recorded activity yet")), [&q] {
        QList<TabLine> lines;
        for (const TenantHistoryRow& h : q.value().value_or(std::vector<TenantHistoryRow>{})) {
            const QString day = QDateTime::fromMSecsSinceEpoch(h.changedAt).date().toString(QStringLiteral("yyyy-MM-dd"));
            lines.push_back({.title = auditLine(CurrentLanguage::catalogue(), h.op, h.summaryKey, h.entityTable),
                             .trailing = formatShortDate(day), .trailingTone = QStringLiteral("subtle")});
        }
        return lines;
    });
}

QFrame* tenantIdentityCard(const Tenant& t) {
    auto* card = new QFrame;
    card->setProperty("dvCard", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(startLabel(bi(QStringLiteral("نظرة عامة"), QStringLiteral("Overview")), DvTextStyle::TitleMedium));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    const bool company = t.kind == QStringLiteral("company");
    QList<std::pair<QString, std::optional<QString>>> items;
    items.push_back({bi(QStringLiteral("نوع المستأجر"), QStringLiteral("Tenant type")),
                     company ? bi(QStringLiteral("منشأة"), QStringLiteral("Company")) : bi(QStringLiteral("فرد"), QStringLiteral("Individual"))});
    if (!company) items.push_back({bi(QStringLiteral("اللقب"), QStringLiteral("Salutation")), salutationLabelOf(t.salutation)});
    items.push_back({identityLabel(t), t.nationalId});
    if (!company) items.push_back({bi(QStringLiteral("الجنسية"), QStringLiteral("Nationality")), t.nationality});
    items.push_back({bi(QStringLiteral("الاسم بالإنجليزية"), QStringLiteral("Name in English")), t.fullNameEn});
    items.push_back({bi(QStringLiteral("البريد الإلكتروني"), QStringLiteral("Email")), t.email});
    items.push_back({bi(QStringLiteral("ملاحظات"), QStringLiteral("Notes")), t.notes});
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QVBoxLayout;
        item->addWidget(startLabel(items[i].first, DvTextStyle::BodySmall, QStringLiteral("muted")));
        const bool blank = !items[i].second || items[i].second->isEmpty();
        item->addWidget(startLabel(blank ? QStringLiteral("—") : *items[i].second, DvTextStyle::BodyMedium, blank ? QStringLiteral("subtle") : QString()));
        grid->addLayout(item, i / 3, i % 3);
    }
    column->addLayout(grid);
    return card;
}

}  // namespace dv

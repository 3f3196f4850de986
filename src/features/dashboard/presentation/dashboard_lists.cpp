#include "features/dashboard/presentation/dashboard_lists.h"

#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/dashboard/presentation/dashboard_texts.h"
#include "features/seam/navigator.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/detail_page.h"
#include "ui/components/dv_divider.h"
#include "ui/components/dv_pill.h"
#include "ui/components/elided_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/units_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace dv {
namespace {

// A row that opens something when clicked, with a divider line below it.
class Tile final : public QWidget {
public:
    explicit Tile(std::function<void()> open) : open_(std::move(open)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open_();
    }

private:
    std::function<void()> open_;
};

// A tenant's name, cut with an ellipsis (its tooltip whole) where room is
// short, as the names of its card are cut (keepNamesApart): two cousins, or two
// tenants of one first name, still read apart. It may begin in the other
// script and still starts at the reading start.
ElidedLabel* nameLine(const QString& name, QList<ElidedLabel*>& names) {
    const TextStyleSpec& spec = textStyleSpec(DvTextStyle::BodyMedium);
    auto* label = new ElidedLabel(inUiDirection(name), spec.size, &AppColorTokens::textPrimary);
    label->setWeight(600);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    names << label;
    return label;
}

// A tile's second line: `lead` cut with an ellipsis where room is short, to a
// few letters and never to "…" alone, then " · " and `whole`, drawn right after
// the cut with no gap.
ElidedLabel* linePart(const QString& lead, const QString& whole) {
    auto* line = new ElidedLabel(lead.isEmpty() ? QString() : inUiDirection(lead), textStyleSpec(DvTextStyle::BodySmall).size,
                                 &AppColorTokens::textSubtle);
    line->setTail(inUiDirection(lead.isEmpty() ? whole : QStringLiteral(" · ") + whole));
    line->setLeastLetters(6);
    return line;
}

// A tile's second line that starts with a lease's units: the building's name
// gives way first, to a few letters, then `after` (the month), then the
// building on to its "…"; the unit's kind and number and `whole` are read whole.
// The tip gives every unit.
ElidedLabel* placeLine(const std::optional<QString>& units, const QString& after, const QString& whole) {
    if (!units || units->isEmpty()) return linePart(after, whole);
    const UnitsLabel place = UnitsLabel::of(*units);
    ElidedLabel* line = linePart(place.building, whole);
    line->setKept(place.unit.isEmpty() ? QString() : QStringLiteral(" — ") + place.unit,
                  after.isEmpty() ? QString() : QStringLiteral(" · ") + after);
    line->setToolTip(*units + (after.isEmpty() ? QString() : QStringLiteral(" · ") + after) + QStringLiteral(" · ") + whole);
    return line;
}

QWidget* emptyNote(DvIcon icon, DvIconView::Role tone, const QString& text) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    column->addWidget(new DvIconView(icon, tone, 32), 0, Qt::AlignHCenter);
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setProperty("dvTone", QStringLiteral("subtle"));
    column->addWidget(label);
    column->addStretch();
    return box;
}

QPushButton* viewAll(Navigator& navigator, const QString& location) {
    auto* b = new QPushButton(bi(QStringLiteral("عرض الكل"), QStringLiteral("View all")));
    b->setProperty("dvButton", QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, [&navigator, location] { navigator.go(location); });
    return b;
}

QLabel* cardTitle(const QString& text) {
    auto* title = new QLabel(text);
    setTextStyle(title, DvTextStyle::TitleMedium);
    return title;
}

void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

}  // namespace

ExpiringCard::ExpiringCard(Navigator& navigator, QWidget* parent) : QFrame(parent), navigator_(navigator), rows_(new QVBoxLayout) {
    setProperty("dvCard", true);
    rows_->setSpacing(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->addWidget(cardTitle(bi(QStringLiteral("عقود تنتهي قريبًا"), QStringLiteral("Contracts ending soon"))));
    column->addLayout(rows_, 1);
}

void ExpiringCard::setRows(const std::vector<ExpiringContract>& rows) {
    clear(rows_);
    if (rows.empty()) {
        rows_->addWidget(emptyNote(DvIcon::CalendarEvent, &AppColorTokens::textSubtle, noContractsEndingText()), 1);
        return;
    }
    QList<ElidedLabel*> names;
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
        const ExpiringContract& r = rows[i];
        auto* tile = new Tile([this, id = r.contractId] { navigator_.go(QStringLiteral("/contracts/") + id); });
        // The days left stand beside the name, so the units under them have the tile's width;
        // the units give way, the contract number is read whole.
        auto* first = new QHBoxLayout;
        first->setSpacing(8);
        first->addWidget(nameLine(r.tenantName, names), 1);
        first->addWidget(new DvPill(QString::number(r.daysLeft) + bi(QStringLiteral(" يوم"), QStringLiteral(" days")), daysLeftTone(r.daysLeft)));
        auto* line = new QVBoxLayout;
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(2);
        line->addLayout(first);
        line->addWidget(placeLine(r.units, QString(), r.contractNo));
        auto* box = new QVBoxLayout(tile);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addLayout(line);
        box->addWidget(dvDivider(nullptr));
        rows_->addWidget(tile);
    }
    keepNamesApart(names);
    rows_->addStretch();
    rows_->addWidget(viewAll(navigator_, QStringLiteral("/contracts")), 0, Qt::AlignLeading);
}

OverdueCard::OverdueCard(Navigator& navigator, QWidget* parent) : QFrame(parent), navigator_(navigator), rows_(new QVBoxLayout) {
    setProperty("dvCard", true);
    rows_->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(cardTitle(bi(QStringLiteral("أقساط متأخرة"), QStringLiteral("Overdue installments"))), 1);
    header->addWidget(viewAll(navigator_, QStringLiteral("/payments")));
    auto* list = new QWidget;
    list->setLayout(rows_);
    auto* scroll = plainScroll(list);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->addLayout(header);
    column->addWidget(scroll, 1);
}

void OverdueCard::setRows(const std::vector<OverdueRow>& rows) {
    clear(rows_);
    if (rows.empty()) {
        rows_->addWidget(emptyNote(DvIcon::CheckCircle, &AppColorTokens::success,
                                   bi(QStringLiteral("لا أقساط متأخرة — كل المستحقات مُحصَّلة"),
                                      QStringLiteral("No overdue installments — all dues collected"))),
                         1);
        return;
    }
    const QString locale = CurrentLanguage::localeName();
    const QString danger = DvTheme::tokens().danger.name();
    QList<ElidedLabel*> names;
    for (std::size_t i = 0; i < rows.size() && i < 6; ++i) {
        const OverdueRow& r = rows[i];
        auto* tile = new Tile([this, id = r.contractId] { navigator_.go(QStringLiteral("/contracts/") + id); });
        auto* first = new QHBoxLayout;
        first->setSpacing(8);
        first->addWidget(nameLine(r.tenantName, names), 1);
        if (r.partiallyPaid) first->addWidget(new DvPill(bi(QStringLiteral("مدفوع جزئيًا"), QStringLiteral("Partially paid")), DvPillTone::warn));
        const QString period = r.description && !r.description->isEmpty() ? *r.description : formatMonthYear(r.periodStart, locale);
        // The building, then the installment and the unit give way (with their tip); the due date is read whole, right after the cut.
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addLayout(first);
        text->addWidget(placeLine(r.units, period, shortDateCell(r.dueDate)));
        auto* amount = new QLabel(formatMoneyPlain(r.remaining));
        amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(danger));
        auto* late = new QLabel(daysLateText(r.daysLate));
        setTextStyle(late, DvTextStyle::BodySmall);
        late->setStyleSheet(QStringLiteral("color: %1;").arg(danger));
        auto* end = new QVBoxLayout;
        end->setSpacing(2);
        end->addWidget(amount, 0, Qt::AlignTrailing);
        end->addWidget(late, 0, Qt::AlignTrailing);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(12);
        line->addLayout(text, 1);
        line->addLayout(end);
        auto* box = new QVBoxLayout(tile);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addLayout(line);
        box->addWidget(dvDivider(nullptr));
        rows_->addWidget(tile);
    }
    keepNamesApart(names);
    rows_->addStretch();
}

}  // namespace dv

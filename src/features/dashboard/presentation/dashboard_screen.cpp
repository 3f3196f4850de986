/*
 * Assembles the dashboard page and keeps it filled from one source of figures. The constructor
 * creates the cards, lays them out in a twelve-column grid and stacks that grid with a spinner and
 * an error label, of which one shows at a time. Whenever DashboardFigures reports a change,
 * showFigures() reads its value, picks the matching layer and hands the data to the cards. The map
 * card is the exception: it follows its own live query and gets nothing from showFigures().
 */
#include "features/dashboard/presentation/dashboard_screen.h"

#include "core/domain/failure_text.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/dashboard/application/cash_flow_chart_style.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/dashboard/presentation/cash_flow_card.h"
#include "features/dashboard/presentation/dashboard_lists.h"
#include "features/dashboard/presentation/dashboard_map_card.h"
#include "features/dashboard/presentation/dashboard_texts.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "features/search/presentation/search_palette.h"
#include "l10n/bi_text.h"
#include "l10n/occupancy_text.h"
#include "ui/components/detail_page.h"
#include "ui/components/dv_page.h"
#include "ui/components/figure_card_grid.h"
#include "ui/components/list_page_parts.h"
#include "ui/components/progress_ring.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/icons/token_icon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>

namespace dv {

// figures_ is built from *repository_ and services_. Members are initialised in the order the
// class declares them, whatever the order written here, so both must be declared before figures_.
DashboardScreen::DashboardScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      services_(context.services),
      repository_(std::make_unique<DashboardRepository>(services_.database(), services_.clock())),
      figures_(new DashboardFigures(services_.database(), *repository_, this)) {
    Navigator& nav = services_.navigator();
    // Makes a click handler for a fixed location. It keeps the pointer and not the text, so pass
    // string literals only; a temporary buffer would be gone by the time of the click.
    auto go = [&nav](const char* location) { return [&nav, location] { nav.go(QString::fromLatin1(location)); }; };
    // showFigures() fills the cards by these same indexes, so reordering them here means
    // reordering them there.
    cards_[0] = new KpiCard(bi(QStringLiteral("المحصَّل هذا الشهر"), QStringLiteral("Collected this month")), go("/payments"));
    cards_[1] = new KpiCard(bi(QStringLiteral("مستحقات متأخرة"), QStringLiteral("Overdue dues")), go("/payments"));
    cards_[2] = new KpiCard(bi(QStringLiteral("نسبة الإشغال"), QStringLiteral("Occupancy")), go("/properties"));
    cards_[3] = new KpiCard(bi(QStringLiteral("عقود تنتهي خلال 90 يومًا"), QStringLiteral("Contracts ending within 90 days")), go("/contracts"));
    cashFlow_ = new CashFlowCard(services_.get<CashFlowChartStyle>());
    expiring_ = new ExpiringCard(nav);
    overdue_ = new OverdueCard(nav);
    map_ = new DashboardMapCard(services_);

    body_ = new QWidget;
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(16);
    // The key figures wrap in balanced rows (two and two) before a figure is cut.
    auto* figures = new FigureCardGrid(16);
    for (KpiCard* card : cards_) figures->addCard(card);
    grid->addWidget(figures, 0, 0, 1, 12);
    // The spans add up to twelve in each row: 8 + 4 here, 7 + 5 for the overdue list and the map
    // below.
    grid->addWidget(cashFlow_, 1, 0, 1, 8);
    grid->addWidget(expiring_, 1, 8, 1, 4);
    // The list scrolls inside the card, so a fixed height keeps the row from growing with the
    // number of overdue rows.
    overdue_->setFixedHeight(380);
    grid->addWidget(overdue_, 2, 0, 1, 7);
    grid->addWidget(map_, 2, 7, 1, 5);
    for (int c = 0; c < 12; ++c) grid->setColumnStretch(c, 1);
    // Row 3 holds nothing; it takes the spare height of a tall window so that the card rows are
    // not stretched.
    grid->setRowStretch(3, 1);
    // The cards wrap their texts and rows to the width; narrower than one card, the page scrolls sideways too.
    auto* scroll = plainScroll(body_);
    scroll_ = scroll;

    spinner_ = new QWidget;
    auto* spinnerBox = new QVBoxLayout(spinner_);
    spinnerBox->addWidget(new ProgressRing(32, &AppColorTokens::primary), 0, Qt::AlignCenter);
    error_ = new QLabel;
    error_->setAlignment(Qt::AlignCenter);
    error_->setProperty("dvTone", QStringLiteral("danger"));
    auto* content = new QWidget;
    stack_ = new QStackedLayout(content);
    // A stacked layout shows the first widget added, so the spinner stands until showFigures() has
    // a value or a failure to show.
    stack_->addWidget(spinner_);
    stack_->addWidget(error_);
    stack_->addWidget(scroll);

    // The header: the month in both calendars, search and "Record payment".
    month_ = new QLabel(formatDualMonth(services_.dates().today(), CurrentLanguage::localeName()));
    // The label is the connection's context, so the connection ends with it and the captured
    // pointer is not used after its deletion. The text is set once above because the signal speaks
    // only of later changes.
    connect(&services_.dates(), &DateSource::dateChanged, month_,
            [label = month_](QDate today) { label->setText(formatDualMonth(today, CurrentLanguage::localeName())); });
    month_->setContentsMargins(12, 4, 12, 4);
    month_->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 12px;").arg(DvTheme::tokens().border.name()));
    auto* search = new QPushButton(dvIcon(DvIcon::Search, &AppColorTokens::textMuted, 16),
                                   bi(QStringLiteral("بحث"), QStringLiteral("Search")) + QStringLiteral("  ·  Ctrl+K"));
    // window() is asked at the click, not here: during construction the screen may not yet sit in
    // its final window.
    connect(search, &QPushButton::clicked, this, [this] { SearchPalette::open(window(), services_); });
    auto* record = makeAddButton(bi(QStringLiteral("تسجيل دفعة"), QStringLiteral("Record payment")));
    connect(record, &QPushButton::clicked, this, go("/payments"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DvPage(bi(QStringLiteral("لوحة التحكم"), QStringLiteral("Dashboard")), content, {month_, search, record}));

    connect(figures_, &DashboardFigures::changed, this, &DashboardScreen::showFigures);
}

DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::showFigures() {
    const auto& value = figures_->value();
    // Nothing has been loaded yet, so the spinner stays.
    if (!value) return;
    // A failure replaces the whole grid, and the cards keep their former content behind it. The
    // next good value brings the grid back through the last line of this method.
    if (value->isErr()) {
        error_->setText(failureText(value->failure()));
        stack_->setCurrentWidget(error_);
        return;
    }
    const DashboardData& d = value->value();
    const QString currency = currentCurrencyWord();
    using T = AppColorTokens;
    // An amount of zero is shown in the plain text colour, so the success tone appears only once
    // something has been collected. For the overdue total next to it zero is the good case and
    // takes success.
    cards_[0]->show(formatMoneyPlain(d.collectedThisMonth), currency,
                    d.collectedThisMonth.amount() != 0 ? &T::success : &T::textPrimary, collectedDeltaCaption(d), collectedDeltaRole(d));
    cards_[1]->show(formatMoneyPlain(d.overdueTotal), currency, d.overdueTotal.amount() != 0 ? &T::danger : &T::success,
                    CurrentLanguage::catalogue().overdueBreakdown(d.overdueCount, d.overdueTenants),
                    d.overdueCount != 0 ? &T::danger : &T::textSubtle);
    const QString units = occupiedOfUnits(CurrentLanguage::catalogue(), d.occupiedUnits, d.rentableUnits);
    // With 7 of 8 units occupied the card reads 88%, as 87.5 rounds up, and the note counts 8 - 7
    // = 1 vacant unit. Without rentable units the percentage is 0, not a division by zero.
    cards_[2]->show(QString::number(d.occupancyPercent()) + QLatin1Char('%'), units, occupancyRole(d),
                    CurrentLanguage::catalogue().vacantUnitsNote(d.rentableUnits - d.occupiedUnits), &T::textSubtle);
    // The number comes from expiringCount and not from the size of d.expiring, because that list
    // is capped and would understate a larger count.
    cards_[3]->show(QString::number(d.expiringCount), {}, d.expiringCount != 0 ? &T::warning : &T::success, nearestEndingCaption(d),
                    d.expiring.empty() ? &T::textSubtle : &T::warning);
    cashFlow_->setMonths(d.months);
    expiring_->setRows(d.expiring);
    overdue_->setRows(d.overdue);
    // Switched last, after the cards have their data, so the page does not appear with empty cards
    // behind the spinner.
    stack_->setCurrentWidget(scroll_);
}

}  // namespace dv

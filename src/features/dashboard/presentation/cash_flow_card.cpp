/*
 * Draws a run of months as one of three charts, with a legend above and three totals below. The
 * constructor builds the fixed parts once; rebuild() then replaces the legend entries and the
 * chart and rewrites the totals from months_ and the stored style. It runs on new months, on a
 * style change and on a theme change. Before the first of these there is no chart. Amounts stay
 * whole minor units through the sums and become doubles only when handed to a chart.
 */
#include "features/dashboard/presentation/cash_flow_card.h"

#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/dashboard/application/cash_flow_chart_style.h"
#include "features/dashboard/presentation/dashboard_texts.h"
#include "l10n/bi_text.h"
#include "ui/charts/chart_frame.h"
#include "ui/components/dv_bar_chart.h"
#include "ui/components/dv_divider.h"
#include "ui/components/dv_line_chart.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/theme/text_weight.h"
#include "ui/vat_basis_labels.h"
#include "ui/icons/token_icon.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace dv {
namespace {

// The axis never steps by less than one riyal (values are minor units): an empty chart reads 1, 2, 3.
constexpr double kOneRiyal = 100;
// The index here is also the button id and the position in looks, so the three must keep one
// order. rebuild() compares the stored style with these same words as literals, so a renamed style
// must change there too.
const char* const kStyles[] = {"bars", "net", "cumulative"};

// The months' money out is the expenses' amounts without their VAT.
QString moneyOutCaption() { return withVatBasis(bi(QStringLiteral("مصروفات"), QStringLiteral("Expenses")), VatBasis::Excluded); }

// The colour is written into the style sheet as a fixed value, so a dot cannot follow a theme
// change; rebuild() makes new ones instead.
QWidget* legendDot(const QColor& colour, const QString& label) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* dot = new QLabel;
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name()));
    auto* text = new QLabel(label);
    setTextStyle(text, DvTextStyle::BodySmall);
    text->setProperty("dvTone", QStringLiteral("muted"));
    row->addWidget(dot);
    row->addWidget(text);
    return box;
}

// Builds a caption over an empty bold value and returns the value label, which rebuild() fills
// later. The new column comes back through the first argument without a parent, so the caller must
// add it to a layout. captionLabel is written only when one is passed.
QLabel* total(QVBoxLayout*& column, const QString& caption, QLabel** captionLabel = nullptr) {
    column = new QVBoxLayout;
    column->setSpacing(2);
    auto* label = new QLabel(caption);
    if (captionLabel) *captionLabel = label;
    setTextStyle(label, DvTextStyle::BodySmall);
    label->setProperty("dvTone", QStringLiteral("subtle"));
    auto* value = new QLabel;
    setTextStyle(value, DvTextStyle::BodyMedium);
    setTextWeight(value, 700);
    column->addWidget(label);
    column->addWidget(value);
    return value;
}

}  // namespace

CashFlowCard::CashFlowCard(CashFlowChartStyle& style, QWidget* parent) : QFrame(parent), style_(style) {
    setProperty("dvCard", true);
    auto* title = new QLabel(bi(QStringLiteral("التدفق النقدي — آخر 12 شهرًا"), QStringLiteral("Cash flow — trailing 12 months")));
    setTextStyle(title, DvTextStyle::TitleMedium);
    buttons_ = new QButtonGroup(this);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    const std::pair<DvIcon, QString> looks[] = {
        {DvIcon::Reports, bi(QStringLiteral("أعمدة شهرية"), QStringLiteral("Monthly bars"))},
        {DvIcon::Waterfall, bi(QStringLiteral("الصافي الشهري"), QStringLiteral("Monthly net"))},
        {DvIcon::LineChart, bi(QStringLiteral("الرصيد التراكمي"), QStringLiteral("Cumulative balance"))}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(dvIcon(looks[i].first, &AppColorTokens::textMuted, 18), QString());
        b->setToolTip(looks[i].second);
        b->setCheckable(true);
        b->setChecked(style_.state() == QLatin1String(kStyles[i]));
        buttons_->addButton(b, i);
        segments->addWidget(b);
    }
    // A click only stores the style; the redraw comes from the changed signal connected next, so a
    // style set elsewhere takes the same path.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) { style_.set(QString::fromLatin1(kStyles[id])); });
    connect(&style_, &CashFlowChartStyle::changed, this, &CashFlowCard::rebuild);
    connect(&DvTheme::instance(), &DvTheme::changed, this, &CashFlowCard::rebuild);  // the totals' tones
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addLayout(segments);

    legend_ = new QWidget;
    chartBox_ = new QVBoxLayout;
    QVBoxLayout *inBox, *outBox, *netBox;
    in_ = total(inBox, bi(QStringLiteral("مقبوضات"), QStringLiteral("Money in")));
    out_ = total(outBox, moneyOutCaption(), &outCaption_);
    net_ = total(netBox, bi(QStringLiteral("الصافي"), QStringLiteral("Net")));
    auto* totals = new QHBoxLayout;
    totals->setSpacing(32);
    totals->addLayout(inBox);
    totals->addLayout(outBox);
    totals->addStretch();
    totals->addLayout(netBox);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(legend_, 0, Qt::AlignTrailing);
    column->addLayout(chartBox_);
    column->addWidget(dvDivider(nullptr));
    column->addLayout(totals);
}

void CashFlowCard::setMonths(std::vector<MonthFlow> months) {
    months_ = std::move(months);
    rebuild();
}

void CashFlowCard::rebuild() {
    const QString style = style_.state();
    // The style can change without a click here, so the buttons are marked again. setChecked()
    // does not emit idClicked, so this cannot loop back into style_.set().
    for (int i = 0; i < 3; ++i) buttons_->button(i)->setChecked(style == QLatin1String(kStyles[i]));
    const AppColorTokens& t = DvTheme::tokens();
    // A widget takes no second layout, so the old one must go before the new row is made. On the
    // first run layout() is null and the delete does nothing.
    delete legend_->layout();
    // Deleting the layout left its widgets alive, so they go here. Direct children only: a dot's
    // own labels die with their box, and listing them too would delete them twice.
    for (QWidget* w : legend_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
    auto* legendRow = new QHBoxLayout(legend_);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(16);
    if (style == QStringLiteral("bars")) {
        legendRow->addWidget(legendDot(t.incomeAccent, bi(QStringLiteral("مقبوضات"), QStringLiteral("Money in"))));
        legendRow->addWidget(legendDot(t.expenseAccent, moneyOutCaption()));
    } else if (style == QStringLiteral("net")) {
        legendRow->addWidget(legendDot(t.success, bi(QStringLiteral("صافٍ موجب"), QStringLiteral("Positive net"))));
        legendRow->addWidget(legendDot(t.danger, bi(QStringLiteral("صافٍ سالب"), QStringLiteral("Negative net"))));
    }
    // The cumulative style adds no entries above, so the legend is hidden rather than left as an
    // empty row.
    legend_->setVisible(style != QStringLiteral("cumulative"));

    const QString locale = CurrentLanguage::localeName();
    // Chart values are doubles, so they are rounded back to whole minor units before becoming
    // Money.
    const ChartValueFormat value = [](double v) { return formatMoney(Money(std::llround(v))); };
    const ChartValueFormat axis = [](double v) { return compactAmount(v); };
    // deleteLater() lets the old chart finish an event it may still be handling. Both branches
    // below then set chart_ anew, so a pointer taken from chart() is stale after the next rebuild.
    if (chart_) chart_->deleteLater();
    std::int64_t totalIn = 0, totalOut = 0, running = 0;
    if (style == QStringLiteral("bars")) {
        QList<BarGroup> groups;
        for (const MonthFlow& m : months_)
            groups.push_back({formatMonthName(m.ym, locale), formatMonthYear(m.ym, locale), double(m.moneyIn.amount()),
                              double(m.moneyOut.amount())});
        auto* bars = new DvBarChart(groups, bi(QStringLiteral("مقبوضات"), QStringLiteral("Money in")),
                                    moneyOutCaption(), value, axis);
        bars->setMinimumStep(kOneRiyal);
        chart_ = bars;
    } else {
        QList<LinePoint> points;
        for (const MonthFlow& m : months_) {
            // Nets of -200 and then 800 plot as -200, 800 in the net style and as -200, 600 in the
            // cumulative one. The running balance starts from zero at the first month given, not
            // from an earlier balance.
            const std::int64_t net = m.moneyIn.amount() - m.moneyOut.amount();
            running += net;
            points.push_back({formatMonthName(m.ym, locale), formatMonthYear(m.ym, locale),
                              double(style == QStringLiteral("net") ? net : running)});
        }
        const bool net = style == QStringLiteral("net");
        auto* line = new DvLineChart(points, net ? bi(QStringLiteral("الصافي"), QStringLiteral("Net"))
                                                 : bi(QStringLiteral("الرصيد التراكمي"), QStringLiteral("Cumulative balance")),
                                     value, axis, net ? DvLineVariant::signedBars : DvLineVariant::line);
        line->setMinimumStep(kOneRiyal);
        chart_ = line;
    }
    chartBox_->addWidget(chart_);
    // Summed apart from the chart loops because the totals are shown in all three styles.
    for (const MonthFlow& m : months_) {
        totalIn += m.moneyIn.amount();
        totalOut += m.moneyOut.amount();
    }
    in_->setText(formatMoney(Money(totalIn)));
    in_->setStyleSheet(QStringLiteral("color: %1;").arg(t.success.name()));
    out_->setText(formatMoney(Money(totalOut)));
    out_->setStyleSheet(QStringLiteral("color: %1;").arg(t.expenseAccent.name()));
    net_->setText(formatMoney(Money(totalIn - totalOut)));
    // A net of exactly zero takes the success tone; only a loss turns it to danger.
    net_->setStyleSheet(QStringLiteral("color: %1;").arg((totalIn - totalOut < 0 ? t.danger : t.success).name()));
}

}  // namespace dv

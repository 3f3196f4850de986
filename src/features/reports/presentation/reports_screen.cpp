/*
 * Runs the chosen report and moves its rows into the table, the progress display and the export
 * files. A change of report, period or filter saves the present state with keepShown, alters the
 * choice, then calls run, which passes a fresh ReportProgress to fetch_. While the job works, a
 * timer polls that object and showProgress puts the rows handed over into the model; the
 * continuation stores the result or failure. showState then derives what is visible from kind_,
 * loading_, streamed_, result_ and failure_, so those fields must be set before it is called.
 * runCounter_ tells the newest run from those replaced or cancelled.
 */
#include "features/reports/presentation/reports_screen.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/export/csv_export.h"
#include "core/export/tabular_pdf.h"
#include "core/export/xlsx_export.h"
#include "core/formatting/dual_date.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/owners/data/owners_repository.h"
#include "features/payments/data/document_branding.h"
#include "features/properties/data/properties_repository.h"
#include "features/reports/application/report_presets.h"
#include "features/reports/data/report_progress.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/presentation/report_catalog.h"
#include "features/reports/presentation/report_rail.h"
#include "features/reports/presentation/report_table_model.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/export_options_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/dv_page.h"
#include "ui/components/export_snack.h"
#include "ui/components/progress_ring.h"
#include "ui/components/snack_bars.h"
#include "ui/table/column_fit.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>

namespace dv {

namespace {

// The returned button has no parent yet; the layout it is added to gives it one.
QPushButton* chip(const QString& text) {
    auto* b = new QPushButton(text);
    b->setProperty("dvButton", QStringLiteral("text"));
    b->setProperty("dvTone", QStringLiteral("muted"));
    return b;
}

// The caption and field become children of the returned box through its layout, so the box owns
// the field from here on.
QWidget* labelled(const QString& label, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label);
    setTextStyle(caption, DvTextStyle::BodySmall);
    caption->setProperty("dvTone", QStringLiteral("muted"));
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}

}  // namespace

// Builds the widgets and wires them, but starts no report: the first showEvent does that. A fetch
// function set between construction and that showing therefore serves the first run too.
ReportsScreen::ReportsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      services_(context.services),
      properties_(PropertiesRepository(services_.database(), services_.clock()).watchAll()),
      owners_(ownersStreamProvider(services_.database())) {
    preset_ = ReportPreset::ThisYear;  // 1 January to today
    std::tie(from_, to_) = presetPeriod(*preset_, services_.dates().today());
    // The lambda keeps a plain pointer to the repository, so the services must outlive the
    // screen's runs.
    ReportsRepository* reports = &services_.get<ReportsRepository>();
    fetch_ = [reports](ReportKind kind, QDate from, QDate to, const ReportFilters& filters,
                       std::shared_ptr<ReportProgress> progress) { return reports->fetch(kind, from, to, filters, progress); };

    rail_ = new ReportRail;
    rail_->setSelected(kind_);
    connect(rail_, &ReportRail::selected, this, &ReportsScreen::selectReport);

    // The controls card.
    auto* controls = new QFrame;
    controls->setProperty("dvCard", true);
    auto* flow = new DvFlowLayout(12, controls);
    flow->setContentsMargins(12, 12, 12, 12);
    presets_ = new QWidget;
    auto* presetRow = new QHBoxLayout(presets_);
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->setSpacing(4);
    const std::pair<ReportPreset, QString> presetTexts[] = {
        {ReportPreset::ThisMonth, bi(QStringLiteral("هذا الشهر"), QStringLiteral("This month"))},
        {ReportPreset::LastMonth, bi(QStringLiteral("الشهر الماضي"), QStringLiteral("Last month"))},
        {ReportPreset::ThisYear, bi(QStringLiteral("هذه السنة"), QStringLiteral("This year"))},
        {ReportPreset::Last12Months, bi(QStringLiteral("آخر 12 شهرًا"), QStringLiteral("Last 12 months"))}};
    for (const auto& [preset, text] : presetTexts) {
        QPushButton* b = chip(text);
        // The preset is copied into the lambda, because the loop variable is gone by the time the
        // button is clicked.
        connect(b, &QPushButton::clicked, this, [this, preset = preset] { applyPreset(preset); });
        presetRow->addWidget(b);
    }
    fromField_ = new DvDualDateField(bi(QStringLiteral("من"), QStringLiteral("From")), from_);
    toField_ = new DvDualDateField(bi(QStringLiteral("إلى"), QStringLiteral("To")), to_);
    // A date picked in one field is joined with the stored other end, and setPeriod drops the
    // preset: changing From alone turns "This year" into a period of the user's own.
    connect(fromField_, &DvDualDateField::changed, this, [this](QDate d) { setPeriod(d, to_); });
    connect(toField_, &DvDualDateField::changed, this, [this](QDate d) { setPeriod(from_, d); });
    // The filters keep one width whatever the names they list (the closed box
    // elides, the list shows them whole), so the bar wraps the same way for
    // every office: two rows at the default window.
    property_ = new QComboBox;
    owner_ = new QComboBox;
    for (QComboBox* box : {property_, owner_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    // QComboBox emits activated for a user's pick and not for setCurrentIndex, so
    // rebuildFilterOptions can refill the boxes without starting a run. The "All" item carries an
    // empty id, which becomes no filter.
    connect(property_, &QComboBox::activated, this, [this](int i) {
        const QString id = property_->itemData(i).toString();
        setPropertyFilter(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    connect(owner_, &QComboBox::activated, this, [this](int i) {
        const QString id = owner_->itemData(i).toString();
        setOwnerFilter(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    flow->addWidget(presets_);
    flow->addWidget(fromField_);
    flow->addWidget(toField_);
    flow->addWidget(labelled(bi(QStringLiteral("عقار"), QStringLiteral("Property")), property_));
    flow->addWidget(labelled(bi(QStringLiteral("المالك"), QStringLiteral("Owner")), owner_));
    // The export buttons wrap as one group, never one of them alone on a line.
    auto* exportGroup = new QWidget;
    auto* exportRow = new QHBoxLayout(exportGroup);
    exportRow->setContentsMargins(0, 0, 0, 0);
    exportRow->setSpacing(8);
    for (const auto& [format, text] : {std::pair{QStringLiteral("pdf"), QStringLiteral("PDF")},
                                       std::pair{QStringLiteral("xlsx"), QStringLiteral("Excel")},
                                       std::pair{QStringLiteral("csv"), QStringLiteral("CSV")}}) {
        auto* b = new QPushButton(text);
        // The object name is the format key: exportButton finds the button by it, and the same
        // text goes to exportAs and write to choose the file type.
        b->setObjectName(format);
        connect(b, &QPushButton::clicked, this, [this, format = format] { exportAs(format); });
        exports_ << b;
        exportRow->addWidget(b);
    }
    flow->addWidget(exportGroup);

    // The header line.
    header_ = new QLabel;
    header_->setTextFormat(Qt::PlainText);
    setTextStyle(header_, DvTextStyle::TitleMedium);
    count_ = new QLabel;
    count_->setProperty("dvTone", QStringLiteral("subtle"));
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(header_, 1);
    headerRow->addWidget(count_);

    // The table area: the run's progress, table card or empty state.
    const QString preparing = bi(QStringLiteral("جارٍ إعداد التقرير…"), QStringLiteral("Preparing the report…"));
    const QString cancel = bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel"));
    auto tonedLabel = [](const QString& text, const char* tone) {
        auto* label = new QLabel(text);
        label->setProperty("dvTone", QString::fromLatin1(tone));
        return label;
    };
    spinner_ = new QWidget;
    auto* spinnerBox = new QVBoxLayout(spinner_);
    spinnerBox->addStretch(1);
    ring_ = new ProgressRing(32, &AppColorTokens::primary);
    spinnerBox->addWidget(ring_, 0, Qt::AlignHCenter);
    spinnerBox->addSpacing(12);
    spinnerBox->addWidget(tonedLabel(preparing, "muted"), 0, Qt::AlignHCenter);
    progressCount_ = tonedLabel({}, "subtle");
    spinnerBox->addWidget(progressCount_, 0, Qt::AlignHCenter);
    spinnerBox->addSpacing(8);
    cancel_ = new QPushButton(cancel);
    cancel_->setObjectName(QStringLiteral("cancel-report"));
    // This button and the one in the strip share a slot. They sit in different places because the
    // centred page gives way to the table once rows arrive.
    connect(cancel_, &QPushButton::clicked, this, &ReportsScreen::cancelRun);
    spinnerBox->addWidget(cancel_, 0, Qt::AlignHCenter);
    spinnerBox->addStretch(1);
    // Once a run's first rows show: its progress in a strip under them, which
    // goes with the run without moving a row.
    strip_ = new QWidget;
    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(12, 6, 12, 6);
    stripRow->setSpacing(8);
    stripRing_ = new ProgressRing(16, &AppColorTokens::primary);
    stripRow->addWidget(stripRing_);
    stripRow->addWidget(tonedLabel(preparing, "muted"));
    stripCount_ = tonedLabel({}, "subtle");
    stripRow->addWidget(stripCount_);
    stripRow->addStretch(1);
    stripCancel_ = new QPushButton(cancel);
    stripCancel_->setObjectName(QStringLiteral("cancel-report"));
    connect(stripCancel_, &QPushButton::clicked, this, &ReportsScreen::cancelRun);
    stripRow->addWidget(stripCancel_);
    // Hidden until showState finds a run with rows in the table; it is the only place that shows
    // the strip again.
    strip_->hide();
    // Progress is polled ten times a second at most, so the cost to the UI thread doesn't grow
    // with how often the job reports. run starts the timer; the end of the run or a cancel stops
    // it.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &ReportsScreen::showProgress);
    model_ = new ReportTableModel(this);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("report-table"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    // A row holds a date over its Hijri line at every text size.
    const auto rowHeight = [this] {
        // The two line heights plus 10 pixels of room: with fonts 20 and 16 pixels high, a row is
        // 46 pixels.
        table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(DvTheme::font(14)).height() + QFontMetrics(DvTheme::font(11)).height() + 10);
    };
    rowHeight();
    // The height comes from the theme's fonts, so it is worked out again when the theme changes;
    // otherwise larger text would be cut in rows of the old height.
    connect(&DvTheme::instance(), &DvTheme::changed, table_, rowHeight);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setWordWrap(false);  // a long name gives way with "…" on its one line, never wraps out of its row
    table_->setItemDelegate(new TableCellDelegate(table_));  // a cut cell shows its text whole in a tooltip
    fitColumnsToWidth(table_);
    table_->setFrameShape(QFrame::NoFrame);
    tableCard_ = new QFrame;
    tableCard_->setProperty("dvCard", true);
    auto* cardBox = new QVBoxLayout(tableCard_);
    cardBox->setContentsMargins(1, 1, 1, 1);
    cardBox->setSpacing(0);
    cardBox->addWidget(table_);
    cardBox->addWidget(strip_);
    error_ = new QLabel;
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->setProperty("dvTone", QStringLiteral("danger"));
    auto* areaHost = new QWidget;
    // The pages are switched by pointer in showState, so their order in the stack doesn't matter.
    // The empty state is added last and replaced when the report changes.
    area_ = new QStackedLayout(areaHost);
    area_->addWidget(spinner_);
    area_->addWidget(tableCard_);
    area_->addWidget(error_);
    rebuildEmptyState();

    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(controls);
    column->addLayout(headerRow);
    column->addWidget(areaHost, 1);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(rail_);
    row->addWidget(main, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DvPage(bi(QStringLiteral("التقارير"), QStringLiteral("Reports")), body));

    // A change in the properties or owners refills the filter boxes but doesn't run the report
    // again.
    connect(properties_.get(), &LiveQueryBase::changed, this, &ReportsScreen::rebuildFilterOptions);
    connect(owners_.get(), &LiveQueryBase::changed, this, &ReportsScreen::rebuildFilterOptions);
    rebuildFilterOptions();
    // Must come after the widgets, the model and the empty state exist, since showState touches
    // them all.
    showState();
}

// Defined here and not in the header, where Property and Owner are only declared: destroying the
// two live queries needs the complete types.
ReportsScreen::~ReportsScreen() = default;

// Reports are not live: the first showing and every later one (the section
// kept while others were shown, the window back from the tray) run the report
// with the screen's choices, a preset's period taken from the day it is shown.
void ReportsScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    keepShown();
    // The period is recalculated only while a preset is followed. With "This year", a screen
    // hidden on 31 December and shown on 1 January moves to the new year; dates set by hand are
    // left alone.
    if (preset_) {
        const auto [from, to] = presetPeriod(*preset_, services_.dates().today());
        showPeriod(from, to);
    }
    run();
}

// Null for a format that has no button.
QPushButton* ReportsScreen::exportButton(const QString& format) const {
    for (QPushButton* b : exports_)
        if (b->objectName() == format) return b;
    return nullptr;
}

// The old result is dropped before the run, unlike on a change of period or filter: headers and
// column sets are taken from kind_, so rows of another report must not be shown under them.
// keepShown has already copied that result for a cancel to bring back.
void ReportsScreen::selectReport(ReportKind kind) {
    keepShown();
    kind_ = kind;
    rail_->setSelected(kind);
    result_.reset();
    failure_.reset();
    rebuildEmptyState();
    run();
}

void ReportsScreen::applyPreset(ReportPreset preset) {
    keepShown();
    preset_ = preset;
    const auto [from, to] = presetPeriod(preset, services_.dates().today());
    showPeriod(from, to);
    run();
}

// Clearing the preset is what keeps these dates: showEvent would otherwise replace them at the
// next showing.
void ReportsScreen::setPeriod(QDate from, QDate to) {
    keepShown();
    preset_.reset();
    showPeriod(from, to);
    run();
}

// Keeps the stored dates and the two fields in step. It doesn't run the report; its callers do so
// afterwards.
void ReportsScreen::showPeriod(QDate from, QDate to) {
    from_ = from;
    to_ = to;
    fromField_->setValue(from);
    toField_->setValue(to);
}

void ReportsScreen::setPropertyFilter(const std::optional<QString>& propertyId) {
    keepShown();
    propertyId_ = propertyId;
    // Brings the box in line with the stored id, which matters when the filter is set from code
    // and not by a pick in the box.
    rebuildFilterOptions();
    run();
}

void ReportsScreen::setOwnerFilter(const std::optional<QString>& ownerId) {
    keepShown();
    ownerId_ = ownerId;
    rebuildFilterOptions();
    run();
}

// Call this before changing a choice, or the copy would pair the old result with the new choice.
// While a run is under way the copy is left alone, so it stays the last settled state: from
// Income, choosing Vat and then CashFlow before Vat has finished, a cancel returns to Income.
void ReportsScreen::keepShown() {
    if (!loading_) beforeRun_ = Shown{kind_, from_, to_, preset_, propertyId_, ownerId_, result_, failure_};
}

void ReportsScreen::run() {
    // The run this one replaces would be dropped: it stops early instead.
    if (progress_) progress_->cancel();
    progress_ = std::make_shared<ReportProgress>();
    // The continuation carries its own number. If run 5 is replaced by run 6, run 5's late answer
    // finds 5 against 6 and is dropped without touching the newer run's state.
    const quint64 mine = ++runCounter_;
    loading_ = true;
    streamed_ = 0;  // an older run's rows are dropped with its progress
    // Called at once, with the new progress object in place, so the former run's percentage and
    // count don't linger until the first timer tick.
    showProgress();
    progressTimer_->start();
    showState();
    continueOn(fetch_(kind_, from_, to_, ReportFilters{propertyId_, ownerId_}, progress_), this, [this, mine](const Result<ReportData>& r) {
        if (mine != runCounter_) return;  // a newer run is under way, or this one was cancelled
        loading_ = false;
        progress_.reset();
        progressTimer_->stop();
        // The run has settled, so there is nothing left to return to; the next keepShown takes
        // this outcome as its starting point.
        beforeRun_.reset();
        if (r.isOk()) {
            result_ = r.value();
            failure_.reset();
            // completeShownRows counts on streamed_, so that is reset only after this call. Rows
            // the job handed over since the last tick need no separate fetch: the result holds
            // them. When this gives false, showState fills the table from the result.
            modelShowsResult_ = completeShownRows(*result_);
        } else {
            // A failed run leaves no result, even if some of its rows were already in the table:
            // showState puts the error text in the table's place.
            result_.reset();
            failure_ = failureText(r.failure());
        }
        streamed_ = 0;
        showState();
    });
}

void ReportsScreen::cancelRun() {
    // With no run under way there is no progress object to cancel and no state to restore.
    if (!loading_) return;
    progress_->cancel();
    progress_.reset();
    ++runCounter_;  // whatever the cancelled job still gives is dropped
    loading_ = false;
    streamed_ = 0;
    // The table may hold part of the cancelled run's rows, so showState has to load the restored
    // result into it again.
    modelShowsResult_ = false;
    progressTimer_->stop();
    if (beforeRun_) {
        Shown before = std::move(*beforeRun_);
        beforeRun_.reset();
        // Compared before kind_ is overwritten. The empty state's icon and title depend on the
        // report, so it is rebuilt only when that differs.
        const bool otherKind = before.kind != kind_;
        kind_ = before.kind;
        from_ = before.from;
        to_ = before.to;
        preset_ = before.preset;
        propertyId_ = before.propertyId;
        ownerId_ = before.ownerId;
        result_ = std::move(before.result);
        failure_ = std::move(before.failure);
        rail_->setSelected(kind_);
        fromField_->setValue(from_);
        toField_->setValue(to_);
        if (otherKind) rebuildEmptyState();
        rebuildFilterOptions();
    }
    showState();
}

void ReportsScreen::showProgress() {
    if (!progress_) return;
    // Rows are taken first, so that streamed_ already includes them when the count below is worked
    // out.
    if (ReportTable rows = progress_->takeRows(); !rows.empty()) showRowsSoFar(std::move(rows));
    const int perMille = progress_->perMille();
    // The larger of the two counts is shown: with 200 rows in the table and 150 reported, the line
    // says 200, never fewer than the user can see.
    const int rows = std::max(progress_->rows(), streamed_);  // rows may be handed before they are told
    QStringList parts;
    // A negative value means the share is not known, and the percentage is left out. Whole
    // percents are cut, not rounded: 437 gives 43%.
    if (perMille >= 0) parts << QString::number(perMille / 10) + QLatin1Char('%');
    if (rows > 0) parts << CurrentLanguage::catalogue().reportRowsCount(rows);
    for (ProgressRing* ring : {ring_, stripRing_}) ring->setPerMille(perMille);
    for (QLabel* line : {progressCount_, stripCount_}) {
        line->setText(parts.join(QStringLiteral(" · ")));
        // With neither a percentage nor rows to tell, the line is hidden rather than left blank.
        line->setVisible(!parts.isEmpty());
    }
}

void ReportsScreen::showRowsSoFar(ReportTable rows) {
    // Read before the count is raised. Batches of 300 and then 200 rows give true with streamed_
    // at 300, then false with 500: the first resets the model, the second is appended.
    const bool first = streamed_ == 0;
    streamed_ += static_cast<int>(rows.size());
    if (!first) {
        model_->append(rows);
        return;
    }
    // The run's first rows take the place of what showed.
    model_->show(reportHeaders(kind_), ReportData{std::move(rows), std::nullopt}, reportNumericColumns(kind_), reportWholeColumns(kind_),
                 reportCodeColumns(kind_), reportNameColumns(kind_));
    // Partial rows without totals are not the result, even if an earlier one was in the table. The
    // showState call then switches from the centred progress to the table and its strip.
    modelShowsResult_ = false;
    showState();
}

// The rows of a finished run after those it handed over, then its totals:
// the table is completed, not made again. False when it handed none.
bool ReportsScreen::completeShownRows(const ReportData& result) {
    const auto shown = static_cast<std::size_t>(streamed_);
    // Completing relies on the rows shown being the result's first ones: with 300 shown of 1000,
    // the model adds the other 700 and the totals. If more are shown than the result holds, that
    // can't be so, and the table is filled afresh.
    if (shown == 0 || shown > result.rows.size()) return false;
    model_->complete(result);
    return true;
}

void ReportsScreen::rebuildEmptyState() {
    // Null on the constructor's call. Taking a widget out of the layout doesn't delete it;
    // deleteLater does so once control is back in the event loop. Callers go on to showState,
    // which picks the current page again.
    if (empty_) {
        area_->removeWidget(empty_);
        empty_->deleteLater();
    }
    empty_ = new DvEmptyState(reportIcon(kind_), reportTitle(kind_), {});
    area_->addWidget(empty_);
}

void ReportsScreen::rebuildFilterOptions() {
    auto fill = [](QComboBox* box, const std::optional<QString>& chosen, auto&& items) {
        box->clear();
        box->addItem(bi(QStringLiteral("الكل"), QStringLiteral("All")), QString());
        for (const auto& [id, name] : items) box->addItem(name, id);
        // findData gives -1 for an id not in the list, and the maximum turns that into 0, the
        // "All" item.
        box->setCurrentIndex(chosen ? std::max(0, box->findData(*chosen)) : 0);
    };
    std::vector<std::pair<QString, QString>> properties, owners;
    for (const Property& p : properties_->value().value_or(std::vector<Property>{})) properties.emplace_back(p.id, p.name);
    for (const Owner& o : owners_->value().value_or(std::vector<Owner>{})) owners.emplace_back(o.id, o.name);
    fill(property_, propertyId_, properties);
    fill(owner_, ownerId_, owners);
}

// Can be called at any time after construction, as it works from the stored fields alone. The
// order of its page choices matters: rows of a running report come first, then the centred
// progress, then a failure, then a result with rows, and last the empty state.
void ReportsScreen::showState() {
    const bool asOf = isAsOfReport(kind_);
    presets_->setVisible(!asOf);
    fromField_->setVisible(!asOf);
    // The as-of reports relabel the end date; the field keeps its value.
    toField_->setLabel(asOf ? bi(QStringLiteral("كما في"), QStringLiteral("As of")) : bi(QStringLiteral("إلى"), QStringLiteral("To")));

    QString header = reportTitle(kind_);
    if (kind_ == ReportKind::Income || kind_ == ReportKind::Vat || kind_ == ReportKind::CashFlow)
        header += QStringLiteral(" · ") + bi(QStringLiteral("على الأساس النقدي"), QStringLiteral("Cash basis"));
    header_->setText(header);
    // A run's rows so far are counted in its strip; the header counts a result.
    const bool rowsSoFar = loading_ && streamed_ > 0;
    // Once a new run's rows show, the count of the earlier result still held in result_ would not
    // match the table, so it is hidden.
    count_->setVisible(result_.has_value() && !rowsSoFar);
    if (result_) count_->setText(CurrentLanguage::catalogue().reportRowsCount(static_cast<qint64>(result_->rows.size())));

    const bool hasRows = result_ && !result_->rows.empty();
    // Exports take a whole result: beside a run's first rows they show, but off.
    for (QPushButton* b : exports_) {
        // While a run has no rows yet the buttons are hidden, even if an earlier result is still
        // held.
        b->setVisible((hasRows && !loading_) || rowsSoFar);
        b->setEnabled(!loading_);
    }
    strip_->setVisible(rowsSoFar);
    if (rowsSoFar) {
        area_->setCurrentWidget(tableCard_);
    } else if (loading_) {
        area_->setCurrentWidget(spinner_);
    } else if (failure_) {
        error_->setText(*failure_);
        area_->setCurrentWidget(error_);
    } else if (hasRows) {
        // The model is filled once per result and the flag set in the same step. A later call for
        // the same result, or one after the streamed table was completed, leaves the model alone,
        // so the view isn't reset and keeps its scroll position.
        if (!std::exchange(modelShowsResult_, true))
            model_->show(reportHeaders(kind_), *result_, reportNumericColumns(kind_), reportWholeColumns(kind_),
                 reportCodeColumns(kind_), reportNameColumns(kind_));
        area_->setCurrentWidget(tableCard_);
    } else {
        // The cast holds because rebuildEmptyState is the one place that sets empty_, and it
        // creates a DvEmptyState. The text is set on each pass, as the same widget serves both a
        // result without rows and a report with no result, such as after cancelling the first run.
        static_cast<DvEmptyState*>(empty_)->titleLabel()->setText(
            result_ ? bi(QStringLiteral("لا توجد بيانات في هذه الفترة"), QStringLiteral("No data in this period")) : reportTitle(kind_));
        area_->setCurrentWidget(empty_);
    }
}

QString ReportsScreen::subtitle() const {
    // Dates as the From and To fields show them, never the stored ISO text.
    const auto shown = [](QDate d) { return formatDualDate(d, CurrentLanguage::localeName()); };
    QStringList parts;
    // An as-of report has one date, the period's end; from_ is kept but not printed.
    if (isAsOfReport(kind_))
        parts << bi(QStringLiteral("كما في"), QStringLiteral("As of")) + QLatin1Char(' ') + shown(to_);
    else
        parts << bi(QStringLiteral("من"), QStringLiteral("From")) + QLatin1Char(' ') + shown(from_) + QStringLiteral(" — ") +
                     bi(QStringLiteral("إلى"), QStringLiteral("To")) + QLatin1Char(' ') + shown(to_);
    // Looks the id up in the live list as it is now. A list not loaded yet, or an id not in it,
    // gives an empty name after the caption.
    auto nameOf = [](const auto& list, const QString& id) {
        for (const auto& item : list.value().value_or(std::remove_cvref_t<decltype(*list.value())>{}))
            if (item.id == id) return item.name;
        return QString();
    };
    if (propertyId_) parts << bi(QStringLiteral("عقار"), QStringLiteral("Property")) + QStringLiteral(": ") + nameOf(*properties_, *propertyId_);
    if (ownerId_) parts << bi(QStringLiteral("المالك"), QStringLiteral("Owner")) + QStringLiteral(": ") + nameOf(*owners_, *ownerId_);
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> ReportsScreen::exportAs(const QString& format) {
    if (loading_ || !result_) return std::nullopt;
    const ReportData labelled = labelledReport(*result_);  // the copy taken when the button is pressed
    // The options are asked for only when a PDF is wanted and the brand state is registered;
    // otherwise the file is written straight away with default options.
    if (format != QStringLiteral("pdf") || !services_.registry().has<DocBrandState>()) return write(format, labelled, {});
    // Held by a shared pointer because the callback stores the path in it and may outlive this
    // call. The return value holds that path only if the callback ran before the return.
    auto written = std::make_shared<std::optional<QString>>();
    askDocExportOptions(this, services_.get<DocBrandState>(),
                        [self = QPointer<ReportsScreen>(this), labelled, written](Result<std::optional<DocExportOptions>> r) {
                            // The screen may be destroyed while the options are being asked for;
                            // the QPointer is then null and nothing is written. An answer without
                            // options counts as a cancel and writes no file either.
                            if (!self) return;
                            if (r.isErr()) self->services_.snackBars().showFailure(r.failure());
                            else if (r.value()) *written = self->write(QStringLiteral("pdf"), labelled, *r.value());
                        });
    return *written;
}

// Expects rows whose stored keys are already replaced by labels. A format other than csv or xlsx
// is written as PDF, the only one that uses the options, the brand and the subtitle.
std::optional<QString> ReportsScreen::write(const QString& format, const ReportData& labelled, const DocExportOptions& options) {
    const ExportTarget target{services_.folders(), services_.clock()};
    const QString stem = reportKey(kind_);
    const QList<QStringList> rows(labelled.rows.begin(), labelled.rows.end());
    QString path;
    // An exporter that throws ends here as a snack bar and an empty return, so the exported
    // message below is shown only for a file that was written.
    try {
        if (format == QStringLiteral("csv")) {
            path = exportCsv(target, reportHeaders(kind_), stem, rows, labelled.totals);
        } else if (format == QStringLiteral("xlsx")) {
            path = exportXlsx(target, reportHeaders(kind_), stem, rows, CurrentLanguage::localeName().startsWith(QStringLiteral("ar")),
                              reportTitle(kind_), labelled.totals, reportNumericColumns(kind_));
        } else {
            const DocBrand brand = services_.registry().has<DocumentBranding>() ? services_.get<DocumentBranding>().brand() : DocBrand{};
            path = exportTabularPdf(target, brand, reportHeaders(kind_), stem, CurrentLanguage::catalogue(), rows, subtitle(),
                                    reportTitle(kind_), labelled.totals, options);
        }
    } catch (const std::exception& e) {
        services_.snackBars().show(bi(QStringLiteral("تعذّر التصدير: "), QStringLiteral("Export failed: ")) + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    showExportedSnack(services_.snackBars(), services_.opener(), path);
    return path;
}

}  // namespace dv

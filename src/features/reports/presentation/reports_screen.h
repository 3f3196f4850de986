#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "core/pdf/doc_brand.h"
#include "features/reports/domain/report_data.h"
#include "features/reports/domain/report_kind.h"
#include "features/seam/section_pages.h"

#include <QDate>
#include <QFuture>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTableView;
class QTimer;

namespace dv {

class DvDualDateField;
class FeatureServices;
class ProgressRing;
class ReportProgress;
class ReportRail;
class ReportTableModel;
struct Owner;
struct Property;
enum class ReportPreset;

// The Reports section: the rail of nine reports, the period (or as-of date)
// and the two filters, the result table with its totals, and the exports.
// Every change runs the report; only the newest run's result is shown. The
// section is kept while others are shown, so each showing runs the report
// again with its choices: what was written meanwhile is in it, and a period
// a preset set ends on the day it is shown (a period typed in stays). A run
// shows how far it has come and can be cancelled: the screen then shows what
// it showed before, with the report, period and filters of that result. The
// rows a run hands over show as they come, with its progress in a strip above
// them; its result then completes that table with the totals.
class ReportsScreen final : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QFuture<Result<ReportData>>(ReportKind, QDate, QDate, const ReportFilters&,
                                                            std::shared_ptr<ReportProgress>)>;

    explicit ReportsScreen(const PageContext& context, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    // Where runs go; the reports repository unless a test says otherwise.
    void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }

    void selectReport(ReportKind kind);
    // The preset's period from today, kept: each later showing takes it from that day's today.
    void applyPreset(ReportPreset preset);
    // A period of the user's own: it stays as it is at later showings.
    void setPeriod(QDate from, QDate to);
    void setPropertyFilter(const std::optional<QString>& propertyId);
    void setOwnerFilter(const std::optional<QString>& ownerId);
    // The path written, or none (no result or a run under way, cancelled, or failed: a snack bar says why).
    std::optional<QString> exportAs(const QString& format);
    // Stops the run under way (the Cancel button).
    void cancelRun();

    ReportKind kind() const { return kind_; }
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    // The preset the period follows; none once a date was set by hand.
    std::optional<ReportPreset> preset() const { return preset_; }
    bool isLoading() const { return loading_; }
    const std::optional<ReportData>& result() const { return result_; }
    QString subtitle() const;
    ReportRail* rail() const { return rail_; }
    QTableView* table() const { return table_; }
    QLabel* headerLine() const { return header_; }
    QLabel* countLine() const { return count_; }
    QLabel* errorLine() const { return error_; }
    QWidget* emptyState() const { return empty_; }
    QWidget* presets() const { return presets_; }
    DvDualDateField* fromField() const { return fromField_; }
    DvDualDateField* toField() const { return toField_; }
    QComboBox* propertyFilter() const { return property_; }
    QComboBox* ownerFilter() const { return owner_; }
    QPushButton* exportButton(const QString& format) const;
    // The run's progress and Cancel: centred until its first rows show, then
    // in the strip above them.
    QPushButton* cancelButton() const { return streamed_ > 0 ? stripCancel_ : cancel_; }
    ProgressRing* progressRing() const { return streamed_ > 0 ? stripRing_ : ring_; }
    QLabel* progressLine() const { return streamed_ > 0 ? stripCount_ : progressCount_; }
    QWidget* progressStrip() const { return strip_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // What the screen shows when no run is under way; a cancelled run returns to it.
    struct Shown {
        ReportKind kind;
        QDate from, to;
        std::optional<ReportPreset> preset;
        std::optional<QString> propertyId, ownerId;
        std::optional<ReportData> result;
        std::optional<QString> failure;
    };

    void keepShown();
    void showPeriod(QDate from, QDate to);
    void run();
    void showProgress();
    void showRowsSoFar(ReportTable rows);
    bool completeShownRows(const ReportData& result);
    void showState();
    void rebuildEmptyState();
    void rebuildFilterOptions();
    std::optional<QString> write(const QString& format, const ReportData& labelled, const DocExportOptions& options);

    FeatureServices& services_;
    Fetch fetch_;
    std::unique_ptr<LiveQuery<std::vector<Property>>> properties_;
    std::unique_ptr<LiveQuery<std::vector<Owner>>> owners_;
    ReportKind kind_ = ReportKind::Income;
    QDate from_;
    QDate to_;
    std::optional<ReportPreset> preset_;
    std::optional<QString> propertyId_;
    std::optional<QString> ownerId_;
    std::optional<ReportData> result_;
    std::optional<QString> failure_;
    bool loading_ = false;
    quint64 runCounter_ = 0;
    std::shared_ptr<ReportProgress> progress_;  // of the newest run
    int streamed_ = 0;                          // rows of the newest run in the table so far
    bool modelShowsResult_ = false;             // the table holds result_, totals and all
    std::optional<Shown> beforeRun_;

    ReportRail* rail_;
    QWidget* presets_;
    DvDualDateField* fromField_;
    DvDualDateField* toField_;
    QComboBox* property_;
    QComboBox* owner_;
    QList<QPushButton*> exports_;
    QLabel* header_;
    QLabel* count_;
    QLabel* error_;
    QStackedLayout* area_;
    QWidget* spinner_;
    ProgressRing* ring_;
    QLabel* progressCount_;
    QPushButton* cancel_;
    QWidget* strip_;
    ProgressRing* stripRing_;
    QLabel* stripCount_;
    QPushButton* stripCancel_;
    QTimer* progressTimer_;
    QWidget* tableCard_;
    QTableView* table_;
    ReportTableModel* model_;
    QWidget* empty_ = nullptr;
};

}  // namespace dv

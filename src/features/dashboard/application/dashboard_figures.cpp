#include "features/dashboard/application/dashboard_figures.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/time/date_source.h"
#include "features/dashboard/data/dashboard_repository.h"

namespace dv {

DashboardFigures::DashboardFigures(AppDatabase& db, const DashboardRepository& repository, QObject* parent)
    : QObject(parent),
      repository_(repository),
      // The newest journal row: its value is not read, only that it changed.
      journal_(db.watch<std::int64_t>({QStringLiteral("change_log")}, [](DbSession& s) -> Result<std::int64_t> {
          const SqlRows rows = s.select(QStringLiteral("SELECT seq FROM change_log ORDER BY seq DESC LIMIT 1"));
          if (rows.empty()) return std::int64_t{0};
          const auto* seq = std::get_if<std::int64_t>(&rows.at(0, 0));
          return seq ? *seq : std::int64_t{0};
      })) {
    connect(journal_.get(), &LiveQueryBase::changed, this, &DashboardFigures::request);
    // Overdue, occupancy, expiry and this month count from today.
    connect(&db.dates(), &DateSource::dateChanged, this, &DashboardFigures::request);
}

DashboardFigures::~DashboardFigures() = default;

void DashboardFigures::request() {
    if (running_) {
        waiting_ = true;  // one more after this one covers every write so far
        return;
    }
    start();
}

void DashboardFigures::start() {
    running_ = true;
    ++computes_;
    continueOn(repository_.compute(), this, [this](const Result<DashboardData>& r) {
        running_ = false;
        value_ = r;
        emit changed();
        if (std::exchange(waiting_, false)) start();
    });
}

}  // namespace dv

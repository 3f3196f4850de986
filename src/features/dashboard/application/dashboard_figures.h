#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "features/dashboard/domain/dashboard_data.h"

#include <QObject>

#include <memory>
#include <optional>

namespace dv {

class AppDatabase;
class DashboardRepository;

// The dashboard's figures, computed again after every new journal row and
// when the date moves. At
// most one compute runs and one waits: a burst of writes costs two computes
// and ends in the latest state.
class DashboardFigures final : public QObject {
    Q_OBJECT
public:
    DashboardFigures(AppDatabase& db, const DashboardRepository& repository, QObject* parent = nullptr);
    ~DashboardFigures() override;

    // None until the first compute ends; then its data or its failure.
    const std::optional<Result<DashboardData>>& value() const { return value_; }
    int computes() const { return computes_; }

signals:
    void changed();

private:
    void request();
    void start();

    const DashboardRepository& repository_;
    std::unique_ptr<LiveQuery<std::int64_t>> journal_;
    std::optional<Result<DashboardData>> value_;
    bool running_ = false;
    bool waiting_ = false;
    int computes_ = 0;
};

}  // namespace dv

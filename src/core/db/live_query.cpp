#include "core/db/live_query.h"

#include <QTimer>

namespace dv {

LiveQueryBase::LiveQueryBase(AppDatabase* db, QSet<QString> tables, QObject* parent)
    : QObject(parent), db_(db), tables_(std::move(tables)) {
    connect(db, &AppDatabase::tablesCommitted, this, &LiveQueryBase::onCommitted);
}

void LiveQueryBase::start() {
    running_ = true;
    runOnce();
}

void LiveQueryBase::onCommitted(const QSet<QString>& tables) {
    if (!tables.intersects(tables_)) return;
    if (running_) {
        stale_ = true;
        return;
    }
    schedule();
}

void LiveQueryBase::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        if (!db_) return;
        running_ = true;
        runOnce();
    });
}

void LiveQueryBase::finished(std::optional<AppFailure> failure) {
    running_ = false;
    failure_ = std::move(failure);
    state_ = failure_ ? State::Error : State::Data;
    emit changed();
    if (std::exchange(stale_, false)) schedule();
}

}  // namespace dv

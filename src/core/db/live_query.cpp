#include "core/db/live_query.h"

#include <QTimer>

namespace dv {

LiveQueryBase::LiveQueryBase(AppDatabase* db, QSet<QString> tables, QObject* parent)
    : QObject(parent), db_(db), tables_(std::move(tables)) {
    connect(db, &AppDatabase::tablesCommitted, this, &LiveQueryBase::onCommitted);
}

void LiveQueryBase::start() {
    running_ = true;
    starting_ = true;
    runOnce();
    starting_ = false;
}

void LiveQueryBase::onCommitted(const QSet<QString>& tables) {
    if (tables.intersects(tables_)) refresh();
}

void LiveQueryBase::refresh() {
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
    if (starting_) {
        // A job done before its continuation was attached reports at once,
        // still inside watch(): report on the next turn, once the caller has connected.
        QMetaObject::invokeMethod(
            this, [this, failure = std::move(failure)]() mutable { finished(std::move(failure)); }, Qt::QueuedConnection);
        return;
    }
    running_ = false;
    failure_ = std::move(failure);
    state_ = failure_ ? State::Error : State::Data;
    emit changed();
    if (std::exchange(stale_, false)) schedule();
}

}  // namespace dv

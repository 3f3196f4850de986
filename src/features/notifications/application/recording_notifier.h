#pragma once

#include "features/notifications/application/notifier.h"

#include <QList>
#include <QSet>

#include <utility>

namespace dv {

// For tests: keeps every notice asked for; the calls numbered in `failing`
// (from 0) fail.
class RecordingNotifier final : public Notifier {
public:
    VoidResult init() override {
        ++inits;
        return okVoid();
    }
    QFuture<VoidResult> show(const QString& title, const QString& body) override {
        const int call = calls++;
        if (failing.contains(call)) return QtFuture::makeReadyFuture(VoidResult(UnexpectedFailure{}));
        shown.append({title, body});
        return QtFuture::makeReadyFuture(okVoid());
    }

    int inits = 0;
    int calls = 0;
    QSet<int> failing;
    QList<std::pair<QString, QString>> shown;
};

}  // namespace dv

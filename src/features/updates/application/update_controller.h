#pragma once

#include "features/updates/application/update_state.h"

#include <QObject>

namespace dv {

class UpdateService;

// The state of updating for the whole run: checks the feed once (shortly after
// creation), offers the release, and downloads, verifies and starts its
// installer on request. Lives as long as the run; everything on the UI thread.
class UpdateController final : public QObject {
    Q_OBJECT
public:
    explicit UpdateController(UpdateService& service, QObject* parent = nullptr);

    const UpdateState& state() const { return state_; }

    // Starts the download from the phase available or error (the About card may
    // call it at any time); does nothing without a release or while one runs.
    void downloadAndInstall();
    void dismiss();

signals:
    void stateChanged();

private:
    void check();
    void setState(UpdateState next);

    UpdateService& service_;
    UpdateState state_;
};

}  // namespace dv

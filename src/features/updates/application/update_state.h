#pragma once

#include "features/updates/domain/update_info.h"

#include <optional>

namespace dv {

enum class UpdatePhase { checking, none, available, downloading, launching, error };

// Where updating stands for this run. Values are replaced whole, never edited in place.
struct UpdateState {
    UpdatePhase phase = UpdatePhase::checking;
    std::optional<UpdateInfo> info;
    std::optional<DownloadProgress> progress;
    bool dismissed = false;

    // A copy with the given values replaced; info is always kept.
    UpdateState copyWith(std::optional<UpdatePhase> newPhase,
                         std::optional<std::optional<DownloadProgress>> newProgress = std::nullopt,
                         std::optional<bool> newDismissed = std::nullopt) const {
        UpdateState next = *this;
        if (newPhase) next.phase = *newPhase;
        if (newProgress) next.progress = *newProgress;
        if (newDismissed) next.dismissed = *newDismissed;
        return next;
    }

    bool showBanner() const {
        return !dismissed && (phase == UpdatePhase::available || phase == UpdatePhase::downloading ||
                              phase == UpdatePhase::launching || phase == UpdatePhase::error);
    }

    bool operator==(const UpdateState&) const = default;
};

}  // namespace dv

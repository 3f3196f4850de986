#pragma once

#include <QString>

#include <cstdint>

namespace dv {

// One release announced by the feed.
struct UpdateInfo {
    QString version;  // exactly as the feed gives it
    QString url;      // where the installer is downloaded from
    QString notes;    // empty when the feed gives none
    QString sha256;   // the installer's digest, lower-case hexadecimal
    bool operator==(const UpdateInfo&) const = default;
};

// How far an installer download has come; total is -1 when the size is not known.
struct DownloadProgress {
    std::int64_t received = 0;
    std::int64_t total = -1;
    bool operator==(const DownloadProgress&) const = default;
};

}  // namespace dv

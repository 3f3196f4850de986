#pragma once

#include <QString>

namespace dv {

// The version of this build, shown in the shell's footer and compared with the feed.
inline constexpr char kAppVersion[] = "0.1.1";

// True when the feed's version is newer than the current one. Only the first
// three dot-separated numbers count; a "+build" suffix is ignored and a part
// that is no number counts as 0 (so "0.1.2-beta" is not newer than "0.1.1").
bool isNewerVersion(const QString& candidate, const QString& current);

// True when the version text may become part of a file name: [0-9A-Za-z.+-]+,
// so a feed cannot steer the installer's path.
bool isFileNameSafeVersion(const QString& version);

}  // namespace dv

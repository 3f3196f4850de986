#pragma once

#include "ui/components/snack_bars.h"

#include <QString>

#include <vector>

namespace dv {

class SystemOpener;

// `SnackMessage::durationMs` of a bar that stays until it is dismissed: by its
// close button, its action, or the next bar in its place.
inline constexpr int kSnackUntilDismissed = 0;

// Long enough to read a path and decide; it counts only while the bar is in
// sight (not while a dialog covers the window), and then the bar goes.
inline constexpr int kExportedSnackStays = 10 * 1000;

// "Exported to: " and then the path on a line of its own, left to right:
// wrapped inside an Arabic line, the path's pieces changed places.
QString exportedText(const QString& path);

// "Exported to: <path>" with "Open" and "Show in folder", which keep the bar
// (showFileBar: what the system could not do is said in its place, with the
// path), then `more`. By default it stays until dismissed: a path is there to
// be read, copied or opened when the user likes.
void showExportedSnack(SnackBars& bars, SystemOpener& opener, const QString& path, std::vector<SnackAction> more = {},
                       int durationMs = kSnackUntilDismissed);

}  // namespace dv

#pragma once

#include <QString>

namespace dv {

class SnackBars;
class SystemOpener;

// "Exported to: <path>", kept until dismissed, with "Open" handing the file to
// the system's program; a program that cannot start is reported in its place.
void showExportedSnack(SnackBars& bars, SystemOpener& opener, const QString& path);

}  // namespace dv

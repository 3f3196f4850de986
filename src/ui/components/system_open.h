#pragma once

#include "ui/components/export_snack.h"
#include "ui/components/snack_bars.h"

#include <QString>

#include <vector>

namespace dv {

class SystemOpener;

// Every file, folder or web link the interface opens goes through here. The
// system's program gets it (SystemOpener::openWithSystemApp); when none can be
// started the user is not left with nothing: a bar says where the file is,
// with "Show in folder" and "Copy path", or, for a web link, offers "Copy link".
void openOrShowWhere(SnackBars& bars, SystemOpener& opener, const QString& target);

// The bar openOrShowWhere raises for a file or folder no program opened:
// where it is, "Show in folder" and "Copy path".
void showWhere(SnackBars& bars, SystemOpener& opener, const QString& path);

// A document the application has just written, handed to the system's program.
// A program may start and show nothing (no viewer for the type), so a bar says
// where the file is all the same, with "Show in folder" and "Copy path"; when no
// program starts at all it says that too.
void openAndShowWhere(SnackBars& bars, SystemOpener& opener, const QString& path);

// The bar's text when `path` was written and handed to its program.
QString savedText(const QString& path);

// What a bar about one file offers, in the order given.
enum class FileAction { Open, ShowInFolder, CopyPath };

// A bar about the file at `path`: `text` (which says where the file is), the
// `actions`, then the screen's own `more`. "Open" and "Show in folder" keep
// the bar. When the system cannot do one of them the bar says so in its
// place, still with where the file is, the same actions, "Copy path" and
// `more`; "Copy path" puts the path on the clipboard and closes the bar.
void showFileBar(SnackBars& bars, SystemOpener& opener, const QString& path, const QString& text, std::vector<FileAction> actions,
                 std::vector<SnackAction> more = {}, int durationMs = kExportedSnackStays);

// The bar's text when the file's folder could not be shown.
QString folderNotShownText(const QString& path);

// The bar's text when `target` could not be opened: the file's or folder's
// location on a line of its own, left to right; a link's advice.
QString notOpenedText(const QString& target);

// A link no program took (a chat, a map): `message`, and "Copy link" puts the
// link on the clipboard. The bar stays until it is closed.
void showLinkNotOpened(SnackBars& bars, const QString& message, const QString& link);
// The label of the action that puts such a link on the clipboard.
QString copyLinkText();

// After `lead`, the file's name on a line of its own and its folder on the next,
// each kept left to right inside an Arabic line. A label may wrap the folder
// after its separators and the name after its dashes, so neither is ever cut off.
QString textWithPath(const QString& lead, const QString& path);
// After `lead`, a folder's whole path on a line of its own, kept left to right
// and wrapped only after its separators.
QString textWithFolder(const QString& lead, const QString& folder);

}  // namespace dv

#pragma once

#include <QString>

namespace dv {

class SnackBars;
class SystemOpener;

// Every file, folder or web link the interface opens goes through here. The
// system's program gets it (SystemOpener::openWithSystemApp); when none can be
// started the user is not left with nothing: a bar says where the file is,
// with "Show in folder" and "Copy path", or, for a web link, offers "Copy link".
void openOrShowWhere(SnackBars& bars, SystemOpener& opener, const QString& target);

// The bar openOrShowWhere raises for a file or folder no program opened:
// where it is, "Show in folder" and "Copy path".
void showWhere(SnackBars& bars, SystemOpener& opener, const QString& path);

// The bar's text when `target` could not be opened: the file's or folder's
// location on a line of its own, left to right; a link's advice.
QString notOpenedText(const QString& target);

// A link no program took (a chat, a map): `message`, and "Copy link" puts the
// link on the clipboard. The bar stays until it is closed.
void showLinkNotOpened(SnackBars& bars, const QString& message, const QString& link);

// A path on a line of its own after `lead`, kept left to right inside an Arabic line.
QString textWithPath(const QString& lead, const QString& path);

}  // namespace dv

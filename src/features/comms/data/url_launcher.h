#pragma once

#include <QFuture>
#include <QSet>
#include <QString>

#include <vector>

namespace dv {

// Hands links to the programs registered for them. Injected, so tests record
// instead of opening; nothing goes through a command interpreter.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // Whether a program is registered for the link's scheme (web links: the
    // browser). May ask the desktop, so the answer comes later.
    virtual QFuture<bool> canOpen(const QString& url) = 0;
    // Hands the link over; false when the platform refused it.
    virtual bool open(const QString& url) = 0;
};

// The desktop: on Linux "xdg-mime query default x-scheme-handler/<scheme>"
// (an argument list) names a handler; on Windows the scheme is registered
// under HKEY_CLASSES_ROOT as a URL protocol. Opening goes through
// QDesktopServices, on the UI thread.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    QFuture<bool> canOpen(const QString& url) override;
    bool open(const QString& url) override;
};

// Records every call; schemes in `handled` can be opened, and `open` fails
// for the links in `refused`.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    QFuture<bool> canOpen(const QString& url) override;
    bool open(const QString& url) override;

    QSet<QString> handled{QStringLiteral("https"), QStringLiteral("http")};
    QSet<QString> refused;
    std::vector<QString> asked;
    std::vector<QString> opened;
};

// The scheme of a link in lower case ("whatsapp"), empty when it has none.
QString urlScheme(const QString& url);

}  // namespace dv

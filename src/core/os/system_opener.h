#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <stdexcept>
#include <vector>

namespace dv {

// The system could not start the program that opens or shows a target.
class SystemOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands files, folders and web links to the operating system. Injected, so tests
// record instead of launching. Nothing here goes through a command interpreter:
// a path travels as a file URL or as one argument of an argument list, so "&",
// "^", "%" or quotes in a name are only part of the name.
class SystemOpener {
public:
    virtual ~SystemOpener() = default;

    // Opens a local file or folder with its associated program, or an http(s)
    // link the program built in the browser. Throws SystemOpenError when nothing
    // could be started; a target that does not exist is the opened program's
    // business.
    virtual void openWithSystemApp(const QString& target) = 0;

    // Shows the file selected in its folder (its folder, where the platform
    // cannot select).
    virtual void revealInFolder(const QString& path) = 0;
};

// What openWithSystemApp hands over: "http://" and "https://" texts that parse as
// a URL with a host are links; every other text is a local path, whatever it
// looks like ("file:", "javascript:" or "cmd /c" are just odd file names).
QUrl systemOpenUrl(const QString& target);

// A program with its argument list, started without a shell.
struct ProcessLaunch {
    QString program;
    QStringList arguments;
};

// Windows Explorer with the file selected: "explorer" "/select," "<path>".
ProcessLaunch explorerSelectLaunch(const QString& path);

// The platform: QDesktopServices for opening; Explorer on Windows for revealing,
// the containing folder elsewhere.
class DesktopSystemOpener final : public SystemOpener {
public:
    void openWithSystemApp(const QString& target) override;
    void revealInFolder(const QString& path) override;
};

// Records each call; throws SystemOpenError when told to fail.
class RecordingSystemOpener final : public SystemOpener {
public:
    struct Call {
        enum Kind { Open, Reveal } kind;
        QString target;
    };
    void openWithSystemApp(const QString& target) override { record(Call::Open, target); }
    void revealInFolder(const QString& path) override { record(Call::Reveal, path); }

    std::vector<Call> calls;
    bool fail = false;

private:
    void record(Call::Kind kind, const QString& target) {
        if (fail) throw SystemOpenError("cannot start the program for " + target.toStdString());
        calls.push_back({kind, target});
    }
};

}  // namespace dv

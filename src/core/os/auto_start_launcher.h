#pragma once

#include "core/domain/result.h"

#include <QString>

namespace dv {

// Starts Dalvor when the user signs in. Windows: the value "Dalvor" under the
// user's Run key holds the quoted executable path. Linux: the XDG autostart
// file "dalvor.desktop" under <config home>/autostart.
class AutoStartLauncher {
public:
    // `configHome` empty: $XDG_CONFIG_HOME, else ~/.config.
    explicit AutoStartLauncher(QString executablePath, QString configHome = {});

    VoidResult set(bool enabled) const;
    bool isEnabled() const;

    QString desktopFilePath() const;

    // The Run value's text: the path in double quotes, no arguments.
    static QString windowsRunValue(const QString& executablePath);
    // The Exec value of a desktop entry that starts exactly this path: quoted,
    // with the characters the entry's own escaping and field codes give a
    // meaning to escaped.
    static QString desktopExec(const QString& executablePath);
    static QString desktopEntry(const QString& executablePath);

private:
    QString exe_;
    QString configHome_;
};

}  // namespace dv

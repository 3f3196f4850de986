/*
 * Turns stored preference values into a valid starting state, and a state into a changed copy.
 * Reading starts from the defaults and replaces just what it can interpret.
 */
#include "features/settings_branding/application/app_prefs_state.h"

#include "core/logging/app_logger.h"
#include "l10n/app_localizations.h"

#include <QSettings>

#include <algorithm>

namespace dv {

// These names are also the stored form, so renaming one makes loadPrefs() miss values saved
// earlier.
QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

double clampTextScale(double scale) { return std::clamp(scale, kMinTextScale, kMaxTextScale); }

AppPrefsState AppPrefsState::copyWith(std::optional<QString> l, std::optional<double> s,
                                      std::optional<ThemeMode> m) const {
    // The members are filled in declaration order (locale, theme, scale), which differs from the
    // parameter order (locale, scale, theme).
    return {l.value_or(locale), m.value_or(themeMode), s.value_or(textScale)};
}

AppPrefsState loadPrefs(QSettings& store) {
    AppPrefsState s;
    // Only the two interface languages; anything else (a hand-edited or older
    // file) would stop the start, so it reads as the default, Arabic.
    const QString locale = store.value(QLatin1String(prefkeys::locale)).toString();
    const QString code = languageCode(locale);
    if (code == QLatin1String("ar") || code == QLatin1String("en")) s.locale = code;
    else if (!locale.isEmpty())
        AppLogger::of(QStringLiteral("prefs")).warn(
            QStringLiteral("unsupported interface language \"%1\" read as \"ar\"").arg(locale.left(16)));
    const QString theme = store.value(QLatin1String(prefkeys::theme)).toString();
    // An unknown or missing name matches nothing and leaves system. A new mode has to be added to
    // this list to be read back.
    for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        if (theme == themeModeName(m)) s.themeMode = m;
    bool ok = false;
    const double scale = store.value(QLatin1String(prefkeys::textScale)).toDouble(&ok);
    // Missing or non-numeric text leaves ok false, so the scale stays 1.0.
    if (ok) s.textScale = scale;
    return s;
}

}  // namespace dv

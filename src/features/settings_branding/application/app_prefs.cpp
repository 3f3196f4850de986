/*
 * Applies a preference change in two steps: the setter writes the checked value to the store, then
 * publish() swaps the state and signals if it differs.
 */
#include "features/settings_branding/application/app_prefs.h"

#include "l10n/app_localizations.h"

#include <QSettings>

namespace dv {

AppPrefs::AppPrefs(QSettings& store, QObject* parent) : QObject(parent), store_(store), state_(loadPrefs(store)) {}

void AppPrefs::setThemeMode(ThemeMode mode) {
    store_.setValue(QLatin1String(prefkeys::theme), themeModeName(mode));
    // copyWith() takes locale, scale, theme in that order; the empty ones keep their current
    // value.
    publish(state_.copyWith(std::nullopt, std::nullopt, mode));
}

void AppPrefs::setLocale(const QString& locale) {
    const QString code = languageCode(locale);
    // Only the two interface languages: any other would stop the next start.
    if (code != QLatin1String("ar") && code != QLatin1String("en")) return;
    store_.setValue(QLatin1String(prefkeys::locale), code);
    publish(state_.copyWith(code));
}

void AppPrefs::toggleLocale() { setLocale(state_.locale == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar")); }

void AppPrefs::setTextScale(double scale) {
    // Clamped before the write because loadPrefs() does not clamp: at 1.5, a bump of 0.2 stores
    // 1.6, not 1.7.
    const double clamped = clampTextScale(scale);
    store_.setValue(QLatin1String(prefkeys::textScale), clamped);
    publish(state_.copyWith(std::nullopt, clamped));
}

void AppPrefs::bumpTextScale(double delta) { setTextScale(state_.textScale + delta); }

void AppPrefs::publish(const AppPrefsState& next) {
    if (next == state_) return;
    state_ = next;
    emit changed(state_);
}

}  // namespace dv

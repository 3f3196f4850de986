#pragma once

#include "features/settings_branding/application/app_prefs_state.h"

#include <QObject>

class QSettings;

namespace dv {

// Holds the preferences for the run. Every change replaces the state at once,
// writes the key through and emits changed(); the root view follows it.
class AppPrefs final : public QObject {
    Q_OBJECT
public:
    // `store` outlives this object.
    explicit AppPrefs(QSettings& store, QObject* parent = nullptr);

    const AppPrefsState& state() const { return state_; }
    // The store behind the preferences, for the few keys other features keep there.
    QSettings& store() const { return store_; }

    void setThemeMode(ThemeMode mode);
    void setLocale(const QString& locale);  // "ar", "en", "en_US" ... keeps the language code
    void toggleLocale();                    // "ar" -> "en", anything else -> "ar"
    void setTextScale(double scale);        // kept within 0.9 .. 1.6
    void bumpTextScale(double delta);

signals:
    void changed(const dv::AppPrefsState& state);

private:
    void publish(const AppPrefsState& next);
    QSettings& store_;
    AppPrefsState state_;
};

}  // namespace dv

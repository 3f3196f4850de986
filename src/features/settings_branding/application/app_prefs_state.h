#pragma once

#include <QString>

#include <optional>

class QSettings;

namespace dv {

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);  // "system", "light", "dark"

inline constexpr double kMinTextScale = 0.9;
inline constexpr double kMaxTextScale = 1.6;
double clampTextScale(double scale);

// The device's own choices: interface language, theme and text size.
struct AppPrefsState {
    QString locale = QStringLiteral("ar");  // language code only
    ThemeMode themeMode = ThemeMode::system;
    double textScale = 1.0;

    AppPrefsState copyWith(std::optional<QString> locale, std::optional<double> textScale = std::nullopt,
                           std::optional<ThemeMode> themeMode = std::nullopt) const;
    bool operator==(const AppPrefsState&) const = default;
};

// The three keys of the preferences store; a missing or unreadable value gives
// that key's default. The stored scale is taken as it is.
AppPrefsState loadPrefs(QSettings& store);

namespace prefkeys {
inline constexpr const char* locale = "pref.locale";
inline constexpr const char* theme = "pref.theme";
inline constexpr const char* textScale = "pref.textScale";
// The dashboard's cash-flow chart: "bars", "net" or "cumulative".
inline constexpr const char* cashFlowChart = "pref.cashFlowChart";
}  // namespace prefkeys

}  // namespace dv

/*
 * Lets the user choose language, theme and text size, and keeps the three choices in step with
 * AppPrefs. A click writes straight to the preferences through a small function given to the
 * choice. The changed signal then leads to follow, which sets the choices from the stored state,
 * so a change made elsewhere shows here too. Choices are known by index, so the order of the
 * labels must match the index mappings.
 */
#include "features/settings_branding/presentation/personalization_card.h"

#include "features/settings_branding/application/app_prefs.h"
#include "features/settings_branding/presentation/segmented_choice.h"
#include "l10n/bi_text.h"

#include <QVBoxLayout>

#include <cmath>

namespace dv {

// For 1.05 the distances are 0.15, 0.05, 0.10 and 0.25, so the result is 1. A scale beyond the
// presets gets the end one: 0.5 gives 0 and 2.0 gives 3.
int nearestTextPreset(double scale) {
    int best = 0;
    for (int i = 1; i < int(kTextScalePresets.size()); ++i) {
        // A later preset wins unless the best so far is strictly nearer.
        if (!(std::abs(kTextScalePresets[best] - scale) < std::abs(kTextScalePresets[i] - scale))) best = i;
    }
    return best;
}

namespace {

// Follows the label order light, system, dark; the function given to theme_ does the reverse and
// must change with it.
int themeIndex(ThemeMode m) {
    return m == ThemeMode::light ? 0 : m == ThemeMode::dark ? 2 : 1;
}

}  // namespace

PersonalizationCard::PersonalizationCard(AppPrefs& prefs, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("التفضيلات"), QStringLiteral("Preferences")),
                   bi(QStringLiteral("اللغة والمظهر وحجم الخط — تُحفظ على هذا الجهاز"),
                      QStringLiteral("Language, theme, and text size — saved on this device")),
                   nullptr, nullptr, parent),
      prefs_(prefs) {
    const AppPrefsState& s = prefs.state();
    // The functions below copy this pointer, so the preferences must outlive the card.
    AppPrefs* p = &prefs;
    language_ = new SegmentedChoice({QStringLiteral("العربية"), QStringLiteral("English")},
                                    s.locale == QStringLiteral("en") ? 1 : 0,
                                    [p](int i) { p->setLocale(i == 1 ? QStringLiteral("en") : QStringLiteral("ar")); });
    theme_ = new SegmentedChoice({bi(QStringLiteral("فاتح"), QStringLiteral("Light")),
                                  bi(QStringLiteral("النظام"), QStringLiteral("System")),
                                  bi(QStringLiteral("داكن"), QStringLiteral("Dark"))},
                                 themeIndex(s.themeMode), [p](int i) {
                                     p->setThemeMode(i == 0 ? ThemeMode::light : i == 2 ? ThemeMode::dark : ThemeMode::system);
                                 });
    size_ = new SegmentedChoice({bi(QStringLiteral("مضغوط"), QStringLiteral("Compact")),
                                 bi(QStringLiteral("عادي"), QStringLiteral("Normal")),
                                 bi(QStringLiteral("كبير"), QStringLiteral("Large")),
                                 bi(QStringLiteral("أكبر"), QStringLiteral("Larger"))},
                                nearestTextPreset(s.textScale), [p](int i) { p->setTextScale(kTextScalePresets[i]); });
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new SettingRow(bi(QStringLiteral("اللغة"), QStringLiteral("Language")), language_));
    col->addWidget(new SettingRow(bi(QStringLiteral("المظهر"), QStringLiteral("Theme")), theme_));
    col->addWidget(new SettingRow(bi(QStringLiteral("حجم الخط"), QStringLiteral("Text size")), size_));
    setBody(body);
    // Connected after the choices exist, because follow uses all three.
    connect(&prefs, &AppPrefs::changed, this, &PersonalizationCard::follow);
}

// A locale other than "en" selects Arabic, as in the constructor.
void PersonalizationCard::follow() {
    const AppPrefsState& s = prefs_.state();
    language_->setSelected(s.locale == QStringLiteral("en") ? 1 : 0);
    theme_->setSelected(themeIndex(s.themeMode));
    size_->setSelected(nearestTextPreset(s.textScale));
}

}  // namespace dv

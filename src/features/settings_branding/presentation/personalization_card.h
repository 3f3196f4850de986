#pragma once

#include "features/settings_branding/presentation/settings_card.h"

#include <array>

namespace dv {

class AppPrefs;
class SegmentedChoice;

// The text-size presets in their order: compact, normal, large, larger.
inline constexpr std::array<double, 4> kTextScalePresets{0.9, 1.0, 1.15, 1.3};
// The index of the preset nearest `scale`; of two equally near the larger one.
int nearestTextPreset(double scale);

// "Preferences": language, theme and text size of this device.
class PersonalizationCard final : public SettingsCard {
    Q_OBJECT
public:
    explicit PersonalizationCard(AppPrefs& prefs, QWidget* parent = nullptr);

    SegmentedChoice* language() const { return language_; }
    SegmentedChoice* theme() const { return theme_; }
    SegmentedChoice* textSize() const { return size_; }

private:
    void follow();

    AppPrefs& prefs_;
    SegmentedChoice* language_;
    SegmentedChoice* theme_;
    SegmentedChoice* size_;
};

}  // namespace dv

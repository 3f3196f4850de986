#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace dv {

class FeatureServices;

// The six tabs of the settings screen, in their order.
enum class SettingsTab { General, Organization, Communication, Fields, DataSecurity, About };
inline constexpr int kSettingsTabCount = 6;

using SettingsCardFactory = std::function<QWidget*(FeatureServices&)>;

// The cards of each settings tab. A feature adds its card in its register
// function (r.pages.settingsCards().add(SettingsTab::Organization, 20, ...));
// the screen builds a tab's cards in ascending order, afresh each time the tab
// is chosen. Equal orders keep the order of adding.
class SettingsCards {
public:
    void add(SettingsTab tab, int order, SettingsCardFactory make) {
        auto& list = tabs_[int(tab)];
        auto at = list.begin();
        while (at != list.end() && at->order <= order) ++at;
        list.insert(at, Entry{order, std::move(make)});
    }
    QList<SettingsCardFactory> cards(SettingsTab tab) const {
        QList<SettingsCardFactory> out;
        for (const auto& e : tabs_[int(tab)]) out.append(e.make);
        return out;
    }

private:
    struct Entry {
        int order;
        SettingsCardFactory make;
    };
    QList<Entry> tabs_[kSettingsTabCount];
};

}  // namespace dv

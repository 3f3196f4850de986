#pragma once

#include "features/seam/settings_cards.h"

#include <QWidget>

class QVBoxLayout;

namespace dv {

class DvTabs;
class FeatureServices;

// The Settings section: six tabs, each a column of cards. Only the chosen
// tab's cards exist; choosing a tab builds them anew.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    SettingsScreen(const SettingsCards& cards, FeatureServices& services, QWidget* parent = nullptr);

    DvTabs* tabs() const { return tabs_; }
    int selectedTab() const { return selected_; }
    void selectTab(int index);
    // The cards of the chosen tab in order (the placeholder when it has none).
    QList<QWidget*> cards() const;

private:
    const SettingsCards& registry_;
    FeatureServices& services_;
    DvTabs* tabs_;
    QWidget* column_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    int selected_ = 0;
};

// The label of a settings tab in the interface language.
QString settingsTabLabel(SettingsTab tab);

}  // namespace dv

/*
 * Shows the settings tabs above one scrolling column and fills that column from the card registry.
 * A tab click goes to selectTab(), which empties the column, runs the chosen tab's factories with
 * the feature services and adds what they return. The constructor ends with the same call for the
 * first tab, after the tab bar and the column exist. Registry and services are held by reference
 * and must outlive the screen.
 */
#include "features/settings_branding/presentation/settings_screen.h"

#include "l10n/bi_text.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_page.h"
#include "ui/components/dv_tabs.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace dv {

QString settingsTabLabel(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::General: return bi(QStringLiteral("عام"), QStringLiteral("General"));
    case SettingsTab::Organization: return bi(QStringLiteral("المنشأة"), QStringLiteral("Organization"));
    case SettingsTab::Communication: return bi(QStringLiteral("التواصل"), QStringLiteral("Communication"));
    case SettingsTab::Fields: return bi(QStringLiteral("الحقول والتصنيفات"), QStringLiteral("Fields & taxonomies"));
    case SettingsTab::DataSecurity: return bi(QStringLiteral("البيانات والأمان"), QStringLiteral("Data & security"));
    case SettingsTab::About: return bi(QStringLiteral("حول التطبيق"), QStringLiteral("About"));
    }
    return {};
}

SettingsScreen::SettingsScreen(const SettingsCards& cards, FeatureServices& services, QWidget* parent)
    : QWidget(parent), registry_(cards), services_(services) {
    QList<DvTab> tabs;
    // The position in the bar is the enum value, so the SettingsTab values must run from 0 to
    // kSettingsTabCount - 1 without gaps; selectTab() casts the index back the same way.
    for (int i = 0; i < kSettingsTabCount; ++i) tabs.append(DvTab{settingsTabLabel(SettingsTab(i)), std::nullopt});
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    tabs_ = new DvTabs(tabs, 0);
    col->addWidget(tabs_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget;
    list_ = new QVBoxLayout(column_);
    list_->setContentsMargins(0, 0, 0, 16);
    list_->setSpacing(12);
    scroll->setWidget(column_);
    col->addWidget(scroll, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DvPage(bi(QStringLiteral("الإعدادات"), QStringLiteral("Settings")), body));
    connect(tabs_, &DvTabs::tabClicked, this, &SettingsScreen::selectTab);
    selectTab(0);
}

// An index out of range changes nothing. Choosing the current tab again rebuilds its cards, so
// state held only in a card's widgets is lost.
void SettingsScreen::selectTab(int index) {
    if (index < 0 || index >= kSettingsTabCount) return;
    selected_ = index;
    tabs_->setSelected(index);
    // Takes the items from the front until none is left. The trailing stretch has no widget, so
    // the first delete gets null for it and does nothing. The cards are destroyed at once, so this
    // must not run from inside a handler of one of them.
    while (auto* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto factories = registry_.cards(SettingsTab(index));
    // A factory may return null to leave its card out. The placeholder below depends on whether
    // the tab has factories, not on whether they made a card.
    for (const auto& make : factories)
        if (QWidget* card = make(services_)) list_->addWidget(card);
    if (factories.isEmpty()) {
        auto* placeholder = new DvEmptyState(DvIcon::Settings, settingsTabLabel(SettingsTab(index)),
                                             bi(QStringLiteral("لا إعدادات هنا بعد"), QStringLiteral("No settings here yet")));
        placeholder->setObjectName(QStringLiteral("settings-placeholder"));
        list_->addWidget(placeholder);
    }
    // Keeps a short list of cards at the top; the loop above removes it again with the cards, so
    // it is added on each rebuild.
    list_->addStretch(1);
}

QList<QWidget*> SettingsScreen::cards() const {
    QList<QWidget*> out;
    // The closing stretch has no widget and is skipped here.
    for (int i = 0; i < list_->count(); ++i)
        if (auto* w = list_->itemAt(i)->widget()) out.append(w);
    return out;
}

}  // namespace dv

#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/property_nodes_table.h"
#include "core/db/tables/property_types_table.h"
#include "features/properties/data/properties_repository.h"
#include "features/seam/section_pages.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace dv {

class AddChildDialog;
class DetailSubtitle;
class DvPill;
class DvTabs;
class EditPropertyDialog;
class FeatureServices;
class PropertyOccupancy;
class PropertyPageCounts;

// One property's page: the header with its commands, the inactive banner and
// seven tabs. Only the chosen tab's view is built; the header and the tab
// counts follow their live queries whichever tab is shown.
class PropertyDetailScreen final : public QWidget {
    Q_OBJECT
public:
    enum Tab { Overview, Units, Contracts, Expenses, Maintenance, Documents, History };

    explicit PropertyDetailScreen(const PageContext& context, QWidget* parent = nullptr);
    ~PropertyDetailScreen() override;

    DvTabs* tabs() const { return tabs_; }
    int currentTab() const { return tab_; }
    void selectTab(int index);
    QWidget* tabBody() const { return body_; }
    bool hasProperty() const { return property_.has_value(); }
    QLabel* titleLabel() const { return title_; }
    DetailSubtitle* subtitleLabel() const { return subtitle_; }
    DvPill* inactivePill() const { return inactive_; }
    DvPill* occupancyPill() const { return occupancy_; }
    QWidget* inactiveBanner() const { return banner_; }
    QToolButton* menuButton() const { return menu_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* addChildButton() const { return addChild_; }

    EditPropertyDialog* openEdit();
    AddChildDialog* addNode(const std::optional<QString>& parentId = std::nullopt);
    // The confirmations; only their yes runs the write.
    QMessageBox* confirmArchive();
    QMessageBox* confirmDelete();
    void restore();

private:
    void showProperty();
    void showCounts();
    void buildBody();
    QString typeLabel() const;
    void archive();
    void remove();

    FeatureServices& services_;
    QString id_;
    int tab_;
    std::optional<PropertyWithOwner> property_;
    QString shownType_;  // the type's name the overview was drawn with
    std::shared_ptr<LiveQuery<std::optional<PropertyWithOwner>>> detail_;
    std::shared_ptr<LiveQuery<std::vector<PropertyNode>>> nodes_;
    std::shared_ptr<LiveQuery<std::vector<PropertyType>>> types_;
    std::shared_ptr<PropertyOccupancy> occupancyView_;
    std::unique_ptr<PropertyPageCounts> counts_;

    QLabel* title_;
    DetailSubtitle* subtitle_;
    DvPill* inactive_;
    DvPill* occupancy_;
    QPushButton* edit_;
    QPushButton* addChild_;
    QToolButton* menu_;
    QWidget* banner_;
    DvTabs* tabs_;
    QVBoxLayout* bodyColumn_;
    QWidget* body_ = nullptr;
    QWidget* page_;
};

}  // namespace dv

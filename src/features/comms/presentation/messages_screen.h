#pragma once

#include "core/db/live_query.h"
#include "features/seam/section_pages.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace dv {

class DvPage;
class DvTabs;

// The Messages section: review queue, history and templates. The router
// builds it afresh for each query; "?tab=" picks the first tab.
class MessagesScreen final : public QWidget {
    Q_OBJECT
public:
    explicit MessagesScreen(const PageContext& c, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    DvTabs* tabs() const { return tabs_; }
    QWidget* current() const { return current_; }
    void setTab(int index);

private:
    void updateBadge();

    FeatureServices& services_;
    std::unique_ptr<LiveQuery<std::int64_t>> count_;
    int tab_;
    DvTabs* tabs_;
    QWidget* holder_;
    QWidget* current_ = nullptr;
};

}  // namespace dv

#pragma once

#include "features/seam/route_match.h"

#include <QList>
#include <QStackedWidget>

namespace dv {

class AppScope;

// The pages of one section, kept alive while another section is shown. A
// section page is built again only when its key changes; detail pages when
// their location does.
class BranchView final : public QStackedWidget {
    Q_OBJECT
public:
    BranchView(AppScope& scope, QWidget* parent = nullptr);

    void sync(const QList<RouteMatch>& stack);
    QWidget* page(int depth) const { return pages_.value(depth); }
    int depth() const { return pages_.size(); }

private:
    AppScope& scope_;
    QList<RouteMatch> built_;
    QList<QWidget*> pages_;
};

}  // namespace dv

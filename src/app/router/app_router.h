#pragma once

#include "features/seam/route_match.h"
#include "features/seam/sections.h"
#include "app/scope/organization_source.h"
#include "features/seam/navigator.h"

#include <QList>
#include <QObject>
#include <QVector>

namespace dv {

// Decides what the window shows for a location text. Each section is a branch
// with its own page stack that stays while another section is shown. While no
// organisation exists every location leads to onboarding; an unreadable
// organisation shows its failure instead of anything else.
class AppRouter final : public QObject, public Navigator {
    Q_OBJECT
public:
    enum class Top { Shell, Onboarding, NotFound, OrganizationFailure };
    static constexpr int kRedirectLimit = 5;

    explicit AppRouter(OrganizationSource& organization, QObject* parent = nullptr,
                       const QString& initialLocation = QStringLiteral("/dashboard"));

    Top top() const { return top_; }
    const QString& location() const { return location_; }  // what is shown, or was asked for
    int currentBranch() const { return currentBranch_; }
    // A branch's page stack: its section page first, then detail pages. Empty
    // until the branch is first visited.
    const QList<RouteMatch>& stack(int branch) const { return branches_[branch]; }
    QString failureCode() const { return organization_.failureCode(); }
    // Bumped on every organisation answer; the redirect runs again each time.
    int refreshCount() const { return refreshCount_; }

    void go(const QString& location) override;
    // Opens a detail page on top of its branch's stack; other locations as go().
    void push(const QString& location) override;
    // Closes the top detail page of the current branch.
    void pop() override;
    // Shows a branch where it was left, or its section page when `toFirstPage`.
    void goBranch(int index, bool toFirstPage = false);

signals:
    void changed();

private:
    std::optional<QString> redirect(const QString& path) const;
    void navigate(const QString& location, bool push);
    void show(const RouteMatch& m, bool push);

    OrganizationSource& organization_;
    Top top_ = Top::Shell;
    QString location_;
    int currentBranch_ = 0;
    QVector<QList<RouteMatch>> branches_;
    int refreshCount_ = 0;
};

}  // namespace dv

#pragma once

#include <QWidget>

class QStackedWidget;

namespace dv {

class AppScope;
class BranchView;
class NavRail;

// The frame around the sections: the rail on the start side, the current
// section's pages beside it, the update banner above and the footer below,
// and the keyboard shortcuts. Each refresh() is one "build": it starts the
// background loops (guarded in ShellServices), reads the close-to-tray
// setting and sets the window title.
class AppShell final : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(AppScope& scope, QWidget* parent = nullptr);

    NavRail* rail() const { return rail_; }
    BranchView* branch(int index) const { return branches_.value(index); }
    int builds() const { return builds_; }

    // Shows the router's current branch and runs one build.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void addShortcuts();
    void applyWindowTitle();
    void tapItem(int index);

    AppScope& scope_;
    NavRail* rail_;
    QStackedWidget* content_;
    QList<BranchView*> branches_;
    int builds_ = 0;
    bool nameShownTimed_ = false;
};

}  // namespace dv

#pragma once

#include <QWidget>

class QStackedLayout;

namespace dv {

class AppScope;
class LockScreen;
class RouterView;

// The application view: applies language, theme and text size from the
// preferences, and shows the lock screen in place of everything while the
// application is locked (nothing behind it is built until it is unlocked).
class RootView final : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppScope& scope, QWidget* parent = nullptr);

    RouterView* routerView() const { return router_; }
    LockScreen* lockScreen() const { return lockScreen_; }
    // "Finishing the restore…" over everything, while a restore is finished.
    QWidget* restoreCover() const { return restoreCover_; }

private:
    void applyPrefs();
    void syncLock();
    void clear();
    void coverForRestore(bool covered);

    AppScope& scope_;
    QStackedLayout* stack_;
    QWidget* loading_ = nullptr;
    LockScreen* lockScreen_ = nullptr;
    RouterView* router_ = nullptr;
    QWidget* restoreCover_ = nullptr;
    QString qtTextsLanguage_;  // the language of Qt's installed control texts
};

}  // namespace dv

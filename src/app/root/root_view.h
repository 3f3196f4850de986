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
    // "Finishing the restore…" over everything, while a restore is finished;
    // "Opening the restored data…" at the restored data's first opening.
    QWidget* restoreCover() const { return restoreCover_; }
    // After a restore was swapped in: covers everything until the database
    // has answered, so the first opening shows as such instead of empty screens.
    void coverUntilOpened();

private:
    void applyPrefs();
    void syncLock();
    void clear();
    void coverForRestore(bool covered);
    void showCover(const QString& text);

    AppScope& scope_;
    QStackedLayout* stack_;
    QWidget* loading_ = nullptr;
    LockScreen* lockScreen_ = nullptr;
    RouterView* router_ = nullptr;
    QWidget* restoreCover_ = nullptr;
    QString qtTextsLanguage_;  // the language of Qt's installed control texts
};

}  // namespace dv

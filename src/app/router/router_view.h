#pragma once

#include <QStackedWidget>

namespace dv {

class AppScope;
class AppShell;

// Shows what the router decided: the shell with its sections, onboarding, the
// page for an unknown location, or the organisation's read failure.
class RouterView final : public QStackedWidget {
    Q_OBJECT
public:
    explicit RouterView(AppScope& scope, QWidget* parent = nullptr);

    AppShell* shell() const { return shell_; }
    QWidget* shownPage() const { return currentWidget(); }

private:
    void sync();
    void showOnly(QWidget* page);

    AppScope& scope_;
    AppShell* shell_ = nullptr;
    QWidget* onboarding_ = nullptr;
    QWidget* other_ = nullptr;  // the not-found or failure page
};

}  // namespace dv

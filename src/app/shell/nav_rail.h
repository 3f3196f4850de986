#pragma once

#include <QWidget>

class QPushButton;

namespace dv {

class AppScope;
class NavItem;
class OrgBrandHeader;

// The navigation rail: brand header, the eleven sections, then the
// notifications and language buttons at the bottom.
class NavRail final : public QWidget {
    Q_OBJECT
public:
    explicit NavRail(AppScope& scope, QWidget* parent = nullptr);

    void refresh(int currentBranch, int unreadCount);
    NavItem* item(int index) const { return items_.value(index); }
    QPushButton* notificationsButton() const { return notifications_; }
    QPushButton* languageButton() const { return language_; }
    OrgBrandHeader* header() const { return header_; }

signals:
    void itemTapped(int index);
    void notificationsTapped();

private:
    OrgBrandHeader* header_;
    QList<NavItem*> items_;
    QPushButton* notifications_;
    QPushButton* language_;
};

}  // namespace dv

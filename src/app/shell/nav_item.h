#pragma once

#include "ui/icons/dv_icons.h"

#include <QAbstractButton>
#include <optional>

namespace dv {

// One entry of the navigation rail: icon, label and the Ctrl+digit hint; the
// selected entry is tinted and carries the accent bar at its start edge.
class NavItem final : public QAbstractButton {
    Q_OBJECT
public:
    NavItem(DvIcon icon, const QString& label, std::optional<int> shortcutDigit, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

    // Where the parts are painted, in the item's own coordinates.
    struct Geometry {
        QRect icon;
        QRect hint;       // empty without a shortcut
        QRect labelRoom;  // the room between icon and hint
        QRect label;      // the text inside it, at its start edge
    };
    Geometry geometry() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString hintText() const;

    DvIcon icon_;
    std::optional<int> digit_;
    bool selected_ = false;
};

}  // namespace dv

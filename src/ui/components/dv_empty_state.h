#pragma once

#include "ui/icons/dv_icons.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace dv {

// What a list shows when it has no rows or no matches: icon, title, message and
// an optional call to action, centred in the space it is given.
class DvEmptyState final : public QWidget {
    Q_OBJECT
public:
    DvEmptyState(DvIcon icon, const QString& title, const QString& message,
                 QAbstractButton* action = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }

private:
    QLabel* title_;
    QLabel* message_;
};

}  // namespace dv

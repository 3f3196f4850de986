#pragma once

#include "ui/icons/dv_icons.h"

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

namespace dv {

// A one-line notice over a map: an icon in the warning colour, a message and
// a close button; on the warning background.
class MapNotice final : public QFrame {
    Q_OBJECT
public:
    MapNotice(DvIcon icon, const QString& message, std::function<void()> onClose, QWidget* parent = nullptr);
    QString message() const;
    QToolButton* closeButton() const { return close_; }

private:
    QLabel* message_;
    QToolButton* close_;
};

// What the maps say when their tiles cannot be loaded, and what still works
// without them: the full map's pins and list, the picker's pin and coordinates.
QString mapOfflineText();
QString pickerOfflineText();

}  // namespace dv

#pragma once

#include "features/properties/domain/property_list_row.h"
#include "features/properties/presentation/map/property_map_extras.h"

#include <QFrame>

#include <functional>

class QPushButton;
class QToolButton;

namespace dv {

// The card of the selected property over the map: its state, code, owner and
// place, four figures, and the ways on to its page and to directions.
class PropertyMapPopup final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    struct Actions {
        std::function<void()> close;
        std::function<void(const QString& location)> go;  // "/properties/<id>…"
        std::function<void()> directions;
    };
    PropertyMapPopup(const PropertyListRow& row, const PropertyMapExtras& extras, Actions actions,
                     QWidget* parent = nullptr);

    const QString& propertyId() const { return id_; }
    QString subtitle() const;
    QToolButton* directionsButton() const { return directions_; }
    QToolButton* closeButton() const { return close_; }

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString id_;
    Actions actions_;
    QToolButton* directions_;
    QToolButton* close_;
};

}  // namespace dv

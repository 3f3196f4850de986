#pragma once

#include "ui/map/dv_map_style.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace dv {

// Holds one marker's view at its size under a hand cursor. Mouse presses pass
// through to the map, which tells a tap on a marker from a drag.
class MapMarkerHost final : public QWidget {
public:
    MapMarkerHost(QWidget* child, int index, QWidget* parent);
    int index() const { return index_; }
    QWidget* child() const { return child_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QPointer<QWidget> child_;
    int index_;
};

// The layers drawn over tiles and markers: the location pin, then the attribution.
// It never takes the mouse.
class MapOverlay final : public QWidget {
public:
    explicit MapOverlay(QWidget* parent);

    void setStyle(const DvMapStyle& style);
    void setAttribution(const QString& text);
    // Where the pin's tip stands in this widget, or none.
    void setPinTip(std::optional<QPointF> tip);

    QRectF pinRect() const;
    QRectF attributionRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DvMapStyle style_;
    QString attribution_;
    std::optional<QPointF> pinTip_;
    QImage pinImage_;  // rendered once per style, shadow included
};

}  // namespace dv

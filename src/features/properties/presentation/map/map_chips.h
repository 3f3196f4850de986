#pragma once

#include "features/properties/domain/node_status.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace dv {

// A round marker painted on the map: clicks beside its circle reach the map
// (the widget is masked to its circle), and its tip shows after a 400 ms hover.
class MapChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTipDelayMs = 400;

    MapChip(int size, QString tip, QWidget* parent);
    const QString& tip() const { return tip_; }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString tip_;
    QTimer tipTimer_;
};

// One property: a circle in its state's colour with its unit count, or a
// wrench for open maintenance; bigger, with a halo, while selected.
class PropertyMarkerChip final : public MapChip {
    Q_OBJECT
public:
    static constexpr int kSize = 44;
    static constexpr int kAnimationMs = 150;

    PropertyMarkerChip(PropertyMarkerState state, qint64 units, bool selected, QString tip, QWidget* parent = nullptr);

    PropertyMarkerState state() const { return state_; }
    // The count drawn inside, empty when the wrench is drawn instead.
    QString text() const;
    bool showsWrench() const { return state_ == PropertyMarkerState::Maintenance; }
    bool isSelected() const { return selected_; }
    // Grows or shrinks over 150 ms.
    void setSelected(bool selected);
    void setState(PropertyMarkerState state, qint64 units);
    double diameter() const { return diameter_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PropertyMarkerState state_;
    qint64 units_;
    bool selected_;
    double diameter_;
    QVariantAnimation grow_;
};

// Several properties that would overlap: their number on a primary circle.
class ClusterChip final : public MapChip {
    Q_OBJECT
public:
    static constexpr int kSize = 56;

    explicit ClusterChip(int count, QWidget* parent = nullptr);
    int count() const { return count_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int count_;
};

}  // namespace dv

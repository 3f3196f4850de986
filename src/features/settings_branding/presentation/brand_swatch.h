#pragma once

#include <QAbstractButton>

namespace dv {

// One document colour: a 26-across circle, ringed and ticked when selected.
class BrandSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BrandSwatch(const QString& hex, QWidget* parent = nullptr);
    const QString& hex() const { return hex_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString hex_;
    bool selected_ = false;
};

}  // namespace dv

#pragma once

#include "ui/icons/dv_icons.h"

#include <QAbstractButton>

namespace dv {

// One choice of a new property's structure: icon, title and subtitle on a
// card; the chosen one has a primary border on a tinted fill. A checkable
// button, so assistive technology hears its selected state.
class StructureCard final : public QAbstractButton {
    Q_OBJECT
public:
    StructureCard(DvIcon icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect textRect(int width) const;

    DvIcon icon_;
    QString title_;
    QString subtitle_;
};

}  // namespace dv

#pragma once

#include "ui/icons/dv_icons.h"
#include "ui/tokens/app_tokens.h"

#include <QWidget>

namespace dv {

// An icon alone (a picture of an empty state, a line's mark): drawn in a
// token colour read at paint time, so it follows a change of theme. A label
// never holds an icon's pixmap: it would keep the colour it was made in.
class DvIconView final : public QWidget {
    Q_OBJECT
public:
    using Role = QColor AppColorTokens::*;
    DvIconView(DvIcon icon, Role role, int size, QWidget* parent = nullptr);

    void setRole(Role role);
    void setIcon(DvIcon icon);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DvIcon icon_;
    Role role_;
    int size_;
};

}  // namespace dv

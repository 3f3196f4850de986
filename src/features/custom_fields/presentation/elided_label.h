#pragma once

#include "ui/tokens/app_tokens.h"

#include <QWidget>

namespace dv {

// One line of text cut with an ellipsis to its width, in a token colour read
// at paint time, optionally struck through.
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    using Role = QColor AppColorTokens::*;
    ElidedLabel(const QString& text, qreal px, Role role, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setStruckThrough(bool on);
    bool struckThrough() const { return struck_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont paintFont() const;

    QString text_;
    qreal px_;
    Role role_;
    bool struck_ = false;
};

}  // namespace dv

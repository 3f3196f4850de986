#pragma once

#include "ui/icons/dv_icons.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace dv {

// The first character a reader sees (a whole grapheme, so a letter keeps its marks).
QString firstGrapheme(const QString& text);

// A round avatar in the soft primary tint with `text` (or `icon`) in the middle.
void paintAvatar(QPainter& painter, const QRect& circle, const QString& text, std::optional<DvIcon> icon = std::nullopt);

class DvAvatar final : public QWidget {
public:
    explicit DvAvatar(int diameter, QWidget* parent = nullptr);
    void setText(const QString& text);  // drawn whole; callers pass firstGrapheme(...)
    void setIcon(std::optional<DvIcon> icon);
    QString text() const { return text_; }
    std::optional<DvIcon> icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<DvIcon> icon_;
};

}  // namespace dv

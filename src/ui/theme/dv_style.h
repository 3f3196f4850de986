#pragma once

#include <QProxyStyle>

namespace dv {

// Fusion with the few controls it draws from the palette alone redrawn from
// the design tokens: the check box (its unchecked box visible on dark
// surfaces), the focus outline (2 wide in `primary`) and a header's sort arrow
// (in `textPrimary`, up while ascending); drop-downs open as a list under the
// field with up to 12 rows. Header titles are semi-bold and elide at their end
// with "…" in the room their section leaves (Qt 6.4 clips them instead once a
// style sheet styles the sections); a drop-down's current text too.
class DvStyle final : public QProxyStyle {
public:
    DvStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

    static constexpr int kComboRows = 12;
    // Between a header's title and its sort arrow.
    static constexpr int kArrowGap = 6;
    // Set (true) on a drop-down that paints its closed field itself.
    static constexpr const char* kOwnField = "dvOwnField";
    // A drop-down chevron in `color` as an image file for the style sheet,
    // which takes images by path only; made once per colour, kept for the run.
    static QString chevronImage(const QColor& color);

private:
    QObject* comboFit_;  // cuts a drop-down's current text with "…" to its field
};

}  // namespace dv

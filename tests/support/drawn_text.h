#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace dv::test {

// A run of text a widget drew, and where, in the widget's coordinates: its
// font, and the clip it was drawn under (null for none); a text drawn past
// its clip is cut there, its "…" too.
struct DrawnText {
    QString text;
    QRectF rect;
    QFont font;
    QRectF clip;
};

// The texts `widget` draws when it paints (its children too), as its painter
// hands them over: whole as drawn, before any clipping hides a part of them.
QList<DrawnText> drawnTexts(QWidget& widget);

}  // namespace dv::test

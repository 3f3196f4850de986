#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace dv::test {

// A run of text a widget drew, and where, in the widget's coordinates.
struct DrawnText {
    QString text;
    QRectF rect;
};

// The texts `widget` draws when it paints (its children too), as its painter
// hands them over: whole as drawn, before any clipping hides a part of them.
QList<DrawnText> drawnTexts(QWidget& widget);

}  // namespace dv::test

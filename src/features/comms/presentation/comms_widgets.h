#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class QButtonGroup;
class QLabel;
class QWidget;

namespace dv {

// A row of checkable buttons, one per {label, value}; the value is the button's "value" property.
QWidget* segmentedSwitch(QButtonGroup* group, const QList<QPair<QString, QString>>& segments);
// A wrapped label in one colour (warnings).
QLabel* toneLabel(const QString& text, const QColor& color);
// A message's lines joined into one line by `joiner`.
QString oneLine(QString text, const QString& joiner);

}  // namespace dv

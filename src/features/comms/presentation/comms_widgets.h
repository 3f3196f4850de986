#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QButtonGroup;
class QLabel;
class QWidget;

namespace dv {

// A list row that reacts to a click or Enter/Space, hovered like a list item.
class ClickableRow final : public QFrame {
    Q_OBJECT
public:
    explicit ClickableRow(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

// A row of checkable buttons, one per {label, value}; the value is the button's "value" property.
QWidget* segmentedSwitch(QButtonGroup* group, const QList<QPair<QString, QString>>& segments);
// A wrapped label in one colour (warnings).
QLabel* toneLabel(const QString& text, const QColor& color);
// A message's lines joined into one line by `joiner`.
QString oneLine(QString text, const QString& joiner);

}  // namespace dv

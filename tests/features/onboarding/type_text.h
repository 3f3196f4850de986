#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace dv::test {

// Types any text as key presses, one character each (QTest::keyClicks
// accepts ASCII only).
inline void typeText(QWidget* field, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace dv::test

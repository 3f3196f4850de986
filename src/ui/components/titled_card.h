#pragma once

#include <QString>

class QFrame;
class QWidget;

namespace dv {

// A card with a title, an optional action at the end of the title row and a body.
QFrame* titledCard(const QString& title, QWidget* action, QWidget* body);

}  // namespace dv

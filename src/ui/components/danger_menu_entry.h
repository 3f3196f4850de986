#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

namespace dv {

// Adds a menu entry drawn in the danger colour, for a step that cannot be
// undone (a delete): a menu's plain entries all take one colour. `run` runs in
// the context of `context` when the entry is chosen. Returns its action.
QAction* addDangerEntry(QMenu* menu, const QString& text, QObject* context, std::function<void()> run);

}  // namespace dv

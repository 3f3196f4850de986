#pragma once

#include <QStringList>

class QWidget;

namespace dv::shots {

// What reads wrong in a shown widget tree, one line each:
// - a label, button, check box or drop-down whose text is wider than the room
//   it has (an ElidedLabel elides and carries its tooltip, so it passes);
// - a wrapping label taller than its height;
// - a table header whose text is cut and has no tooltip, a figure (a
//   trailing-aligned cell: amounts, counts) or a cell's buttons wider than
//   their column, a cut cell without a tooltip in a view that gives none, a
//   header or cell cut with no ellipsis to show it, two rows that differ and
//   read the same once cut, and columns that run past the table's viewport;
// - a multi-line text box with room for fewer than three lines of its font;
// - two visible widgets of one layout that overlap, and a widget its layout
//   placed past its parent's edge (a toolbar longer than the page);
// - a snack bar shown over an open dialog.
// It cannot see rich-text labels, painted texts outside the table cells
// (charts, cards that draw their own text), placeholders, or what only shows on
// hover or after a click.
QStringList layoutFaults(QWidget* root);

// Shows a long error under each field of every form dialog in `root` in turn,
// and lists every other widget whose height changes with it, and what it then
// covers or pushes out; each error is taken back after.
QStringList errorLineFaults(QWidget* root);

}  // namespace dv::shots

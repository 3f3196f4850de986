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
//   their column, a cut cell without a tooltip in a view that gives none, and
//   columns that run past the table's viewport;
// - two visible widgets of one layout that overlap, and a widget its layout
//   placed past its parent's edge (a toolbar longer than the page).
// It cannot see rich-text labels, painted texts outside the table cells
// (charts, cards that draw their own text), placeholders, or what only shows on
// hover or after a click.
QStringList layoutFaults(QWidget* root);

}  // namespace dv::shots

#pragma once

#include <QStringList>

class QWidget;

namespace dv::shots {

// What reads wrong in a shown widget tree, one line each:
// - a label, button, check box or drop-down whose text is wider than the room
//   it has;
// - a wrapping label taller than its height;
// - a table header whose text is cut and has no tooltip, a header title drawn
//   past its section (clipped at its start or end, no "…" to show it), a figure
//   (a trailing-aligned cell: amounts, counts) or a cell's buttons wider than
//   their column, a cut cell without a tooltip in a view that gives none, a
//   cell cut with no ellipsis to show it, two rows that differ and read the
//   same once cut, a record number or date cut so that it reads as another
//   row's shown whole (a tagged cell measured with its pill), a name, a whole
//   text (WholeRole) or a second line cut, lines taller than their row, columns
//   that run past the table's viewport while a text that gives way is still
//   wider than its least, and rows cut at the bottom of a view that never
//   scrolls down;
// - a line box's placeholder cut, a self-painted button's text drawn elided,
//   and a snack bar's text squeezed into a narrow column beside its buttons;
// - a multi-line text box with room for fewer than three lines of its font;
// - two visible widgets of one layout that overlap, and a widget its layout
//   placed past its parent's edge (a toolbar longer than the page);
// - a snack bar shown over an open dialog;
// - a figure, a pill or a record number drawn partly at a table's edge (it
//   reads as another figure), a row's buttons out of view where the table may
//   not scroll or scrolling cannot bring them whole into view, a header that
//   reads only "…", and a table that scrolls sideways where `rules` say none may;
// - a label or a pill clipped by a parent (a card, a page) with no ellipsis;
// - a label, pill or name lower than its font (glyphs cut at their top or
//   bottom), a card smaller than its layout's least, a fixed-width mark (a
//   chip) narrower than its least, and two names that differ and read the same
//   once cut.
// - a list wider than its view with no sideways scroll bar, and a cell whose
//   text gave way to "…" alone;
// - a line that gives way (an ElidedLabel) drawn past its width (its tail cut
//   with no "…") or reading "…" alone, and a page's subtitle whose lines are
//   wider or taller than it;
// - a list page's list showing fewer rows than it keeps (DvLiveTable::kLeastRows,
//   or all it has) under the page's figures.
// It cannot see rich-text labels, painted texts outside the table cells
// (charts, cards that draw their own text), or what only shows on hover or
// after a click.
struct LayoutRules {
    bool listsMayScroll = true;    // a table scrolls sideways (larger text in the smallest window)
    bool reportsMayScroll = true;  // the reports' table (objectName "report-table") scrolls sideways
};
QStringList layoutFaults(QWidget* root, const LayoutRules& rules = {});

// A dialog asking more height than the window it stands in or over has
// (`windowHeight`, as the window was sized): past the window its buttons are
// out of reach (a tall form scrolls inside it).
QStringList dialogFitFaults(QWidget* root, int windowHeight);

// Shows a long error under each field of every form dialog in `root` in turn,
// and lists every other widget whose height changes with it, and what it then
// covers or pushes out; each error is taken back after.
QStringList errorLineFaults(QWidget* root);

}  // namespace dv::shots

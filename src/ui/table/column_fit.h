#pragma once

#include <functional>

class QFont;
class QModelIndex;
class QTableView;

namespace dv {

// Shares a table's width among its columns, now and whenever the viewport or
// the rows change. One order when room is short:
// - a text holding room past its widest cell (for its header or a width of
//   its own) gives that room up first, its header cut with "…";
// - figures never give way: trailing-aligned cells (amounts, counts, days),
//   pills, cell buttons and texts marked WholeRole (dates, record numbers,
//   phones) get the width of their widest value;
// - descriptions (other texts) give way first, down to their header, and elide
//   (the cell's tooltip gives the text whole; one cut in its middle no further
//   than its rows still read apart);
// - names (NameRole, or an avatar) next, down to their header;
// - then the figures' headers, to a few letters and "…" (never "…" alone);
// - then the descriptions and the names below their headers, to the least they
//   keep: a description a few letters, a name `nameLeastWidth` and enough to
//   tell its rows apart, a second line (no tooltip) whole;
// - then, before a figure or a row's buttons leave the view, the second lines
//   too (each with "…", the cell's tooltip giving both lines whole);
// - at the normal text size, last, rows may read alike.
// Only past that does the table scroll sideways. Only the sorted column keeps
// room for the header's arrow. A row scrolled into view past
// the measured ones widens its column when it needs more.
// `preferredWidth(column)` may be empty (no column has a width of its own).
// With `weight(column)` above 0 for every column, the width is shared by the
// weights instead, at every width that gives each column at least what it
// needs (its widest figure, pill or buttons, its header, a whole date);
// a column whose share falls short keeps its need and the others share the
// rest by weight; too narrow for all needs, the order above applies.
void fitColumnsToWidth(QTableView* view, std::function<int(int column)> preferredWidth = {},
                       std::function<int(int column)> weight = {});

// The sum of the narrowest widths the fit gives `view`'s columns before it
// scrolls sideways (0 before its first fit or without a fit).
int fittedLeastWidth(const QTableView& view);

// The width `index`'s cell takes to draw whole in `view` (its text, second
// line, pill, icon or buttons, and its edges).
int cellWholeWidth(const QTableView& view, const QModelIndex& index);

// The least a name column keeps in `font` before the table scrolls sideways.
int nameLeastWidth(const QFont& font);

}  // namespace dv

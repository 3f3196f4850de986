#pragma once

#include <functional>

class QTableView;

namespace dv {

// Shares a table's width among its columns, now and whenever the viewport or
// the rows change. Figures (trailing-aligned cells: amounts, counts), pills,
// cell buttons and texts marked WholeRole (names, dates, record numbers, with
// their headers) get the width of their widest value and are never cut. A
// cell's second line counts as its first and, having no tooltip, is never
// cut either (its column gives way no further); a row scrolled into view past the
// measured ones widens its column when it needs more.
// Text columns get their preferred width (0: their widest value, plus a share
// of any width left over); when the room is short the widest of them give way
// first, down to their header, and elide (the cell's tooltip gives the text
// whole; one cut in its middle, no further than its rows still read apart);
// still short (large text in a small window), the headers elide too,
// with their tip. Only when even that does not fit does the table scroll sideways.
// `preferredWidth(column)` may be empty (no column has a width of its own).
// With `weight(column)` above 0 for every column, the width is shared by the
// weights instead, at every width that gives each column at least what it
// needs (its widest figure, pill or buttons, its header, a whole date);
// a column whose share falls short keeps its need and the others share the
// rest by weight; too narrow for all needs, the fit above applies.
void fitColumnsToWidth(QTableView* view, std::function<int(int column)> preferredWidth = {},
                       std::function<int(int column)> weight = {});

}  // namespace dv

#pragma once

class QPlainTextEdit;

namespace dv {

// A form's text box of `lines` lines (a note, a description): Tab moves on to
// the next field, and its paragraphs start at the interface's leading edge
// whatever script is typed first.
QPlainTextEdit* makeTextBox(int lines);

// The height that shows `lines` whole lines of `box`'s font: the lines, the
// document's margins and the theme's border and padding around them.
int textBoxHeight(const QPlainTextEdit* box, int lines);

}  // namespace dv

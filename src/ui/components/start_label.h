#pragma once

#include <QString>

class QLabel;

namespace dv {

enum class DvTextStyle;

// A label in a text style and tone whose text starts at the start edge of the
// interface, whatever the direction of the text itself (a Latin number in
// the Arabic interface stays on the right).
QLabel* startLabel(const QString& text, DvTextStyle style, const QString& tone = {});

}  // namespace dv

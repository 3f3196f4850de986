#pragma once

#include "ui/theme/text_styles.h"

#include <QString>

class QLabel;

namespace dv {

// A label whose text stands at the start edge of the interface, whatever the
// direction of the text itself (a Latin number in the Arabic interface stays
// on the right).
QLabel* startLabel(const QString& text, DvTextStyle style, const QString& tone = {});

}  // namespace dv

#pragma once

#include <QString>

namespace dv {

// The search key of a text: digits folded, lower-cased (locale independent),
// Arabic harakat, tatweel and superscript alef dropped, the alef forms with
// madda or hamza made a bare alef, teh marbuta heh and alef maksura yeh. White
// space is kept as it is.
QString normalizeForSearch(const QString& text);

}  // namespace dv

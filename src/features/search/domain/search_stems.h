#pragma once

#include <QString>

namespace dv {

// The words of a normalised text that begin with the article "ال" (and so the
// family "آل", which normalises to it), written again without it, each once,
// joined with spaces: "العتيبي" is then found by "عتيب". Stems shorter than
// two letters are left out.
QString articleStems(const QString& normalised);

}  // namespace dv

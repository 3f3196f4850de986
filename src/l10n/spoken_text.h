#pragma once

#include <QString>

namespace dv {

// A shown text as an accessible name: without the invisible format marks that
// steer its layout (zero-width spaces that let a path wrap, direction marks,
// embeddings and isolates), which a screen reader would read out or trip on.
QString spokenText(const QString& shown);

}  // namespace dv

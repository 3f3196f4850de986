#pragma once

#include <QString>

namespace dv {

// Whether a typed e-mail may be saved: blank passes; otherwise the trimmed text
// must be non-space characters, "@", non-space characters, "." and non-space
// characters (spaces of any script count).
bool isAcceptableEmail(const QString& typed);

}  // namespace dv

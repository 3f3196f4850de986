#pragma once

#include <QString>

#include <optional>

namespace dv {

// Decodes the percent escapes of a URI component as UTF-8, strictly: a "%"
// not followed by two hexadecimal digits, or escaped bytes that are not valid
// UTF-8, give none. Characters that are not escaped are kept as they are.
std::optional<QString> decodeUriComponent(const QString& text);

}  // namespace dv

#pragma once

#include "ui/tokens/app_tokens.h"

namespace dv {

// Light or dark as the operating system is set; read before the application
// installs a palette of its own.
Brightness systemBrightness();

}  // namespace dv

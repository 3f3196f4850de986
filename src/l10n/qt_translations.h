#pragma once

#include <QString>

namespace dv {

// Installs Qt's own texts for its built-in controls (dialog buttons, text-field
// menus) in the interface language, replacing those installed before. "en"
// needs none and only removes them. Returns false when the language's
// translation files are not found; the controls then stay in English.
bool installQtTranslations(const QString& localeName);

}  // namespace dv

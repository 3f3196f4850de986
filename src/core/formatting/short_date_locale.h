#pragma once

#include <QString>

namespace dv {

// The Hijri mark of formatShortDate from now on: "هـ" for a language code
// beginning with "ar" (the default), " AH" for any other, so an English table
// or document marks its Hijri dates as its full dates do ("14/3/1937 ·
// 1/1/1356 AH"). Set by the root view with the interface language, as the
// currency word is; read on any thread.
void setShortDateLocale(const QString& languageCode);

}  // namespace dv

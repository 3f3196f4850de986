#include "l10n/app_localizations.h"

#include <stdexcept>

namespace dv {

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& locale) {
    const QString lang = locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (lang == QLatin1String("ar")) return std::make_unique<AppLocalizationsAr>();
    if (lang == QLatin1String("en")) return std::make_unique<AppLocalizationsEn>();
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "This is likely an issue with the localizations generation tool. Please "
                       "file an issue on GitHub with a reproducible sample app and the gen-l10n "
                       "configuration that was used.")
            .arg(locale)
            .toStdString());
}

}  // namespace dv

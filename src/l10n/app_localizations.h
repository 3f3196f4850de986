#pragma once

#include <QString>

#include <memory>

namespace dv {

// The text catalogue: the interface language and the texts built from values
// (counts with plural rules, sentences with values). Plain texts belong to the
// screen that shows them and go through bi() (bi_text.h).
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "ar" or "en".
    const QString& localeName() const { return localeName_; }
    virtual bool isEnglish() const = 0;

protected:
    explicit AppLocalizations(QString localeName) : localeName_(std::move(localeName)) {}

private:
    QString localeName_;
};

class AppLocalizationsAr final : public AppLocalizations {
public:
    AppLocalizationsAr() : AppLocalizations(QStringLiteral("ar")) {}
    bool isEnglish() const override { return false; }
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
    bool isEnglish() const override { return true; }
};

// The catalogue for a locale name ("ar", "en", "ar_SA", "en-US" ...): by its
// language code. Any other language throws std::invalid_argument.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& locale);

}  // namespace dv

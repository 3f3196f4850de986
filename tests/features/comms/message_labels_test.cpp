/*
 * Checks how message keys become readable labels in English and Arabic, for templates and for
 * automatic rules. Both lookups hand back a key they have no label for unchanged, so the expected
 * text of such a case is the key itself.
 */
#include "features/comms/domain/message_labels.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(MessageLabels, TemplateLabelsWithCopySuffixes) {
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    struct Case {
        QString key, english, arabic;
    };
    // A numbered copy takes its base's label and keeps the suffix in brackets: "tnt.custom.copy12"
    // gives "Free-form message" plus " (.copy12)". The key ending in a line break guards the end
    // of the match, since a plain $ in a regular expression also matches just before a final
    // newline.
    const std::vector<Case> cases = {
        {"tnt.custom", "Free-form message", "رسالة حرة"},
        {"tnt.custom.copy12", "Free-form message (.copy12)", "رسالة حرة (.copy12)"},
        {"tnt.renewal_offer.copy2", "Renewal offer (.copy2)", "عرض تجديد العقد (.copy2)"},
        {"tnt.rent_overdue", "Overdue follow-up", "متابعة متأخرات"},
        {"mnt.contractor_scheduled", "Contractor schedule confirmation", "تأكيد موعد المقاول"},
        // No digits, trailing letters, an unknown base, a suffix not at the very end: unchanged.
        {"tnt.custom.copy", "tnt.custom.copy", "tnt.custom.copy"},
        {"tnt.custom.copy2x", "tnt.custom.copy2x", "tnt.custom.copy2x"},
        {"tnt.unknown.copy3", "tnt.unknown.copy3", "tnt.unknown.copy3"},
        {"tnt.custom.copy2\n", "tnt.custom.copy2\n", "tnt.custom.copy2\n"},
        {"TNT.CUSTOM", "TNT.CUSTOM", "TNT.CUSTOM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(templateLabel(en, c.key), c.english);
        EXPECT_EQ(templateLabel(ar, c.key), c.arabic);
    }
}

TEST(MessageLabels, RuleLabelsDifferFromTemplateLabels) {
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    EXPECT_EQ(ruleLabel(en, QStringLiteral("tnt.rent_overdue")), QStringLiteral("Overdue follow-up (weekly)"));
    EXPECT_EQ(ruleLabel(ar, QStringLiteral("tnt.rent_overdue")), QStringLiteral("متابعة المتأخرات (أسبوعياً)"));
    // One key, two wordings: the rule and the template are looked up separately.
    EXPECT_EQ(ruleLabel(en, QStringLiteral("tnt.rent_upcoming")), QStringLiteral("Rent reminder before due date"));
    EXPECT_EQ(templateLabel(en, QStringLiteral("tnt.rent_upcoming")), QStringLiteral("Reminder before due date"));
    // Unlike templateLabel, ruleLabel does not resolve a copy suffix to its base.
    EXPECT_EQ(ruleLabel(en, QStringLiteral("tnt.lease_expiring.copy2")), QStringLiteral("tnt.lease_expiring.copy2"));
    EXPECT_EQ(ruleLabel(ar, QStringLiteral("tnt.welcome")), QStringLiteral("tnt.welcome"));
}

#pragma once

#include <QString>

namespace dv {

class Clock;
class MigrationExecutor;

// Writes the reference rows a database starts with. Each group is written
// right after its tables were created, with plain inserts inside the caller's
// transaction: a group written twice fails at its first row. Nothing here is
// journaled, and no organisation row is written (onboarding makes it).
class ReferenceSeeder {
public:
    // `language`: the interface language ("ar" or "en") the default owner is named in.
    ReferenceSeeder(MigrationExecutor& db, const Clock& clock, QString language = QStringLiteral("ar"))
        : db_(db), clock_(clock), language_(std::move(language)) {}

    // Every group, then the default owner and the number sequences: a new file only.
    void seed();

    void seedTaxonomies();         // 9 property types, then 8 unit types
    void seedExpenseCategories();  // 7 categories
    void seedReminderRules();      // 7 rules, switched on
    void seedMessageTemplates();   // 32 templates, 16 keys in "ar" and "en"
    void seedAutomationRules();    // 4 rules, switched off
    // A system template still holding an earlier seeded text takes the
    // current one; a template the office wrote itself is left as it is.
    void refreshUneditedTemplates();

private:
    MigrationExecutor& db_;
    const Clock& clock_;
    QString language_;
};

// "rule-" + the rule key: rule-tnt.rent_upcoming
QString automationRuleSeedId(const QString& ruleKey);

}  // namespace dv

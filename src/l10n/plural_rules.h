#pragma once

#include <QString>

namespace dv {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// CLDR cardinal categories. Arabic: 0 zero, 1 one, 2 two, n mod 100 in 3..10
// few, in 11..99 many, else other. English: 1 one, else other.
PluralCategory pluralCategory(qint64 count, bool arabic);

// The forms of one counted text in one language; a null pointer is a form the
// language does not have. "{n}" and "{m}" stand for the counts.
struct PluralForms {
    const char16_t* zero;
    const char16_t* one;
    const char16_t* two;
    const char16_t* few;
    const char16_t* many;
    const char16_t* other;
};

// The form for a count: exact 0, 1 and 2 take the zero, one and two forms where
// present; otherwise the count's category, falling back as CLDR messages do
// (two to few to other, the rest to other).
const char16_t* pluralForm(qint64 count, bool arabic, const PluralForms& forms);

}  // namespace dv

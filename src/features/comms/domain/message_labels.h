#pragma once

#include <QString>

namespace dv {

class AppLocalizations;

// The label of a template key in the interface language; a copy's suffix
// (".copy" and digits at the end) follows in parentheses. Unknown keys come
// back unchanged.
QString templateLabel(const AppLocalizations& l10n, const QString& key);

// The label of an automatic draft rule key; unknown keys come back unchanged.
QString ruleLabel(const AppLocalizations& l10n, const QString& ruleKey);

// The name of a catalogue variable in the interface language ("Amount paid"
// for paidAmount); a name outside the catalogue (an extra field's) comes back
// as its placeholder, "{{" name "}}".
QString variableLabel(const AppLocalizations& l10n, const QString& name);

}  // namespace dv

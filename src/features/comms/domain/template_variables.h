#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace dv {

// The variables a template may use, by scope, in the order the template
// editor offers them.
using TemplateVariableScopes = std::vector<std::pair<QString, QStringList>>;
const TemplateVariableScopes& templateVariablesByScope();

// Every catalogue name; the allowed set of the template lint. Extra fields
// ("cf_" + field key) are not in it: the lint accepts them by prefix.
const QSet<QString>& allTemplateVariables();

// The scopes whose variables the editor offers for a template key: by its
// audience prefix ("own.", "mnt.", anything else being a tenant template).
QStringList scopesForTemplateKey(const QString& key);

}  // namespace dv

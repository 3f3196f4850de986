#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace dv {

// Variable name -> value; a name that is absent counts as the empty text.
using TemplateVars = QHash<QString, QString>;

// The message template language: "{{name}}" placeholders (white space allowed
// inside the braces) and "{{#if name}}...{{/if}}" sections kept only while the
// variable is non-empty. Sections do not nest: a section ends at the first
// "{{/if}}". Everything else is copied as written. Pure; never fails.

// Sections first (repeated until nothing changes), then one placeholder pass
// whose inserted values are never scanned again.
QString renderTemplate(const QString& templ, const TemplateVars& vars);

// The placeholders that render as nothing (absent, empty or blank values),
// each once in order of appearance; those inside a section that is dropped
// do not count.
QStringList emptyPlaceholders(const QString& templ, const TemplateVars& vars);

// True unless the opening tags, the closing tags and the complete sections
// agree in number (a nested section, a stray "{{/if}}", an unclosed section).
bool hasUnbalancedSections(const QString& templ);

// The unknown names (section conditions, then placeholders), each once and
// sorted by character code; names beginning with "cf_" are always accepted.
QStringList lintTemplate(const QString& templ, const QSet<QString>& allowed);

}  // namespace dv

#include "features/comms/domain/template_language.h"

#include <QRegularExpression>

#include <algorithm>

namespace dv {
namespace {

// White space as the template language counts it: every Unicode space
// separator and line terminator, the tab, vertical tab, form feed and the
// byte-order mark. Spelled out because PCRE's \s is ASCII only.
#define DV_WS "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

const QRegularExpression& variableRe() {
    static const QRegularExpression re(QStringLiteral("\\{\\{" DV_WS "*([A-Za-z0-9_]+)" DV_WS "*\\}\\}"));
    return re;
}

const QRegularExpression& sectionRe() {
    static const QRegularExpression re(QStringLiteral("\\{\\{#if" DV_WS "+([A-Za-z0-9_]+)" DV_WS "*\\}\\}(.*?)\\{\\{/if\\}\\}"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// "{{#if" not followed by a word character (ASCII word characters only).
const QRegularExpression& openingTagRe() {
    static const QRegularExpression re(QStringLiteral("\\{\\{#if(?![A-Za-z0-9_])"));
    return re;
}

const QRegularExpression& closingTagRe() {
    static const QRegularExpression re(QStringLiteral("\\{\\{/if\\}\\}"));
    return re;
}

#undef DV_WS

int countMatches(const QRegularExpression& re, const QString& text) {
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next()) ++n;
    return n;
}

// Replaces every non-overlapping match, left to right, by what `replace` makes of it.
template <typename F>
QString replaceEach(const QRegularExpression& re, const QString& text, F replace) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += replace(m);
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString sectionPass(const QString& text, const TemplateVars& vars) {
    return replaceEach(sectionRe(), text, [&](const QRegularExpressionMatch& m) {
        return vars.value(m.captured(1)).isEmpty() ? QString() : m.captured(2);
    });
}

// The template with its sections resolved, placeholders still in it.
QString sectionsResolved(const QString& templ, const TemplateVars& vars) {
    QString text = templ;
    for (;;) {
        QString next = sectionPass(text, vars);
        if (next == text) break;
        text = std::move(next);
    }
    return text;
}

}  // namespace

QString renderTemplate(const QString& templ, const TemplateVars& vars) {
    return replaceEach(variableRe(), sectionsResolved(templ, vars),
                       [&](const QRegularExpressionMatch& m) { return vars.value(m.captured(1)); });
}

QStringList emptyPlaceholders(const QString& templ, const TemplateVars& vars) {
    QStringList names;
    for (auto it = variableRe().globalMatch(sectionsResolved(templ, vars)); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (vars.value(name).trimmed().isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

bool hasUnbalancedSections(const QString& templ) {
    const int opening = countMatches(openingTagRe(), templ);
    const int closing = countMatches(closingTagRe(), templ);
    const int sections = countMatches(sectionRe(), templ);
    return !(opening == closing && closing == sections);
}

QStringList lintTemplate(const QString& templ, const QSet<QString>& allowed) {
    QStringList names;
    auto collect = [&](const QRegularExpression& re) {
        for (auto it = re.globalMatch(templ); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!names.contains(name)) names << name;
        }
    };
    collect(sectionRe());
    collect(variableRe());
    QStringList unknown;
    for (const QString& name : names)
        if (!allowed.contains(name) && !name.startsWith(QLatin1String("cf_"))) unknown << name;
    std::sort(unknown.begin(), unknown.end());  // by UTF-16 code unit: capitals first
    return unknown;
}

}  // namespace dv

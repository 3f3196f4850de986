/*
 * Pins the template language as functions over plain strings, with no store or event loop:
 * rendering, the balance check, the search for empty placeholders, the lint, and the catalogue of
 * variables and scopes. Rendering and the balance check share one table, because an unbalanced
 * template is still rendered and both answers must hold for the same text. The lint takes its
 * allowed names as an argument, so it is tried with small lists as well as with the real
 * catalogue.
 */
#include "features/comms/domain/template_language.h"
#include "features/comms/domain/template_variables.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// The balance flag describes the template text alone, while the rendered text also depends on the
// values given.
struct RenderCase {
    const char* name;
    QString templ;
    TemplateVars vars;
    QString rendered;
    bool unbalanced;
};

// Nesting is unsupported: an opening tag pairs with the nearest closing tag. With only b set, the
// outer section is dropped up to the first {{/if}}, which leaves "Z{{/if}}". With only a set,
// "X{{#if b}}Y" is kept, and the inner tag then pairs with the last closing tag, which leaves "X".
const QString kNested = QStringLiteral("{{#if a}}X{{#if b}}Y{{/if}}Z{{/if}}");

// Three rules run through the table. A section is kept when its value is not empty, even if it is
// only spaces. Malformed tags stay in the output as written. Inserted values are not scanned
// again, so braces inside a tenant's name come out literally.
const std::vector<RenderCase> kCases = {
    {"empty", QString(), {}, QString(), false},
    {"missing value leaves the text around it", QStringLiteral("a {{x}} b"), {}, QStringLiteral("a  b"), false},
    {"spaces and line breaks inside braces", QStringLiteral("[{{ tenantName\n}}]"), {{"tenantName", "Sara"}},
     QStringLiteral("[Sara]"), false},
    {"no-break space inside braces", QStringLiteral("[{{\u00A0tenantName\u00A0}}]"), {{"tenantName", "Sara"}},
     QStringLiteral("[Sara]"), false},
    {"a name with a hyphen is no placeholder", QStringLiteral("{{tenant-name}} {{tenant name}}"), {{"tenant", "x"}},
     QStringLiteral("{{tenant-name}} {{tenant name}}"), false},
    {"names are case-sensitive", QStringLiteral("[{{TenantName}}]"), {{"tenantName", "Sara"}}, QStringLiteral("[]"), false},
    {"section kept", QStringLiteral("Rent{{#if unitName}} for {{unitName}}{{/if}}."), {{"unitName", "A-1"}},
     QStringLiteral("Rent for A-1."), false},
    {"section dropped when empty", QStringLiteral("Rent{{#if unitName}} for {{unitName}}{{/if}}."), {{"unitName", ""}},
     QStringLiteral("Rent."), false},
    {"section dropped when absent", QStringLiteral("Rent{{#if unitName}} for {{unitName}}{{/if}}."), {}, QStringLiteral("Rent."),
     false},
    {"section over lines", QStringLiteral("a{{#if x}}\nline\n{{/if}}b"), {{"x", "1"}}, QStringLiteral("a\nline\nb"), false},
    {"a value of spaces keeps the body", QStringLiteral("{{#if x}}kept{{/if}}"), {{"x", "  "}}, QStringLiteral("kept"), false},
    {"two sections on their own variables", QStringLiteral("{{#if a}}A{{/if}}-{{#if b}}B{{/if}}"), {{"a", "1"}},
     QStringLiteral("A-"), false},
    {"unclosed section stays", QStringLiteral("x {{#if a}} y"), {{"a", "1"}}, QStringLiteral("x {{#if a}} y"), true},
    {"stray closing tag stays", QStringLiteral("x {{/if}}"), {}, QStringLiteral("x {{/if}}"), true},
    {"opening tag without a name stays", QStringLiteral("{{#if}}text{{/if}}"), {}, QStringLiteral("{{#if}}text{{/if}}"), true},
    {"nested, both set", kNested, {{"a", "1"}, {"b", "1"}}, QStringLiteral("XYZ"), true},
    {"nested, inner empty", kNested, {{"a", "1"}}, QStringLiteral("X"), true},
    {"nested, outer empty", kNested, {{"b", "1"}}, QStringLiteral("Z{{/if}}"), true},
    {"a value holding a placeholder is inserted literally", QStringLiteral("<{{tenantName}}>"),
     {{"tenantName", "{{unitName}}"}, {"unitName", "A-1"}}, QStringLiteral("<{{unitName}}>"), false},
    {"a value holding a section is inserted literally", QStringLiteral("{{x}}"), {{"x", "{{#if y}}Y{{/if}}"}, {"y", "1"}},
     QStringLiteral("{{#if y}}Y{{/if}}"), false},
    {"Arabic text around values", QStringLiteral("السلام عليكم {{tenantName}}،"), {{"tenantName", "أحمد"}},
     QStringLiteral("السلام عليكم أحمد،"), false},
};

}  // namespace

TEST(TemplateLanguage, RendersAndChecksBalanceByTable) {
    for (const RenderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renderTemplate(c.templ, c.vars), c.rendered);
        EXPECT_EQ(hasUnbalancedSections(c.templ), c.unbalanced);
    }
}

TEST(TemplateLanguage, EmptyPlaceholdersAreThoseThatRenderAsNothing) {
    // dueDate appears twice, once with spaces inside the braces, to show that both spellings count
    // as one name.
    const QString reminder = QStringLiteral("{{tenantName}}: {{installmentAmount}} due {{dueDate}}{{#if unitName}} for {{unitName}}{{/if}} "
                                            "— {{contractNo}} {{ dueDate }}");
    EXPECT_EQ(emptyPlaceholders(reminder, {{"tenantName", "Sara"}}),
              (QStringList{"installmentAmount", "dueDate", "contractNo"}))
        << "each once, in order; a dropped section asks for nothing";
    // A single space is not empty, so the section is kept, yet unitName is still reported because
    // its value is blank.
    EXPECT_EQ(emptyPlaceholders(reminder, {{"tenantName", "Sara"}, {"installmentAmount", "10.00"}, {"dueDate", "05/03/2026"},
                                           {"contractNo", "C-1"}, {"unitName", " "}}),
              QStringList{"unitName"})
        << "a kept section whose value is blank";
    EXPECT_EQ(emptyPlaceholders(QStringLiteral("{{#if x}}{{y}}{{/if}} plain"), {{"x", "1"}, {"y", "2"}}), QStringList());
}

TEST(TemplateLanguage, OpeningTagCountStopsAtAsciiWordCharactersOnly) {
    // "{{#ifx" is no opening tag; "{{#if" before a letter outside ASCII is one.
    EXPECT_FALSE(hasUnbalancedSections(QStringLiteral("{{#ifx}}")));
    // The letter follows "if" directly, but only ASCII word characters extend the tag name. It
    // therefore counts as an opening tag without a closing one.
    EXPECT_TRUE(hasUnbalancedSections(QStringLiteral("{{#ifأ}}")));
}

TEST(TemplateLanguage, LintNamesUnknownVariablesSortedOnce) {
    const QString templ = QStringLiteral("{{#if foo}}{{bar}}{{/if}} {{ bar }} {{cf_cf_1_2}} {{Zed}}");
    // Section conditions are linted like placeholders, bar is named once despite its two
    // spellings, and the cf_ name is exempt. Sorting is case-sensitive, which puts "Zed" before
    // "bar".
    EXPECT_EQ(lintTemplate(templ, {}), (QStringList{"Zed", "bar", "foo"}));
    EXPECT_EQ(lintTemplate(templ, {"foo", "bar", "Zed"}), QStringList());
    EXPECT_EQ(lintTemplate(QString(), {}), QStringList());
}

TEST(TemplateLanguage, EverySeededCatalogueNameIsAllowed) {
    // An exact count, to be updated together with the catalogue.
    EXPECT_EQ(allTemplateVariables().size(), 24);
    EXPECT_EQ(lintTemplate(QStringLiteral("{{tenantName}}{{#if unitName}}{{ticketCost}}{{/if}}"), allTemplateVariables()),
              QStringList());
    // Lists are compared with their order, so the order of the scopes is part of what is checked,
    // as is the owner scope coming first below.
    EXPECT_EQ(scopesForTemplateKey(QStringLiteral("mnt.contractor_scheduled")),
              (QStringList{"ticket", "org", "property"}));
    EXPECT_EQ(scopesForTemplateKey(QStringLiteral("own.rent_collected")).first(), QStringLiteral("owner"));
    EXPECT_EQ(scopesForTemplateKey(QStringLiteral("tnt.custom")).size(), 7);
}

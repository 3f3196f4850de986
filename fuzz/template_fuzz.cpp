// The message template language: rendering and linting any text never
// crashes, with variables whose values look like the language itself.
#include "features/comms/domain/template_language.h"
#include "fuzz_input.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList parts = dv::fuzz::fields(data, size);
    const QString templ = parts.value(0);
    dv::TemplateVars vars{{QStringLiteral("tenant_name"), parts.value(1, QStringLiteral("سارة"))},
                          {QStringLiteral("amount"), parts.value(2, QStringLiteral("{{amount}}"))},
                          {QStringLiteral("due_date"), QString()}};
    for (int i = 3; i + 1 < parts.size(); i += 2) vars.insert(parts[i], parts[i + 1]);
    dv::renderTemplate(templ, vars);
    dv::hasUnbalancedSections(templ);
    dv::lintTemplate(templ, QSet<QString>{QStringLiteral("tenant_name"), QStringLiteral("amount")});
    return 0;
}

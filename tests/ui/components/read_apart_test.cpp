#include "ui/components/read_apart.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace dv;

namespace {
// Texts shown as given, whatever the cut asked.
CutTexts shownAs(const QStringList& texts, const QStringList& shown) {
    return {int(texts.size()), [texts](int i) { return texts[i]; }, [shown](int i, Qt::TextElideMode) { return shown[i]; }};
}
}  // namespace

// Two cut names read apart only where each shows something the other's whole
// does not: one letter of one father's name beside none of the other's is not enough.
TEST(ReadApart, ACutNameReadsAsAnotherWhoseWholeBeginsAndEndsAsItShows) {
    const QString khalid = QStringLiteral("عبدالرحمن بن خالد بن عبدالعزيز الدوسري");
    const QString mohammed = QStringLiteral("عبدالرحمن بن محمد بن عبدالعزيز الدوسري");
    const struct {
        const char* what;
        QStringList texts;
        QStringList shown;
        bool apart;
    } cases[] = {
        {"both show their father", {khalid, mohammed}, {QStringLiteral("عبدالرحمن بن خ…"), QStringLiteral("عبدالرحمن بن م…")}, true},
        {"one shows none of his", {khalid, mohammed}, {QStringLiteral("عبدالرحمن بن …"), QStringLiteral("عبدالرحمن بن م…")}, false},
        {"the same cut", {khalid, mohammed}, {QStringLiteral("عبدالرحمن…"), QStringLiteral("عبدالرحمن…")}, false},
        {"one whole, the other cut to its start", {QStringLiteral("نورة"), QStringLiteral("نورة الحربي")}, {QStringLiteral("نورة"), QStringLiteral("نورة…")}, false},
        {"cut in the middle, the ends differ", {QStringLiteral("فاتورة — نوفمبر"), QStringLiteral("فاتورة — ديسمبر")},
         {QStringLiteral("فا…نوفمبر"), QStringLiteral("فا…ديسمبر")}, true},
        {"one text on many rows", {khalid, khalid}, {QStringLiteral("عبدالرحمن…"), QStringLiteral("عبدالرحمن…")}, true},
        {"a joiner before the cut draws nothing", {khalid, mohammed}, {QStringLiteral("عبدالرحمن بن \u200D…"), QStringLiteral("عبدالرحمن بن م…")}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(readApart(shownAs(c.texts, c.shown), Qt::ElideRight), c.apart) << c.what;
}

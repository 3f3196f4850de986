#include "core/db/copies_ahead.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace dv;

// Copies made with references taken ahead share their text, outlive both the
// copier and the text's holder, and free it with the last of them (the
// leak and use-after-free checks of the sanitized build watch the counts):
// null and literal texts, more copies of one text than are taken at once,
// and many texts taking turns in the same places.
TEST(CopiesAhead, CopiesShareTheirTextAndOutliveItsHolder) {
    // Made afresh, so that nothing but the copies holds the texts at the end.
    auto textAt = [](int at) { return at == 0 ? QString() : at == 1 ? QStringLiteral("literal") : QStringLiteral("text %1").arg(at - 2); };
    std::vector<QString> copies;
    QStringList expected;
    {
        QStringList holder;
        for (int i = 0; i < 2002; ++i) holder << textAt(i);
        CopiesAhead copy;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < holder.size(); ++i) {
                const int at = round == 0 ? i : (i * 7) % int(holder.size());
                copies.push_back(copy(holder[at]));
                expected << textAt(at);
            }
        for (int i = 0; i < 1000; ++i) {  // past the references taken at once
            copies.push_back(copy(holder[5]));
            expected << textAt(5);
        }
        EXPECT_EQ(copies[5].constData(), holder[5].constData());  // shared, not copied
    }
    ASSERT_EQ(copies.size(), std::size_t(expected.size()));
    for (std::size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(copies[i], expected[qsizetype(i)]) << i;
    EXPECT_TRUE(copies[0].isNull());

    // A copy written to leaves the others as they were.
    copies[5].append(QStringLiteral("!"));
    EXPECT_EQ(copies[5], QStringLiteral("text 3!"));
    EXPECT_EQ(copies.back(), QStringLiteral("text 3"));
}

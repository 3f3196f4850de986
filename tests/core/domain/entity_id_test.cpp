/*
 * Checks generated ids as text: their shape, that 500 in a row hold no repeat, and that the time
 * at the front makes plain string comparison follow creation order.
 */
#include "core/domain/entity_id.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace dv;

TEST(EntityId, CanonicalVersion7Layout) {
    static const QRegularExpression shape(
        "^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString id = newEntityId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);
}

TEST(EntityId, TimeIsBigEndianMillisecondsSoIdsSortByCreation) {
    // The 48-bit time fills the first twelve hex digits, so 0x0123456789AB reads 01234567-89ab,
    // and the version digit 7 follows it.
    const QString a = newEntityIdAt(0x0123456789ABLL);
    EXPECT_TRUE(a.startsWith("01234567-89ab-7")) << a.toStdString();
    const QString earlier = newEntityIdAt(1'700'000'000'000LL);
    const QString later = newEntityIdAt(1'700'000'000'001LL);
    EXPECT_LT(earlier, later);
}

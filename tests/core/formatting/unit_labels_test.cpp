/*
 * Checks that unit labels are reduced to their property names: split at the plus sign, cut at the
 * dash, trimmed, sorted and listed once, with empty labels skipped.
 */
#include "core/formatting/unit_labels.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(UnitLabels, PropertyNamesOnceSortedAndWithoutEmptyLabels) {
    const QStringList labels = {QStringLiteral("برج الورد — وحدة 4 + برج النخيل — وحدة 1"), QStringLiteral("برج النخيل — وحدة 2"),
                                QString(), QStringLiteral(" فلل — ")};
    EXPECT_EQ(propertyNamesIn(labels),
              QStringList({QStringLiteral("برج النخيل"), QStringLiteral("برج الورد"), QStringLiteral("فلل")}));
    EXPECT_TRUE(propertyNamesIn({}).isEmpty());
}

}  // namespace
}  // namespace dv

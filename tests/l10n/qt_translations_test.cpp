/*
 * Switches Qt's own button texts to Arabic and back within one process, so each step starts from
 * the state the one before it left.
 */
#include "l10n/qt_translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace dv;

// Qt's built-in dialog buttons read their texts through this context.
TEST(QtTranslations, ArabicButtonTextsLoadAndEnglishRemovesThem) {
    // With no translation loaded, translate() returns the source text.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    ASSERT_EQ(cancel, "Cancel");
    ASSERT_TRUE(installQtTranslations("ar"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_TRUE(installQtTranslations("en"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_FALSE(installQtTranslations("xx"));
}

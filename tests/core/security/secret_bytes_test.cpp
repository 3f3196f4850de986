/*
 * Checks that SecretBytes::take empties the array it is given, that equals notices a difference in
 * the last character, and that a null QString gives an empty secret.
 */
#include "core/security/secret_bytes.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(SecretBytes, TakesTheBytesAndWipesTheSource) {
    const QByteArray expected("key-material-0123");
    QByteArray source = expected;
    source.detach();  // its own buffer, as a keyring answer has
    const auto secret = SecretBytes::take(source);
    EXPECT_TRUE(source.isEmpty());
    EXPECT_TRUE(secret->equals(expected));
    EXPECT_EQ(secret->copy(), expected);
    EXPECT_FALSE(secret->equals("key-material-0124"));
    EXPECT_TRUE(SecretBytes::fromText(QString())->isEmpty());
}

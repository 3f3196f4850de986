/*
 * Covers the way from a stored phone number to an open chat: normalising the digits, building the
 * desktop and web links, and choosing between them through a UrlLauncher. The link functions work
 * on strings alone and are checked against tables and literal links. The chat tests use a
 * recording launcher, whose sets decide which schemes have a handler and which links fail to open,
 * so nothing is launched on the machine.
 */
#include "features/comms/application/whatsapp_chat.h"
#include "features/comms/data/url_launcher.h"
#include "features/comms/domain/whatsapp_links.h"

#include "support/fixtures/app_db_fixture.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace dv;
using dv::test::awaitResult;

TEST(WhatsAppLinks, WaDigitsByTable) {
    struct Case {
        QString phone;
        std::optional<QString> digits;
    };
    const QString mobile = QStringLiteral("966501234567");
    // Saudi mobiles are accepted in local form (05… or 5…) and with 966, and all end up as the
    // same twelve digits. Other countries need the leading "+", and then 8 to 15 digits pass:
    // "+12345678" is accepted, "+1234567" is not.
    const std::vector<Case> cases = {
        {"0501234567", mobile},
        {"501234567", mobile},
        {"966501234567", mobile},
        {"+966 50 123 4567", mobile},
        {" ٠٥٠١٢٣٤٥٦٧ ", mobile},           // Arabic-Indic digits
        {"۰۵۰۱۲۳۴۵۶۷", mobile},             // Extended Arabic-Indic digits
        {"+44 20 7946 0958", QStringLiteral("442079460958")},
        {"442079460958", std::nullopt},     // foreign number without "+"
        {"0112345678", std::nullopt},       // a landline
        {"+1234567", std::nullopt},         // 7 digits
        {"+12345678", QStringLiteral("12345678")},
        {"+123456789012345", QStringLiteral("123456789012345")},
        {"+1234567890123456", std::nullopt},  // 16 digits
        {"", std::nullopt},
        {"+abc", std::nullopt},
        {"call me", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        EXPECT_EQ(waDigits(c.phone), c.digits);
    }
}

TEST(WhatsAppLinks, LinksCarryThePercentEncodedText) {
    // The text is encoded as UTF-8 bytes, so one Arabic letter becomes two escapes, a space is %20
    // and not "+", and a line break is %0A.
    EXPECT_EQ(waDesktopUri(QStringLiteral("966501234567"), QStringLiteral("Hi there\nمرحبا")),
              QStringLiteral("whatsapp://send?phone=966501234567&text=Hi%20there%0A%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"));
    EXPECT_EQ(waMeUri(QStringLiteral("966501234567"), QStringLiteral("Hi there\nمرحبا")),
              QStringLiteral("https://wa.me/966501234567?text=Hi%20there%0A%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"));
    // The characters &, =, + and ? must be escaped, or they would be read as part of the query's
    // structure. Brackets, *, ', ! and ~ stay, as in JavaScript's encodeURIComponent.
    EXPECT_EQ(encodeUriComponent(QStringLiteral("a&b=c+d?(x)*'!~")), QStringLiteral("a%26b%3Dc%2Bd%3F(x)*'!~"));
    EXPECT_EQ(encodeUriComponent(QStringLiteral("-_.#%/")), QStringLiteral("-_.%23%25%2F"));
    EXPECT_EQ(waMeUri(QStringLiteral("1234"), QStringLiteral("x"), {.host = QStringLiteral("chat.example")}),
              QStringLiteral("https://chat.example/1234?text=x"));
}

TEST(WhatsAppLinks, ReachableRecipients) {
    EXPECT_TRUE(isWhatsAppReachable({QStringLiteral("أحمد"), QStringLiteral("+966501234567")}));
    EXPECT_FALSE(isWhatsAppReachable({QStringLiteral("أحمد"), std::nullopt}));
    EXPECT_FALSE(isWhatsAppReachable({QStringLiteral("أحمد"), QString()}));
    // Having a phone is not enough: this one is a landline, for which waDigits() gives no digits.
    EXPECT_FALSE(isWhatsAppReachable({QStringLiteral("Office"), QStringLiteral("0112345678")}));
}

TEST(WhatsAppChat, OpensTheDesktopAppWhenItHandlesTheLinkElseTheWebPage) {
    QObject context;
    const QString digits = QStringLiteral("966501234567");
    const QString desktop = waDesktopUri(digits, QStringLiteral("Hi"));
    const QString web = waMeUri(digits, QStringLiteral("Hi"));

    RecordingUrlLauncher installed;
    // handled holds schemes, whereas refused further down holds complete links.
    installed.handled.insert(QStringLiteral("whatsapp"));
    EXPECT_TRUE(awaitResult(openWhatsAppChat(installed, &context, digits, QStringLiteral("Hi"))));
    // Just the desktop link is asked about; the web page is the fallback and needs no question
    // first.
    EXPECT_EQ(installed.asked, std::vector<QString>{desktop});
    EXPECT_EQ(installed.opened, std::vector<QString>{desktop});

    RecordingUrlLauncher none;  // no handler for the desktop links
    EXPECT_TRUE(awaitResult(openWhatsAppChat(none, &context, digits, QStringLiteral("Hi"))));
    EXPECT_EQ(none.opened, std::vector<QString>{web});

    RecordingUrlLauncher refusing;  // a handler that reports failure
    refusing.handled.insert(QStringLiteral("whatsapp"));
    // The scheme has a handler but opening the link fails, so the chat must go on to the web page
    // instead of stopping there.
    refusing.refused.insert(desktop);
    EXPECT_TRUE(awaitResult(openWhatsAppChat(refusing, &context, digits, QStringLiteral("Hi"))));
    EXPECT_EQ(refusing.opened, std::vector<QString>{web});

    RecordingUrlLauncher nothing;  // neither opens: the caller reports failure
    nothing.refused = {desktop, web};
    EXPECT_FALSE(awaitResult(openWhatsAppChat(nothing, &context, digits, QStringLiteral("Hi"))));
    // The recorder lists links that did open, so two refusals leave it empty.
    EXPECT_TRUE(nothing.opened.empty());
}

TEST(WhatsAppChat, DesktopLauncherAnswersWebLinksAtOnceAndRefusesLinksWithoutScheme) {
    DesktopUrlLauncher launcher;
    EXPECT_TRUE(awaitResult(launcher.canOpen(QStringLiteral("https://wa.me/1?text=x"))));
    EXPECT_FALSE(awaitResult(launcher.canOpen(QStringLiteral("no scheme here"))));
    // Schemes are compared without regard to case, so they are returned in lower case.
    EXPECT_EQ(urlScheme(QStringLiteral("WhatsApp://send?phone=1")), QStringLiteral("whatsapp"));
    // A scheme must begin with a letter, so this text has none.
    EXPECT_EQ(urlScheme(QStringLiteral("-x:y")), QString());
}

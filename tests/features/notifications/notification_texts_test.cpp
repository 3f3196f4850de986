/*
 * Pins the exact wording of notifications in English and Arabic, and the route that a notification
 * opens. The texts are built from a language's localizations and take names, amounts and dates as
 * ready strings, while day counts are passed as numbers and worded by the text. The route is
 * chosen from the table and id the notification is about, plus the owning record when that table
 * is attachments.
 */
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/domain/notification_target.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(NotificationTexts, EnglishAndArabic) {
    const NotificationTexts en = textsFrom(AppLocalizationsEn());
    const NotificationTexts ar = textsFrom(AppLocalizationsAr());
    EXPECT_EQ(en.rentOverdue("Ali", "1,500.00 SAR", 9),
              (NotificationText{"Overdue installment — Ali", "1,500.00 SAR overdue for 9 days"}));
    // The overdue text does not inflect the day word as the backup text does: 9 takes the singular
    // here, while 7 takes the plural in backupStale.
    EXPECT_EQ(ar.rentOverdue("Ali", "1,500.00 ر.س", 9).body, QStringLiteral("1,500.00 ر.س متأخر منذ 9 يوم"));
    EXPECT_EQ(en.backupStale(7), (NotificationText{"Backup overdue", "Last backup 7 days ago — back up now"}));
    EXPECT_EQ(ar.backupStale(7), (NotificationText{QStringLiteral("النسخ الاحتياطي متأخر"),
                                                   QStringLiteral("آخر نسخة قبل 7 أيام — أنشئ نسخة الآن")}));
    // Never made is said so; days take the Arabic plural forms.
    EXPECT_EQ(en.backupStale(std::nullopt).body, "No backup has been made yet — back up now");
    EXPECT_EQ(ar.backupStale(std::nullopt).body, QStringLiteral("لم تُنشأ أي نسخة احتياطية بعد — أنشئ نسخة الآن"));
    EXPECT_EQ(en.backupStale(1).body, "Last backup 1 day ago — back up now");
    // One count on each side of the points where the Arabic form changes: 1 and 2 are words
    // without a digit, 10 is the last to take the plural, 11 takes the accusative singular and 100
    // the plain singular.
    const struct {
        qint64 days;
        const char16_t* ar;
    } arabic[] = {{1, u"آخر نسخة قبل يوم واحد — أنشئ نسخة الآن"}, {2, u"آخر نسخة قبل يومين — أنشئ نسخة الآن"},
                  {10, u"آخر نسخة قبل 10 أيام — أنشئ نسخة الآن"}, {11, u"آخر نسخة قبل 11 يومًا — أنشئ نسخة الآن"},
                  {100, u"آخر نسخة قبل 100 يوم — أنشئ نسخة الآن"}};
    for (const auto& c : arabic) EXPECT_EQ(ar.backupStale(c.days).body, QString::fromUtf16(c.ar)) << c.days;
    EXPECT_EQ(en.rentUpcoming("Ali", "10.00 SAR", "1/4/2026"),
              (NotificationText{"Upcoming installment — Ali", "10.00 SAR due on 1/4/2026"}));
    EXPECT_EQ(en.contractExpiring("Ali", "C-1", 20), (NotificationText{"Contract ending soon — Ali", "C-1 ends in 20 days"}));
    EXPECT_EQ(ar.contractExpired("Ali", "C-1"),
              (NotificationText{QStringLiteral("عقد منتهٍ — Ali"), QStringLiteral("انتهى العقد C-1 — بادر بالتجديد أو الإنهاء")}));
    EXPECT_EQ(en.documentExpiry("ID", "1/4/2026"), (NotificationText{"Document expiring soon", "ID — expires 1/4/2026"}));
    // The title is fixed and the body is the given name alone, so the name is the same in either
    // language.
    EXPECT_EQ(ar.maintenanceDue("Pump"), (NotificationText{QStringLiteral("صيانة مجدولة اليوم"), "Pump"}));
    EXPECT_EQ(en.currencyWord, "SAR");
    EXPECT_EQ(ar.currencyWord, QStringLiteral("ر.س"));
}

TEST(NotificationTarget, ByTheTableItIsAbout) {
    // An empty target means the notification has no page to open.
    struct Case {
        QString table, id;
        std::optional<RecordRef> owner;
        std::optional<QString> target;
    };
    // An attachment opens the documents tab of its owner, so its own id "a" never appears in a
    // route. It has no target when the owner is absent or is in a table without a page, such as
    // owners. Installments and backups lead to a general page and drop their id, while contracts
    // and tickets keep theirs.
    const std::vector<Case> cases = {
        {"attachments", "a", RecordRef{"tenants", "t1"}, QStringLiteral("/tenants/t1?tab=documents")},
        {"attachments", "a", RecordRef{"properties", "p1"}, QStringLiteral("/properties/p1?tab=documents")},
        {"attachments", "a", RecordRef{"contracts", "c1"}, QStringLiteral("/contracts/c1?tab=documents")},
        {"attachments", "a", RecordRef{"maintenance_tickets", "m1"}, QStringLiteral("/maintenance/m1?tab=documents")},
        {"attachments", "a", RecordRef{"owners", "o1"}, std::nullopt},
        {"attachments", "a", std::nullopt, std::nullopt},
        {"contracts", "c2", std::nullopt, QStringLiteral("/contracts/c2")},
        {"installments", "i1", std::nullopt, QStringLiteral("/payments")},
        {"maintenance_tickets", "m2", std::nullopt, QStringLiteral("/maintenance/m2")},
        {"backups", "backup", std::nullopt, QStringLiteral("/settings")},
        {"owners", "o1", std::nullopt, std::nullopt},
    };
    // The failure message names the table only; for the attachments rows, tell the cases apart by
    // the expected target.
    for (const auto& c : cases) EXPECT_EQ(notificationTarget(c.table, c.id, c.owner), c.target) << c.table.toStdString();
}

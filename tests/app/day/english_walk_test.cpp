// A new office set up in English, walked section by section and through each
// kind of record's page: every text the screens show (labels, buttons, fields'
// hints, drop-downs, table cells and headers, the window title) must read in
// English. The office's records are all given English names, so any Arabic
// letter is the application's own: a generated name, a Hijri mark, a label.
#include "office_day.h"

#include "app/router/app_router.h"
#include "core/db/app_database.h"
#include "features/custom_fields/data/custom_fields_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace dv::test {
namespace {

bool hasArabicLetter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) return true;
    }
    return false;
}

// The office's Arabic name is required at onboarding: user data, shown where
// the Arabic name itself is shown.
const QString kOfficeAr = QStringLiteral("مكتب الريان");

// What a person reads on the window now: each visible widget's own text, and
// the first rows of every shown table.
QStringList shownTexts(QWidget* window) {
    QStringList out;
    const auto add = [&](QWidget* w, const QString& text) {
        // The language switch names the other language in its own script.
        if (hasArabicLetter(text) && text != QStringLiteral("العربية") && text.trimmed() != kOfficeAr)
            out << QStringLiteral("%1 \"%2\": %3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
    };
    add(window, window->window()->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) add(w, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, button->text());
        if (auto* line = qobject_cast<QLineEdit*>(w)) add(w, line->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) add(w, combo->itemText(i));
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            for (int c = 0; c < m->columnCount(); ++c) add(w, m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < std::min(m->rowCount(), 30); ++r)
                for (int c = 0; c < m->columnCount(); ++c) add(w, m->index(r, c).data().toString());
        }
        add(w, w->toolTip());
    }
    return out;
}

}  // namespace

TEST(EnglishWalkTest, TheEnglishInterfaceShowsNoArabicOfItsOwn) {
    OfficeDay day(true);
    ASSERT_TRUE(day.onboard(kOfficeAr, QStringLiteral("Al Rayyan")));
    ASSERT_TRUE(day.addOwner(QStringLiteral("Faisal Alharbi")));
    const QString tower = day.addBuilding(QStringLiteral("Al Nakheel Tower"), QStringLiteral("Faisal Alharbi"), 2, 2);
    ASSERT_FALSE(tower.isEmpty());
    const QString salem = day.addTenant(QStringLiteral("Salem Aldosari"), QStringLiteral("0551234567"));
    ASSERT_FALSE(salem.isEmpty());
    const QString unit = day.text(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1 AND is_rentable = 1 "
                                                 "ORDER BY rowid LIMIT 1"),
                                  {tower});
    const QString contract = day.addContract(unit, salem, QStringLiteral("gregorian"), QStringLiteral("monthly"), QStringLiteral("3000"));
    ASSERT_FALSE(contract.isEmpty());
    const QString contractNo = day.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {contract});
    ASSERT_FALSE(day.recordPayment(contractNo, QStringLiteral("1000")).isEmpty());
    ASSERT_TRUE(day.addExpense(QStringLiteral("Cleaning"), QStringLiteral("100")));
    // A property field with both labels: English shows the English one.
    CustomFieldsRepository fields(day.scope().database());
    ASSERT_TRUE(awaitResult(fields.createDef({.entityTable = QStringLiteral("properties"), .labelAr = QStringLiteral("رقم الصك"),
                                              .fieldType = QStringLiteral("text"), .labelEn = QStringLiteral("Deed number")}))
                    .isOk());
    const QString ownerId = day.text(QStringLiteral("SELECT id FROM owners WHERE name = 'Faisal Alharbi'"));

    QStringList locations;
    for (const char* path : {"/", "/properties", "/tenants", "/owners", "/contracts", "/payments", "/payments?view=receipts",
                             "/expenses", "/maintenance", "/messages", "/reports", "/settings"})
        locations << QString::fromLatin1(path);
    locations << QStringLiteral("/properties/") + tower << QStringLiteral("/tenants/") + salem
              << QStringLiteral("/contracts/") + contract << QStringLiteral("/owners/") + ownerId;

    for (const QString& location : locations) {
        day.scope().router().go(location);
        settleLiveQueries(day.scope().database());
        QCoreApplication::processEvents();
        settleLiveQueries(day.scope().database());
        const QStringList arabic = shownTexts(&day.view());
        EXPECT_TRUE(arabic.isEmpty()) << location.toStdString() << ":\n  " << arabic.join(QStringLiteral("\n  ")).toStdString();
    }
    // The office that stands for itself took the language chosen at onboarding.
    EXPECT_EQ(day.text(QStringLiteral("SELECT name FROM owners WHERE is_default = 1")), QStringLiteral("My company"));
}

}  // namespace dv::test

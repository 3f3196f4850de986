// List pages through the run's frame: a change of language builds every page
// again, and each list page comes back with the choices the user made on it.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/properties/domain/properties_list_state.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/tenants/application/tenants_list_controller.h"
#include "features/tenants/presentation/tenants_screen.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace dv;

namespace {

class ListChoicesFlow : public ::testing::Test {
protected:
    ListChoicesFlow() {
        f.presentOrganization();
        // The map without tiles: nothing leaves the machine.
        f.scope->registry().provide<PropertyMapAccess>([this](FeatureServices&) {
            return std::make_unique<PropertyMapAccess>(
                PropertyMapAccess{f.scope->geo(), f.scope->mapsLinks(), DvMapServices{nullptr, f.clock.get(), {}}, TileConfig{}});
        });
        root = test::showRootView(*f.scope);
    }

    QWidget* page(Section section) {
        QWidget* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(section));
            return branch && (shown = branch->currentWidget()) != nullptr;
        }, test::kAwaitLimitMs));
        return shown;
    }

    // Types into a search field as the user does.
    static void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        emit field->textEdited(text);
    }

    test::AppFixture f{{}, false, true};
    std::unique_ptr<RootView> root;
};

// Each page: where it is opened, what the user chooses there, and what must
// read the same on the page built again in the other language (both ways).
TEST_F(ListChoicesFlow, AListPageKeepsItsChoicesThroughALanguageChange) {
    const struct {
        const char* name;
        const char* location;
        Section section;
        std::function<void(QWidget*)> choose;
        std::function<bool(QWidget*)> kept;  // true once the page shows the choices
    } cases[] = {
        {"properties: the map and a search", "/properties", Section::Properties,
         [](QWidget* w) {
             auto* p = static_cast<PropertiesScreen*>(w);
             p->viewButton(int(PropertiesView::Map))->click();
             type(p->searchField(), QStringLiteral("برج"));
             p->statusButton(int(PropertyStatusFilter::All))->click();
         },
         [](QWidget* w) {
             auto* p = static_cast<PropertiesScreen*>(w);
             return p->showsMap() && p->viewButton(int(PropertiesView::Map))->isChecked() &&
                    p->searchField()->text() == QStringLiteral("برج") &&
                    p->statusButton(int(PropertyStatusFilter::All))->isChecked();
         }},
        {"properties opened as the map, the table chosen", "/properties?view=map", Section::Properties,
         [](QWidget* w) {
             auto* p = static_cast<PropertiesScreen*>(w);
             ASSERT_TRUE(QTest::qWaitFor([&] { return p->showsMap(); }, test::kAwaitLimitMs));
             p->viewButton(int(PropertiesView::Table))->click();
         },
         [](QWidget* w) {
             auto* p = static_cast<PropertiesScreen*>(w);
             return !p->showsMap() && p->viewButton(int(PropertiesView::Table))->isChecked();
         }},
        {"tenants: a search, a status and the order", "/tenants", Section::Tenants,
         [](QWidget* w) {
             auto* p = static_cast<TenantsScreen*>(w);
             type(p->searchField(), QStringLiteral("Saleh"));
             p->statusButton(int(TenantStatusFilter::Ended))->click();
             p->controller()->toggleSort(TenantSortColumn::Rent);
         },
         [](QWidget* w) {
             auto* p = static_cast<TenantsScreen*>(w);
             const TenantsListState& s = p->controller()->state();
             return p->searchField()->text() == QStringLiteral("Saleh") &&
                    p->statusButton(int(TenantStatusFilter::Ended))->isChecked() && s.sortColumn == TenantSortColumn::Rent;
         }},
        {"payments: the receipts and a search", "/payments", Section::Payments,
         [](QWidget* w) {
             auto* p = static_cast<PaymentsScreen*>(w);
             p->viewButton(PaymentsView::receipts)->click();
             type(p->searchField(), QStringLiteral("R-0001"));
         },
         [](QWidget* w) {
             auto* p = static_cast<PaymentsScreen*>(w);
             return p->viewButton(PaymentsView::receipts)->isChecked() &&
                    p->controller()->state().view == PaymentsView::receipts &&
                    p->searchField()->text() == QStringLiteral("R-0001");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.scope->router().go(QString::fromLatin1(c.location));
        QPointer<QWidget> shown = page(c.section);
        ASSERT_NE(shown, nullptr);
        c.choose(shown);
        ASSERT_TRUE(c.kept(shown)) << "chosen on the page";
        for (const char* language : {"en", "ar"}) {
            SCOPED_TRACE(language);
            f.scope->prefs().setLocale(QString::fromLatin1(language));
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, test::kAwaitLimitMs)) << "the page is built again";
            shown = page(c.section);
            ASSERT_NE(shown, nullptr);
            QTest::qWait(50);  // a choice of the location would be set after the first frame: it must not be
            EXPECT_TRUE(c.kept(shown));
        }
    }
}

// A link to another place of a section (a receipt from the search) opens it
// from the defaults, whatever the page showed before: a search typed earlier
// must not hide the receipt asked for.
TEST_F(ListChoicesFlow, AnotherLocationOfTheSectionStartsFromItsOwnChoices) {
    f.scope->router().go(QStringLiteral("/payments"));
    QPointer<QWidget> shown = page(Section::Payments);
    ASSERT_NE(shown, nullptr);
    type(static_cast<PaymentsScreen*>(shown.data())->searchField(), QStringLiteral("nobody"));
    f.scope->router().go(QStringLiteral("/payments?view=receipts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, test::kAwaitLimitMs));
    auto* payments = static_cast<PaymentsScreen*>(page(Section::Payments));
    ASSERT_NE(payments, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return payments->controller()->state().view == PaymentsView::receipts; }, test::kAwaitLimitMs));
    EXPECT_EQ(payments->searchField()->text(), QString());
    EXPECT_EQ(payments->controller()->state().query, QString());
}

}  // namespace

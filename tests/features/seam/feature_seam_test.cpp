// A screen built on the feature seam alone: this binary links no application
// layer. The demo feature lists tenants, opens a record through the
// navigator, says so in a snack bar and asks another feature's service.
#include "core/db/live_query.h"
#include "core/db/tables/tenants_table.h"
#include "core/time/clock.h"
#include "features/seam/navigator.h"
#include "support/fixtures/feature_fixture.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_page.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Another feature's service, as a repository would be.
struct GreetingService {
    QString greet(const QString& name) const { return QStringLiteral("Opened ") + name; }
};

class DemoTenantsScreen final : public QWidget {
public:
    // Starts watching the tenants table before any widget exists, because the model is handed a
    // reference to that query. The services are kept by reference and must outlive the screen.
    explicit DemoTenantsScreen(const PageContext& c)
        : services_(c.services),
          query_(c.services.database().watch(select(c.services.database().tables().tenants()))) {
        std::vector<TableColumn<Tenant>> columns{
            {.headerAr = QStringLiteral("الاسم"), .headerEn = QStringLiteral("Name"), .text = [](const Tenant& t) { return t.fullNameAr; }}};
        model_ = new LiveTableModel<Tenant>(*query_, std::move(columns), {}, this);
        table_ = new DvLiveTable(model_, new DvEmptyState(DvIcon::Tenants, QStringLiteral("No tenants yet"), {}));
        auto* layout = new QVBoxLayout(this);
        // Adding the page to the layout makes it a child of the screen, so Qt deletes it together
        // with the screen; the model is given the screen as its parent for the same reason.
        layout->addWidget(new DvPage(QStringLiteral("Tenants"), table_));
        connect(table_, &DvLiveTable::activated, this, [this](const QString& id) {
            // The signal carries an id and not a row, so the row is looked up in the model at the
            // moment of activation to get the name.
            const int row = model_->rowOfId(id);
            services_.snackBars().show(services_.get<GreetingService>().greet(model_->row(row).fullNameAr));
            services_.navigator().push(QStringLiteral("/tenants/") + id);
        });
    }
    DvLiveTable* table() const { return table_; }

private:
    FeatureServices& services_;
    std::unique_ptr<LiveQuery<std::vector<Tenant>>> query_;
    LiveTableModel<Tenant>* model_;
    DvLiveTable* table_;
};

// Provides the service and the page in one call, so the screen can ask for GreetingService once it
// runs. The page factory returns a new widget without a parent, leaving ownership to whoever
// called it.
void registerDemoFeature(const FeatureRegistration& r) {
    r.services.provide<GreetingService>([](FeatureServices&) { return std::make_unique<GreetingService>(); });
    r.pages.setSectionPage(Section::Tenants, [](const PageContext& c) { return new DemoTenantsScreen(c); });
}

TEST(FeatureSeam, AScreenRegisteredInOneLineShowsInItsSectionWithTheRunsServices) {
    FeatureFixture f;
    f.add(registerDemoFeature);
    const QString id = FixtureBuilder::newId();
    f.data.insert(f.data.tables().tenants(), TenantsCompanion::insert(id, f.data.now(), f.data.now(), QStringLiteral("سارة")));

    // The feature has to be added before its route is opened. The cast gives null for a
    // placeholder, so the check after it proves which page came up.
    auto* screen = dynamic_cast<DemoTenantsScreen*>(f.show(f.open(QStringLiteral("/tenants"))));
    ASSERT_NE(screen, nullptr) << "the section's page is the registered screen";
    // The live query delivers its rows through the event loop, so the test waits for them, up to a
    // limit; selecting the id any earlier could find an empty table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));

    QTableView* view = screen->table()->view();
    screen->table()->selectId(id);
    QTest::keyClick(view, Qt::Key_Return);
    // Comparing the whole list also proves that Return led to one navigation and no more.
    EXPECT_EQ(f.navigatorCalls().calls, QStringList{QStringLiteral("push /tenants/") + id});
    ASSERT_NE(f.snackBarHost().current(), nullptr);
    EXPECT_EQ(f.snackBarHost().current()->textLabel()->text(), QStringLiteral("Opened سارة"));

    // Sections without a registered page keep their placeholder; unknown services are a wiring fault.
    EXPECT_EQ(dynamic_cast<DemoTenantsScreen*>(f.open(QStringLiteral("/owners"))), nullptr);
    // A failed lookup throws instead of returning null, which is why the activation handler can
    // use the service without a check.
    EXPECT_THROW(f.get<FixedClock>(), std::logic_error);
}

}  // namespace

// The Units tab of a building of 2,000 and of 40,000 units (floors of
// apartments, one apartment in three let), each in a temporary database, drawn
// offscreen in Arabic: the tab's open to its first paint with the queries
// cold and with their data held, a page of scrolling, a jump to the end,
// folding and unfolding a floor, folding and unfolding every floor, choosing
// a line, and a rename from its commit to the repainted line. Each figure is
// shown for every run beside its target.
//   build-bench/bench/unit_tree_bench [--runs 3] [--only 2000|40000]
#include "bench_services.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/db/db_session.h"
#include "core/db/tables/all_tables.h"
#include "core/db/tables/app_database_tables.h"
#include "core/domain/entity_id.h"
#include "core/time/clock.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/presentation/node_tree.h"
#include "features/properties/presentation/property_units_tab.h"
#include "features/properties/presentation/unit_tree_model.h"
#include "features/properties/properties_feature.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace dv;
using dv::bench::BenchServices;

namespace {

const QDate kToday(2026, 3, 1);

void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

template <typename T>
T await(QFuture<T> f) {
    spinUntil([&] { return f.isFinished(); });
    return f.result();
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// A building of `floors` floors of `perFloor` apartments, one in three let
// under an active contract of its own (a tenant for every ten contracts).
struct Building {
    Building(int floors, int perFloor)
        : clock(std::make_shared<FixedClock>(QDateTime(kToday, QTime(9, 0)))),
          db(appDatabaseConfig(dir.filePath(QStringLiteral("data/dalvor.db")), QStringLiteral("bench-key-0123456789abcdefghijklmn="), clock)) {
        BenchServices s(db, clock, dir.filePath(QStringLiteral("folders")), {registerPropertiesFeature});
        const PropertiesRepository& repo = s.get<PropertiesProviders>().propertiesRepositoryProvider();
        const QString owner = text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
        const Result<QString> made = await(repo.createWithPreset(QStringLiteral("برج الاختبار"), QStringLiteral("pt-building"), owner,
                                                                 floors, perFloor, 300000));
        if (made.isErr()) {
            std::fprintf(stderr, "the building could not be made\n");
            std::exit(2);
        }
        propertyId = made.value();
        const AppDatabaseTables* t = &db.tables();
        const QString property = propertyId;
        const auto let = await(db.transaction<QString>([t, property](DbSession& session) -> Result<QString> {
            const SqlRows units = session.select(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1 AND is_rentable = 1 "
                                                               "ORDER BY sort_order, created_at, rowid"),
                                                 {property});
            const std::int64_t at = session.clock().nowMs();
            QString tenant;
            QString first;
            for (std::size_t i = 0, n = 0; i < units.size(); i += 3, ++n) {
                if (n % 10 == 0) {
                    tenant = newEntityId();
                    session.insert(t->tenants(), TenantsCompanion::insert(tenant, at, at, QStringLiteral("مستأجر رقم %1").arg(n / 10 + 1)));
                }
                const QString contract = newEntityId();
                const QString unit = std::get<QString>(units.at(i, 0));
                if (first.isEmpty()) first = unit;
                session.insert(t->contracts(), ContractsCompanion::insert(contract, at, at, QStringLiteral("C-2026-%1").arg(n + 1, 5, 10, QLatin1Char('0')),
                                                                          QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 3600000,
                                                                          {.activatedAt = at}));
                session.insert(t->contractUnits(), ContractUnitsCompanion::insert(newEntityId(), at, at, contract, unit));
                session.insert(t->contractTenants(), ContractTenantsCompanion::insert(newEntityId(), at, at, contract, tenant));
            }
            return first;
        }));
        if (let.isErr()) {
            std::fprintf(stderr, "the contracts could not be written\n");
            std::exit(2);
        }
        firstLet = let.value();
        units = floors * perFloor;
        lines = floors * (perFloor + 1);
    }

    QString text(const QString& sql) {
        return await(db.run<QString>([sql](DbSession& s) -> Result<QString> { return std::get<QString>(s.select(sql).at(0, 0)); })).value();
    }

    QTemporaryDir dir;
    std::shared_ptr<FixedClock> clock;
    AppDatabase db;
    QString propertyId;
    QString firstLet;
    int units = 0;
    int lines = 0;
};

// The tab as its page holds it: as tall as its lines, up to the window's height.
struct ShownTab {
    ShownTab(FeatureServices& services, const QString& propertyId) {
        window.resize(1280, 800);
        auto* column = new QVBoxLayout(&window);
        tab = new PropertyUnitsTab(services, propertyId, [](const QString&) {});
        column->addWidget(tab, 1);
        column->addStretch();
        window.show();
    }
    NodeTree* tree() const { return tab->tree(); }
    // Paints the window as the next frame would, layouts first.
    void paint() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        (void)window.grab();
    }

    QWidget window;
    PropertyUnitsTab* tab = nullptr;
};

bool drawn(NodeTree* tree, const QString& letUnit) {
    return !tree->showsEmptyIcon() && tree->pill(letUnit) && !tree->partRect(letUnit, UnitLinePart::ContractChip).isEmpty();
}

struct Figure {
    const char* name;
    double target;
    std::vector<double> runs;
};

// One run of every figure on a building.
void runOnce(Building& b, std::vector<Figure>& figures) {
    std::size_t f = 0;
    auto record = [&](double ms) { figures[f++].runs.push_back(ms); };
    // A registry of its own, so the properties feature's live queries start cold.
    BenchServices services(b.db, b.clock, b.dir.filePath(QStringLiteral("folders")), {registerPropertiesFeature});

    QElapsedTimer clock;
    clock.start();
    auto cold = std::make_unique<ShownTab>(services, b.propertyId);
    spinUntil([&] { return drawn(cold->tree(), b.firstLet); });
    cold->paint();
    record(msSince(clock));
    cold.reset();

    // Open again: the properties' queries are held for the run, as a second visit finds them.
    clock.restart();
    ShownTab tab(services, b.propertyId);
    spinUntil([&] { return drawn(tab.tree(), b.firstLet); });
    tab.paint();
    record(msSince(clock));

    NodeTree* tree = tab.tree();
    if (int(tree->lines().size()) != b.lines) {
        std::fprintf(stderr, "the tree shows %zu lines, not %d\n", tree->lines().size(), b.lines);
        std::exit(3);
    }
    QScrollBar* bar = tree->verticalScrollBar();
    const int middle = bar->maximum() / 2;
    bar->setValue(middle);
    tab.paint();
    std::vector<double> steps;
    for (int i = 0; i < 10; ++i) {
        clock.restart();
        bar->setValue(bar->value() + bar->pageStep());
        tab.paint();
        steps.push_back(msSince(clock));
    }
    std::sort(steps.begin(), steps.end());
    record(steps[steps.size() / 2]);

    clock.restart();
    bar->setValue(bar->maximum());
    tab.paint();
    record(msSince(clock));

    // The floor at the top of the view.
    QModelIndex floor = tree->indexAt(QPoint(4, 4));
    while (floor.parent().isValid()) floor = floor.parent();
    clock.restart();
    tree->collapse(floor);
    tab.paint();
    const double fold = msSince(clock);
    clock.restart();
    tree->expand(floor);
    tab.paint();
    record(std::max(fold, msSince(clock)));

    clock.restart();
    tree->collapseAll();
    tab.paint();
    const double foldAll = msSince(clock);
    clock.restart();
    tree->expandAll();
    tab.paint();
    record(std::max(foldAll, msSince(clock)));

    const QModelIndex line = tree->indexAt(QPoint(4, tree->viewport()->height() / 2));
    clock.restart();
    tree->selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tab.paint();
    record(msSince(clock));

    // A rename of the line in view: from the call to the repainted line.
    const QString id = line.data(UnitTreeModel::NodeIdRole).toString();
    const QString name = QStringLiteral("وحدة %1").arg(QDateTime::currentMSecsSinceEpoch());
    const PropertiesRepository& repo = services.get<PropertiesProviders>().propertiesRepositoryProvider();
    clock.restart();
    (void)await(repo.renameNode(id, name));
    spinUntil([&] { return tree->indexOf(id).data().toString() == name; });
    tab.paint();
    record(msSince(clock));
}

void report(const char* heading, const std::vector<Figure>& figures) {
    std::printf("\n%s\n", heading);
    std::printf("  %-44s", "figure (ms)");
    for (std::size_t r = 0; r < figures.front().runs.size(); ++r) std::printf(" %8s%zu", "run ", r + 1);
    std::printf(" %9s %8s\n", "target", "");
    for (const Figure& f : figures) {
        std::printf("  %-44s", f.name);
        bool within = true;
        for (double ms : f.runs) {
            std::printf(" %9.1f", ms);
            within = within && ms <= f.target;
        }
        std::printf(" %9.0f %8s\n", f.target, within ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--runs")) runs = std::max(1, args[i + 1].toInt());
        if (args[i] == QStringLiteral("--only")) only = args[i + 1];
    }
    CurrentLanguage::set(QStringLiteral("ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    DvTheme::loadFonts();
    DvTheme::instance().apply(Brightness::Light, 1.0);

    struct Size {
        int floors, perFloor;
        double openCold, openHeld, commit;
        const char* heading;
    };
    // 2,000 units open within 100 ms; 40,000 stay usable: a frame of scrolling,
    // folding or choosing within 16 ms, an open or a commit within a second.
    const Size sizes[] = {{20, 100, 100, 100, 100, "Units tab, 2,000 units (20 floors of 100, 667 let)"},
                          {200, 200, 1000, 1000, 1000, "Units tab, 40,000 units (200 floors of 200, 13,334 let)"}};
    for (const Size& size : sizes) {
        if (!only.isEmpty() && only.toInt() != size.floors * size.perFloor) continue;
        QElapsedTimer made;
        made.start();
        Building building(size.floors, size.perFloor);
        std::printf("\n(building written in %.0f ms)", msSince(made));
        std::vector<Figure> figures = {
            {"open to first paint, queries cold", size.openCold, {}},
            {"open to first paint, data held", size.openHeld, {}},
            {"scroll one page (median of 10)", 16, {}},
            {"jump to the end", 16, {}},
            {"fold or unfold a floor (the slower)", 16, {}},
            {"fold or unfold every floor (the slower)", 100, {}},
            {"choose a line", 16, {}},
            {"rename: commit to repainted line", size.commit, {}},
        };
        for (int r = 0; r < runs; ++r) runOnce(building, figures);
        report(size.heading, figures);
    }
    return 0;
}

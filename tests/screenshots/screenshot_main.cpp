#include "layout_check.h"
#include "screenshot_registry.h"
#include "shot_context.h"

#include "core/formatting/short_date_locale.h"
#include "core/formatting/money_text.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"
#include "ui/components/window_fit.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QDialog>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <utility>

// Renders every registered screen to <out>/<name>-<ar|en>-<light|dark>.png.
// Usage: dv_screenshots [out-folder] [name-filter] [text-scale] [window, e.g. 1100x700]
// With --check in place of the folder it renders nothing: it opens every
// screen in both languages, at the normal and the largest text size, in the
// room it has in the default and the smallest window, and lists what reads
// wrong there (layout_check.h); it fails when anything does.
namespace dv::shots {
std::vector<ShotEntry>& registry() {
    static std::vector<ShotEntry> entries;
    return entries;
}
}  // namespace dv::shots

namespace {
// The widget's picture with any open pop-up (a drop-down's list, a menu) or
// dialog over it drawn where it stands on the screen: they are windows of their own.
QPixmap withOpenPopups(QWidget& w) {
    QPixmap shot = w.grab();
    QPainter p(&shot);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const bool dialogOver = qobject_cast<QDialog*>(top) && top->parentWidget() && top->parentWidget()->window() == &w;
        if (top == &w || !top->isVisible() || (top->windowType() != Qt::Popup && !dialogOver)) continue;
        p.drawPixmap(w.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
    return shot;
}
void applyLanguage(const char* locale, bool dark, double textScale) {
    dv::CurrentLanguage::set(QString::fromLatin1(locale));
    dv::setCurrencyLocale(QString::fromLatin1(locale));  // as the root view does
    dv::setShortDateLocale(QString::fromLatin1(locale));
    QApplication::setLayoutDirection(dv::CurrentLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    dv::DvTheme::instance().apply(dark ? dv::Brightness::Dark : dv::Brightness::Light, textScale);
}

// The window's default and smallest sizes; a section screen gets what the
// window leaves it beside the rail and above the footer.
constexpr QSize kWindowSizes[] = {{1280, 800}, {1100, 700}};
constexpr QSize kShellAround{221, 28};
constexpr double kTextScales[] = {1.0, 1.3};  // the normal and the largest preset

// A fault as the list of known ones names it: the screen and the fault with its
// figures left out, so one entry stands for every size and text scale.
QString faultKey(const QString& shot, const QString& fault) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return shot + QStringLiteral(": ") + QString(fault).replace(digits, QStringLiteral("#"));
}

// Faults seen and not yet mended, one key a line (layout_known.txt); the check
// passes over them and fails on any other.
QSet<QString> knownFaults() {
    QSet<QString> known;
    QFile file(QStringLiteral(DV_LAYOUT_KNOWN));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return known;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) known.insert(line.trimmed());
    return known;
}

// Lets the database answer every job asked so far: a job still running when the
// scope goes would reach repositories the scope has freed.
void drainJobs(dv::shots::ShotContext& ctx) {
    if (!ctx.scope) return;
    auto barrier = ctx.scope->database().run<dv::Unit>([](dv::DbSession&) -> dv::Result<dv::Unit> { return dv::Unit{}; });
    if (!QTest::qWaitFor([&] { return barrier.isFinished(); }, 10000)) qWarning("screenshots: jobs still running after 10 s");
}

// `part` of the form "k/n" checks every n-th screen from the k-th (counting from
// 1), so the suite can run the parts side by side; anything else is a name filter.
// Lets what the screen asked of the database arrive, whatever the machine's
// load: a turn for the queued runs, every job answered, a turn for the answers;
// twice, for runs that answers start. The check then reads a finished screen.
void settleScreen(dv::shots::ShotContext& ctx) {
    for (int round = 0; round < 2; ++round) {
        QTest::qWait(10);
        drainJobs(ctx);
        QTest::qWait(10);
    }
}

// The size a shot is drawn at in `window` (none: its own): a section screen
// gets what the window leaves it, a part or a dialog no more height than it.
QSize shownSize(const dv::shots::ShotEntry& entry, const QWidget& w, QSize window) {
    if (!window.isValid()) return entry.size;
    if (entry.size == QSize(1280, 800)) return w.inherits("dv::RootView") ? window : window - kShellAround;
    return {entry.size.width(), std::min(entry.size.height(), window.height())};
}

int checkLayouts(const QString& part) {
    const QStringList shard = part.split(QLatin1Char('/'));
    const bool sharded = shard.size() == 2 && shard[0].toInt() > 0 && shard[1].toInt() > 0;
    const QString filter = sharded ? QString() : part;
    const QSet<QString> known = knownFaults();
    int faults = 0, checked = 0, index = 0, knownSeen = 0;
    double current = kTextScales[0];
    for (const auto& entry : dv::shots::registry()) {
        if (!filter.isEmpty() && !entry.name.contains(filter)) continue;
        if (sharded && index++ % shard[1].toInt() != shard[0].toInt() - 1) continue;
        for (const char* locale : {"ar", "en"}) {
            applyLanguage(locale, false, current);
            dv::shots::ShotContext ctx(QString::fromLatin1(locale), false);
            std::unique_ptr<QWidget> w(entry.build(ctx));
            const bool window = w->inherits("dv::RootView");
            QList<QSize> sizes;
            if (entry.size != QSize(1280, 800)) sizes << entry.size;  // a part, shown at its own size
            else
                for (QSize s : kWindowSizes) sizes << (window ? s : s - kShellAround);
            bool first = true;
            // The text size changes on the open screen, as the shortcuts change it,
            // starting from the size the last screen ended with.
            const double other = current == kTextScales[0] ? kTextScales[1] : kTextScales[0];
            for (double scale : {current, other}) {
                applyLanguage(locale, false, scale);
                current = scale;
                for (QSize size : sizes) {
                    w->resize(size);
                    w->show();
                    if (std::exchange(first, false)) settleScreen(ctx);
                    QTest::qWait(5);  // layouts and column fits
                    // A new text size reaches nested layouts one level a pass.
                    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    ++checked;
                    // At the normal size no list scrolls sideways, and a report, at any size, only in the smallest window.
                    const bool smallest = size == kWindowSizes[1] || size == kWindowSizes[1] - kShellAround;
                    const dv::shots::LayoutRules rules{.listsMayScroll = scale > kTextScales[0], .reportsMayScroll = smallest};
                    for (const QString& fault : dv::shots::layoutFaults(w.get(), rules) + dv::shots::dialogFitFaults(w.get(), size.height()) +
                                                     dv::shots::errorLineFaults(w.get())) {
                        const bool old = known.contains(faultKey(entry.name, fault));
                        std::printf("%s%s %s %.1f %dx%d: %s\n", old ? "known: " : "", qPrintable(entry.name), locale, scale, size.width(),
                                    size.height(), qPrintable(fault));
                        ++(old ? knownSeen : faults);
                    }
                }
            }
            w.reset();
            drainJobs(ctx);
            ctx.scope.reset();
        }
    }
    std::fflush(stdout);
    std::printf("%d layouts checked, %d faults, %d known\n", checked, faults, knownSeen);
    return faults == 0 && checked > 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    dv::test::pinShippedFonts();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DalvorShots"));
    dv::DvTheme::loadFonts();
    dv::keepDialogsInPlace();  // as the run does
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const double textScale = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.0;  // 1.3: the largest preset
    if (out == QLatin1String("--check")) return checkLayouts(filter);
    const QStringList asked = argc > 4 ? QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x')) : QStringList();
    const QSize window = asked.size() == 2 ? QSize(asked[0].toInt(), asked[1].toInt()) : QSize();
    QDir().mkpath(out);

    int written = 0;
    for (const auto& entry : dv::shots::registry()) {
        if (!filter.isEmpty() && !entry.name.contains(filter)) continue;
        for (const char* locale : {"ar", "en"}) {
            for (bool dark : {false, true}) {
                applyLanguage(locale, dark, textScale > 0 ? textScale : 1.0);
                dv::shots::ShotContext ctx(QString::fromLatin1(locale), dark);
                std::unique_ptr<QWidget> w(entry.build(ctx));
                w->resize(shownSize(entry, *w, window));
                w->show();
                // Every answer in and laid out, however loaded the machine: a shot taken
                // mid-load shows a spinner or cards not yet given their room.
                settleScreen(ctx);
                QTest::qWait(60);
                for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(out, entry.name, QLatin1String(locale),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                if (!withOpenPopups(*w).save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
                w.reset();
                ctx.scope.reset();
            }
        }
    }
    std::printf("%d screenshots in %s\n", written, qPrintable(QDir(out).absolutePath()));
    return written > 0 ? 0 : 1;
}

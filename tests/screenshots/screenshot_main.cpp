#include "screenshot_registry.h"
#include "shot_context.h"

#include "core/formatting/money_text.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"
#include "ui/theme/dv_theme.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

#include <cstdio>

// Renders every registered screen to <out>/<name>-<ar|en>-<light|dark>.png.
// Usage: dv_screenshots [out-folder] [name-filter]
namespace dv::shots {
std::vector<ShotEntry>& registry() {
    static std::vector<ShotEntry> entries;
    return entries;
}
}  // namespace dv::shots

namespace {
// The widget's picture with any open pop-up (a drop-down's list, a menu) drawn
// over it where it stands on the screen: pop-ups are windows of their own.
QPixmap withOpenPopups(QWidget& w) {
    QPixmap shot = w.grab();
    QPainter p(&shot);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &w || !top->isVisible() || top->windowType() != Qt::Popup) continue;
        p.drawPixmap(w.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
    return shot;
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
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);

    int written = 0;
    for (const auto& entry : dv::shots::registry()) {
        if (!filter.isEmpty() && !entry.name.contains(filter)) continue;
        for (const char* locale : {"ar", "en"}) {
            for (bool dark : {false, true}) {
                dv::CurrentLanguage::set(QString::fromLatin1(locale));
                dv::setCurrencyLocale(QString::fromLatin1(locale));  // as the root view does
                QApplication::setLayoutDirection(dv::CurrentLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
                dv::DvTheme::instance().apply(dark ? dv::Brightness::Dark : dv::Brightness::Light, 1.0);
                dv::shots::ShotContext ctx(QString::fromLatin1(locale), dark);
                std::unique_ptr<QWidget> w(entry.build(ctx));
                w->resize(entry.size);
                w->show();
                QTest::qWait(60);  // lets queued starts and loads settle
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

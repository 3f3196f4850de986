#include "ui/components/system_open.h"

#include "core/logging/app_logger.h"
#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/export_snack.h"
#include "ui/components/snack_bars.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

namespace dv {
namespace {

bool isWebLink(const QString& target) { return systemOpenUrl(target).scheme().startsWith(QLatin1String("http")); }

QString copyLinkLabel() { return bi(QStringLiteral("نسخ الرابط"), QStringLiteral("Copy link")); }

}  // namespace

QString textWithPath(const QString& lead, const QString& path) {
    // The mark keeps the line's last space from pushing its first letter out of the bar.
    return lead + QChar(0x200F) + QLatin1Char('\n') + QChar(0x202A) + path + QChar(0x202C);
}

QString notOpenedText(const QString& target) {
    if (isWebLink(target))
        return bi(QStringLiteral("تعذّر فتح المتصفح. انسخ الرابط وافتحه بنفسك."),
                  QStringLiteral("The browser could not be opened. Copy the link and open it yourself."));
    if (QFileInfo(target).isDir())
        return textWithPath(bi(QStringLiteral("تعذّر فتح المجلد. مساره: "), QStringLiteral("The folder could not be opened. It is at: ")),
                            target);
    return textWithPath(bi(QStringLiteral("لا يوجد برنامج يفتح هذا الملف. الملف محفوظ في: "),
                           QStringLiteral("No program could open the file. It is saved at: ")),
                        target);
}

void showLinkNotOpened(SnackBars& bars, const QString& message, const QString& link) {
    SnackMessage notice{message, copyLinkLabel(), [link] { QApplication::clipboard()->setText(link); }, kExportedSnackStays, {}};
    bars.show(std::move(notice));
}

void openOrShowWhere(SnackBars& bars, SystemOpener& opener, const QString& target) {
    try {
        opener.openWithSystemApp(target);
        return;
    } catch (const SystemOpenError& e) {
        AppLogger::of(QStringLiteral("open")).warn(QStringLiteral("no program opened the target"), e);
    }
    if (isWebLink(target)) return showLinkNotOpened(bars, notOpenedText(target), target);
    showWhere(bars, opener, target);
}

void showWhere(SnackBars& bars, SystemOpener& opener, const QString& target) {
    SystemOpener* reveal = &opener;
    SnackMessage notice{notOpenedText(target), {}, {}, kExportedSnackStays, {}};
    // Showing the folder keeps the bar: when that fails too, the path is still there to copy.
    notice.moreActions.push_back({bi(QStringLiteral("إظهار في المجلد"), QStringLiteral("Show in folder")),
                                  [reveal, target] {
                                      try {
                                          reveal->revealInFolder(target);
                                      } catch (const SystemOpenError& e) {
                                          AppLogger::of(QStringLiteral("open")).warn(QStringLiteral("the folder could not be shown"), e);
                                      }
                                  },
                                  true});
    notice.moreActions.push_back({bi(QStringLiteral("نسخ المسار"), QStringLiteral("Copy path")),
                                  [target] { QApplication::clipboard()->setText(target); }, false});
    bars.show(std::move(notice));
}

}  // namespace dv

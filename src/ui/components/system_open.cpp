#include "ui/components/system_open.h"

#include "core/logging/app_logger.h"
#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/export_snack.h"
#include "ui/components/snack_bars.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

#include <algorithm>

namespace dv {
namespace {

bool isWebLink(const QString& target) { return systemOpenUrl(target).scheme().startsWith(QLatin1String("http")); }

QString copyLinkLabel() { return bi(QStringLiteral("نسخ الرابط"), QStringLiteral("Copy link")); }

// A zero-width space after each of `marks`: a chance for the label to break a
// piece that has no space in it, where a reader expects it.
QString breakableAfter(const QString& text, QStringView marks) {
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        out += c;
        if (marks.contains(c)) out += QChar(0x200B);
    }
    return out;
}

QString leftToRight(const QString& text) { return QChar(0x202A) + text + QChar(0x202C); }

}  // namespace

QString textWithPath(const QString& lead, const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // The mark keeps the line's last space from pushing its first letter out of the bar.
    QString text = lead + QChar(0x200F);
    if (cut < 0 || cut == path.size() - 1) return text + QLatin1Char('\n') + leftToRight(breakableAfter(path, u"/\\"));
    const QString folder = cut == 0 ? path.left(1) : path.left(cut);
    return text + QLatin1Char('\n') + leftToRight(breakableAfter(path.mid(cut + 1), u"-_")) + QLatin1Char('\n') +
           leftToRight(breakableAfter(folder, u"/\\"));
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

std::vector<SnackAction> whereActions(SystemOpener& opener, const QString& path) {
    SystemOpener* reveal = &opener;
    std::vector<SnackAction> actions;
    actions.push_back({bi(QStringLiteral("إظهار في المجلد"), QStringLiteral("Show in folder")),
                       [reveal, path] {
                           try {
                               reveal->revealInFolder(path);
                           } catch (const SystemOpenError& e) {
                               AppLogger::of(QStringLiteral("open")).warn(QStringLiteral("the folder could not be shown"), e);
                           }
                       },
                       true});
    actions.push_back({bi(QStringLiteral("نسخ المسار"), QStringLiteral("Copy path")), [path] { QApplication::clipboard()->setText(path); },
                       false});
    return actions;
}

void showWhere(SnackBars& bars, SystemOpener& opener, const QString& target) {
    bars.show(SnackMessage{notOpenedText(target), {}, {}, kExportedSnackStays, whereActions(opener, target)});
}

QString savedText(const QString& path) {
    return textWithPath(bi(QStringLiteral("حُفظ الملف في: "), QStringLiteral("The file was saved at: ")), path);
}

void openAndShowWhere(SnackBars& bars, SystemOpener& opener, const QString& path) {
    try {
        opener.openWithSystemApp(path);
    } catch (const SystemOpenError& e) {
        AppLogger::of(QStringLiteral("open")).warn(QStringLiteral("no program opened the document"), e);
        return showWhere(bars, opener, path);
    }
    bars.show(SnackMessage{savedText(path), {}, {}, kExportedSnackStays, whereActions(opener, path)});
}

}  // namespace dv

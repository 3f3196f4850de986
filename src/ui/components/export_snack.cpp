#include "ui/components/export_snack.h"

#include "l10n/bi_text.h"
#include "ui/components/system_open.h"

namespace dv {

QString exportedText(const QString& path) {
    return textWithPath(bi(QStringLiteral("تم التصدير إلى: "), QStringLiteral("Exported to: ")), path);
}

void showExportedSnack(SnackBars& bars, SystemOpener& opener, const QString& path, std::vector<SnackAction> more,
                       int durationMs) {
    SnackBars* shownOn = &bars;
    SystemOpener* handTo = &opener;
    const QString open = bi(QStringLiteral("فتح"), QStringLiteral("Open"));
    auto run = [shownOn, handTo, path] { openOrShowWhere(*shownOn, *handTo, path); };
    SnackMessage notice{exportedText(path), {}, {}, durationMs, {}};
    if (more.empty()) {
        notice.actionLabel = open;
        notice.action = std::move(run);
    } else {
        // Opening keeps the bar, so the other actions stay within reach.
        notice.moreActions.push_back({open, std::move(run), true});
        for (SnackAction& a : more) notice.moreActions.push_back(std::move(a));
    }
    bars.show(std::move(notice));
}

}  // namespace dv

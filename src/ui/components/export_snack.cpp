#include "ui/components/export_snack.h"

#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/snack_bars.h"

namespace dv {
namespace {
constexpr int kStaysUntilDismissed = 24 * 60 * 60 * 1000;
}

void showExportedSnack(SnackBars& bars, SystemOpener& opener, const QString& path) {
    bars.show(SnackMessage{bi(QStringLiteral("تم التصدير إلى: "), QStringLiteral("Exported to: ")) + path,
                           bi(QStringLiteral("فتح"), QStringLiteral("Open")),
                           [&bars, &opener, path] {
                               try {
                                   opener.openWithSystemApp(path);
                               } catch (const std::exception& e) {
                                   bars.show(QString::fromUtf8(e.what()));
                               }
                           },
                           kStaysUntilDismissed});
}

}  // namespace dv

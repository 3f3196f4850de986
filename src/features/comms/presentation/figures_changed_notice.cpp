#include "features/comms/presentation/figures_changed_notice.h"

#include "core/formatting/money_text.h"
#include "features/comms/data/queue_draft.h"
#include "l10n/bi_text.h"

namespace dv {

QString figuresChangedNotice(const QueueDraft& draft) {
    if (!draft.figuresChanged()) return {};
    if (!draft.owedNow) return bi(QStringLiteral("تغيّرت الأرقام"), QStringLiteral("The figures have changed"));
    const QString amount = formatMoney(*draft.owedNow);
    return bi(QStringLiteral("المبلغ المستحق الآن ") + amount, QStringLiteral("The amount owed is now ") + amount);
}

}  // namespace dv

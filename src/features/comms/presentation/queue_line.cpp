/*
 * Turns a queued draft into the words its line shows and speaks. queueLineFacts reads the stored
 * recipient and the rendered text once, and queueLineSpoken builds its sentence from those facts,
 * so the spoken line and a line drawn from the same facts agree on whether the number is usable.
 * The small text functions hold the bilingual labels and key names, and the tips are put together
 * from them, so a renamed key changes its tips too.
 */
#include "features/comms/presentation/queue_line.h"

#include "features/comms/data/queue_draft.h"
#include "features/comms/domain/recipient_snapshot.h"
#include "features/comms/domain/whatsapp_links.h"
#include "features/comms/presentation/comms_widgets.h"
#include "features/comms/presentation/figures_changed_notice.h"
#include "l10n/bi_text.h"

#include <QFontMetrics>

#include <algorithm>

namespace dv {
namespace {

// "Skip (Delete key)": an action with the key that does it.
QString withKey(const QString& action, const QString& key) {
    return action + bi(QStringLiteral(" (مفتاح ") + key + QLatin1Char(')'), QStringLiteral(" (") + key + QStringLiteral(" key)"));
}

}  // namespace

QueueLineFacts queueLineFacts(const QueueDraft& d) {
    // The number stored with the draft decides: a phone added to the contact later does not count.
    const RecipientSnapshot recipient = RecipientSnapshot::fromJson(d.draft.recipientSnapshot);
    return {.name = recipient.name,
            .body = oneLine(d.draft.renderedBody, QStringLiteral(" · ")),
            .usable = recipient.hasPhone() && waDigits(*recipient.phoneE164).has_value(),
            .notice = figuresChangedNotice(d)};
}

QString queueLineSpoken(const QueueDraft& d) {
    const QueueLineFacts f = queueLineFacts(d);
    QStringList parts{f.name};
    if (!f.usable) parts << noNumberText();
    if (!f.notice.isEmpty()) parts << f.notice;
    parts << f.body << skipTip() << (f.usable ? sendTip() : sendUnavailableText());
    return parts.join(QStringLiteral(", "));
}

// Lets Qt elide first, then repairs a cut that fell inside a figure. "Due 4,000 SAR" elided to
// "Due 4,0…" has its cut at 7, inside the word from 4 to 9; that word holds digits, so it goes
// whole, with the space before it, and "Due…" is returned. A figure that is the first word leaves
// the ellipsis alone.
QString elidedBeforeFigure(const QFont& font, const QString& text, int width) {
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    qsizetype cut = elided.size() - 1;  // where the ellipsis stands
    // Qt's result stands when nothing was cut, when no text is left before the ellipsis, when it
    // is not a plain beginning of the text, or when the cut falls beside a space.
    if (elided == text || cut <= 0 || !text.startsWith(elided.left(cut)) || text.at(cut - 1).isSpace() || text.at(cut).isSpace())
        return elided;
    qsizetype start = cut, end = cut;
    while (start > 0 && !text.at(start - 1).isSpace()) --start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    const QStringView word = QStringView(text).mid(start, end - start);
    // A word without digits may be cut anywhere, which keeps more of the text in view.
    if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) return elided;
    while (start > 0 && text.at(start - 1).isSpace()) --start;
    return text.left(start) + QChar(0x2026);
}

QString noNumberText() { return bi(QStringLiteral("بلا رقم"), QStringLiteral("No number")); }

QString noNumberTip() {
    return bi(QStringLiteral("لا يوجد رقم واتساب — أضف رقماً لجهة الاتصال أولاً"),
              QStringLiteral("No WhatsApp number — add a phone to this contact first"));
}

QString skipText() { return bi(QStringLiteral("تخطّي"), QStringLiteral("Skip")); }

QString sendViaWhatsAppText() { return bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp")); }

// Named as the keys are printed, in either language.
QString skipKeyName() { return QStringLiteral("Delete"); }
QString sendKeyName() { return QStringLiteral("Enter"); }

QString skipTip() { return withKey(skipText(), skipKeyName()); }

QString sendTip() { return withKey(sendViaWhatsAppText(), sendKeyName()); }

QString sendUnavailableText() {
    return bi(QStringLiteral("الإرسال عبر واتساب غير متاح"), QStringLiteral("Send via WhatsApp unavailable"));
}

}  // namespace dv

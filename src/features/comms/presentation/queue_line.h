#pragma once

#include <QString>

namespace dv {

struct QueueDraft;

// What a draft's line in the review queue shows, read from its row.
struct QueueLineFacts {
    QString name;    // the stored recipient's, "" when unknown
    QString body;    // the text of the moment on one line, joined by " · "
    bool usable = false;  // the stored number gives WhatsApp digits
    QString notice;  // figuresChangedNotice, "" when the figures are as written
};
QueueLineFacts queueLineFacts(const QueueDraft& draft);

// The line read out by a screen reader: name, warnings, the text, then what
// it offers: Skip and Send with their keys, or Send unavailable.
QString queueLineSpoken(const QueueDraft& draft);

QString noNumberText();
QString noNumberTip();
QString skipText();
QString sendViaWhatsAppText();
// The keys a line's buttons answer to, as their tooltips and menu name them.
QString skipKeyName();
QString sendKeyName();
QString skipTip();
QString sendTip();
QString sendUnavailableText();

}  // namespace dv

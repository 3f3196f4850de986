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

// The line read out by a screen reader: name, warnings, then the text.
QString queueLineSpoken(const QueueDraft& draft);

QString noNumberText();
QString noNumberTip();
QString skipText();
QString sendViaWhatsAppText();

}  // namespace dv

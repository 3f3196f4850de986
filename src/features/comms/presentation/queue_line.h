#pragma once

#include <QString>

class QFont;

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

// A line's text cut to `width` with an ellipsis, never inside a figure: a
// word that holds a digit (an amount, a date, a record number) cut to "4,00…"
// reads as another, so the cut moves before that word.
QString elidedBeforeFigure(const QFont& font, const QString& text, int width);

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

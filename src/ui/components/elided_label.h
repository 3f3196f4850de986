#pragma once

#include "ui/theme/text_styles.h"
#include "ui/tokens/app_tokens.h"

#include <QWidget>

namespace dv {

// One line of text cut with an ellipsis to its width, in a token colour read
// at paint time, optionally struck through, semi-bold or in the code face. A
// tail (a date, a number after the text) is drawn whole right after the cut
// text, with no gap between them. A kept part between them (a unit's kind and
// number after its building's name) stays whole; a spare part after it (the
// month) gives way once the text is down to its least letters, and goes; then
// the text gives way on to its "…".
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    using Role = QColor AppColorTokens::*;
    ElidedLabel(const QString& text, qreal px, Role role, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setTail(const QString& tail);
    QString tail() const { return tail_; }
    void setKept(const QString& kept, const QString& spare = {});
    QString kept() const { return kept_; }
    // What is drawn in `width`: the text cut to what the kept and spare parts
    // and the tail leave, then they; short of its least letters, the spare part
    // cut or left out, then the text cut further.
    QString shownText(int width) const { return shownText(width, mode_); }
    QString shownText(int width, Qt::TextElideMode mode) const;
    void setStruckThrough(bool on);
    bool struckThrough() const { return struck_; }
    void setWeight(int weight);
    // Its size in logical pixels at text scale 1.
    void setSize(qreal px);
    // Record codes: "Consolas", else the fixed-pitch face.
    void setCodeFace(bool on);
    // Where the text is cut: at its end, or in its middle where names of one
    // list must keep the end that tells them apart.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return mode_; }
    // The least it gives way to: this many letters of its text, then its "…" and tail
    // (0: the "…" and tail alone).
    void setLeastLetters(int letters);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The face it draws in, at the current text size.
    QFont paintFont() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString whole() const { return text_ + kept_ + spare_ + tail_; }

    QString text_;
    QString kept_;
    QString spare_;
    QString tail_;
    qreal px_;
    Role role_;
    int weight_ = 400;
    bool struck_ = false;
    bool code_ = false;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    int leastLetters_ = 0;
};

// `text` cut with "…" so that it and `tail` after it, drawn in `direction`, take
// no more than `width`; the tail is never cut.
QString elidedBeforeTail(const QFont& font, const QString& text, const QString& tail, Qt::TextElideMode mode, qreal width,
                         Qt::LayoutDirection direction);

// The names of one list (a card's tiles) cut by the lists' one rule
// (`apartCut`) at the widths they are given, again whenever one is resized:
// at their end while that keeps them apart, else in their middle.
void keepNamesApart(const QList<ElidedLabel*>& names);

// A page's title in a text style: a long name ends in "…" (its tooltip whole)
// before it pushes the page's buttons out of the window.
ElidedLabel* elidedTitle(const QString& text, DvTextStyle style);

}  // namespace dv

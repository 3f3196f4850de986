#include "ui/components/elided_label.h"

#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"

#include "ui/components/read_apart.h"
#include "l10n/cut_text.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTextOption>
#include <QtMath>

#include <algorithm>

namespace dv {

ElidedLabel::ElidedLabel(const QString& text, qreal px, Role role, QWidget* parent)
    : QWidget(parent), text_(text), px_(px), role_(role) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(text);
}

void ElidedLabel::setText(const QString& text) {
    text_ = text;
    setToolTip(whole());
    updateGeometry();
    update();
}

void ElidedLabel::setTail(const QString& tail) {
    tail_ = tail;
    setToolTip(whole());
    updateGeometry();
    update();
}

void ElidedLabel::setKept(const QString& kept, const QString& spare) {
    kept_ = kept;
    spare_ = spare;
    setToolTip(whole());
    updateGeometry();
    update();
}

QString elidedBeforeTail(const QFont& font, const QString& text, const QString& tail, Qt::TextElideMode mode, qreal width,
                         Qt::LayoutDirection direction) {
    const QFontMetricsF m(font);
    // Measured as it is drawn, its "…" bound to it, in the label's direction: a
    // text in the other script may take more room there than as a line of its own.
    QTextOption drawn;
    drawn.setTextDirection(direction);
    qreal room = std::max<qreal>(0, width - m.horizontalAdvance(tail));
    QString shown;
    for (int tries = 0; tries < 16; ++tries) {
        shown = m.elidedText(text, mode, room);
        // A cut after a space would leave the space before the "…".
        if (shown != text && shown.size() >= 2 && shown.endsWith(QChar(0x2026)) && shown.at(shown.size() - 2).isSpace())
            shown.remove(shown.size() - 2, 1);
        const qreal over = m.horizontalAdvance(ellipsisInItsRun(shown + tail), drawn) - width;
        if (shown == text || over <= 0 || room <= 0) break;
        // Each pass cuts at least one more letter.
        room = std::max<qreal>(0, std::min(room - over, m.horizontalAdvance(shown) - 1));
    }
    return shown + tail;
}

QString ElidedLabel::shownText(int width, Qt::TextElideMode mode) const {
    const QFont font = paintFont();
    const QString after = kept_ + spare_ + tail_;
    const QString shown = elidedBeforeTail(font, text_, after, mode, width, layoutDirection());
    if (kept_.isEmpty() && spare_.isEmpty()) return shown;
    // The text keeps its least letters and its "…"; past that the spare part gives way (a few
    // letters of it, or none), then the text goes on down to its "…": the kept part stays whole.
    const QFontMetricsF m(font);
    const qsizetype lead = shown.size() - after.size();
    const bool whole = shown.left(lead) == text_;
    if ((whole && m.horizontalAdvance(shown) <= width) || (!whole && lead - 1 >= std::min<qsizetype>(leastLetters_, text_.size()))) return shown;
    const QString least = text_.size() > leastLetters_ ? text_.left(leastLetters_) + QChar(0x2026) : text_;
    const qreal room = width - m.horizontalAdvance(least + kept_);
    if (!spare_.isEmpty()) {
        const QString cut = elidedBeforeTail(font, spare_, tail_, Qt::ElideRight, room, layoutDirection());
        if (cut.size() - tail_.size() > std::min<qsizetype>(leastLetters_, spare_.size()) && m.horizontalAdvance(cut) <= room)
            return least + kept_ + cut;
    }
    if (m.horizontalAdvance(tail_) <= room) return least + kept_ + tail_;
    const QString ellipsis(QChar(0x2026));
    if (m.horizontalAdvance(ellipsis + kept_ + tail_) <= width) {
        const QString text = elidedBeforeTail(font, text_, kept_ + tail_, mode, width, layoutDirection());
        return text.size() > kept_.size() + tail_.size() ? text : ellipsis + kept_ + tail_;
    }
    // Short of room for the kept part whole, it gives way before the tail.
    return ellipsis + elidedBeforeTail(font, kept_, tail_, Qt::ElideRight, width - m.horizontalAdvance(ellipsis), layoutDirection());
}

void ElidedLabel::setStruckThrough(bool on) {
    struck_ = on;
    update();
}

void ElidedLabel::setWeight(int weight) {
    weight_ = weight;
    updateGeometry();
    update();
}

void ElidedLabel::setSize(qreal px) {
    px_ = px;
    updateGeometry();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    update();
}

void ElidedLabel::setLeastLetters(int letters) {
    leastLetters_ = letters;
    updateGeometry();
}

void ElidedLabel::setCodeFace(bool on) {
    code_ = on;
    updateGeometry();
    update();
}

QFont ElidedLabel::paintFont() const {
    QFont f = code_ ? dvCodeFont(px_, weight_) : DvTheme::font(px_, weight_);
    f.setStrikeOut(struck_);
    return f;
}

QSize ElidedLabel::sizeHint() const {
    // Rounded up: a hint cut to whole pixels would elide its own text.
    const QFontMetricsF m(paintFont());
    return {qCeil(m.horizontalAdvance(whole())) + 1, qCeil(m.height())};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFont font = paintFont();
    const QFontMetricsF m(font);
    const QString least = leastLetters_ > 0 && text_.size() > leastLetters_ ? text_.left(leastLetters_) + QChar(0x2026) + tail_
                          : leastLetters_ > 0                             ? text_ + tail_
                          : tail_.isEmpty()                               ? QString()
                                                                          : QChar(0x2026) + tail_;
    // The kept and spare parts ask no room: a long unit's name gives way too, after the rest (shownText).
    return {least.isEmpty() ? 0 : qCeil(m.horizontalAdvance(least)) + 1, QFontMetrics(font).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(paintFont());
    p.setPen(DvTheme::tokens().*role_);
    p.setLayoutDirection(layoutDirection());  // AlignLeft is the start edge in either direction
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, ellipsisInItsRun(shownText(width())));
}

namespace {

// Watches the names of one list and cuts them all one way whenever one of them is resized.
class NamesApart final : public QObject {
public:
    NamesApart(const QList<ElidedLabel*>& names, QObject* parent) : QObject(parent) {
        for (ElidedLabel* name : names) {
            names_ << name;
            name->installEventFilter(this);
        }
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        QList<ElidedLabel*> shown;
        for (const QPointer<ElidedLabel>& name : std::as_const(names_))
            if (name) shown << name;
        const Qt::TextElideMode mode = apartCut({int(shown.size()), [&shown](int i) { return shown[i]->text(); },
                                                 [&shown](int i, Qt::TextElideMode m) { return shown[i]->shownText(shown[i]->width(), m); }});
        for (ElidedLabel* name : shown)
            if (name->elideMode() != mode) name->setElideMode(mode);
    }

    QList<QPointer<ElidedLabel>> names_;
};

}  // namespace

void keepNamesApart(const QList<ElidedLabel*>& names) {
    if (!names.isEmpty()) new NamesApart(names, names.front());
}

ElidedLabel* elidedTitle(const QString& text, DvTextStyle style) {
    const TextStyleSpec& spec = textStyleSpec(style);
    auto* title = new ElidedLabel(text, spec.size, &AppColorTokens::textPrimary);
    title->setWeight(spec.weight);
    return title;
}

}  // namespace dv

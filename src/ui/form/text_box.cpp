#include "ui/form/text_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

namespace dv {
namespace {

// Keeps a box its lines high in its font of the moment: the text size can
// change while a form is open.
class LinesHigh final : public QObject {
public:
    LinesHigh(QPlainTextEdit* box, int lines) : QObject(box), box_(box), lines_(lines) {
        box->installEventFilter(this);
        fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FontChange) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() { box_->setFixedHeight(textBoxHeight(box_, lines_)); }
    QPlainTextEdit* box_;
    int lines_;
};

}  // namespace

QPlainTextEdit* makeTextBox(int lines) {
    auto* box = new QPlainTextEdit;
    box->setTabChangesFocus(true);
    new LinesHigh(box, lines);
    // The document does not follow the widget's direction by itself: Arabic
    // would sit at the left edge of a right-to-left form.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QTextOption option = box->document()->defaultTextOption();
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    box->document()->setDefaultTextOption(option);
    return box;
}

int textBoxHeight(const QPlainTextEdit* box, int lines) {
    // The theme draws a 1 px border and 7 px of padding (2 and 6 when focused) on each side.
    constexpr int kChrome = 2 * (1 + 7);
    return box->fontMetrics().lineSpacing() * lines + int(2 * box->document()->documentMargin()) + kChrome;
}

}  // namespace dv

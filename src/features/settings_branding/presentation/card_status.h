#pragma once

#include "core/domain/failure_text.h"

#include <QLabel>

#include <exception>

namespace dv {

// What a card shows for an exception a service threw: its text, else the unexpected code.
inline QString exceptionText(const std::exception& e) {
    const QString what = QString::fromUtf8(e.what());
    return what.isEmpty() ? failureText(AppFailure(UnexpectedFailure{})) : what;
}

// The one line a card shows its last failure on (danger tone); hidden while empty.
class CardStatusLine final : public QLabel {
    Q_OBJECT
public:
    explicit CardStatusLine(const char* tone = "danger", QWidget* parent = nullptr) : QLabel(parent) {
        setProperty("dvTone", QString::fromLatin1(tone));
        setWordWrap(true);
        setObjectName(QStringLiteral("card-status"));
        hide();
    }
    void set(const QString& text) {
        setText(text);
        setVisible(!text.isEmpty());
    }
    void setFailure(const AppFailure& f) { set(failureText(f)); }
    // An exception thrown by a service: its text when it has one.
    void setException(const std::exception& e) { set(exceptionText(e)); }
};

}  // namespace dv

#pragma once

#include <QHash>
#include <QObject>

class QKeyEvent;

namespace dv {

// Tells the press that begins a hold of a key from the repeats of that hold,
// however the display hands them over, for actions a repeat must not do again.
// Under X11 a repeat is a release and a press at one server time; Qt marks the
// two as repeats only when it reads them together, and under load it hands
// over a plain release and a plain press. So a press goes on the hold before
// it when it is marked a repeat, when no release of its key came since its
// last press, or when it carries the time of that key's last release. The
// releases are watched in the whole application: a press may open a dialog
// that takes its release. A time of 0 (an event made by a program, not by a
// display) tells nothing.
class KeyHolds final : public QObject {
public:
    // Starts watching the application's key releases; once, however often asked.
    // A widget that asks startsHold calls it when it is made.
    static void watch();
    // Whether this press begins a hold of its key (false: a repeat of a hold).
    // Asked once for every press of a key the widget acts on, also one it then
    // lets pass: a press left untold would leave its hold unknown.
    static bool startsHold(const QKeyEvent& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyHolds(QObject* app);
    static KeyHolds* instance();

    struct Key {
        bool down = false;
        quint64 releasedAt = 0;
    };
    QHash<int, Key> keys_;
};

}  // namespace dv

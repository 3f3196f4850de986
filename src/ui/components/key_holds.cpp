#include "ui/components/key_holds.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace dv {

KeyHolds::KeyHolds(QObject* app) : QObject(app) { app->installEventFilter(this); }

KeyHolds* KeyHolds::instance() {
    static QPointer<KeyHolds> holds;
    if (!holds) holds = new KeyHolds(QCoreApplication::instance());
    return holds;
}

void KeyHolds::watch() { instance(); }

bool KeyHolds::startsHold(const QKeyEvent& press) {
    Key& key = instance()->keys_[press.key()];
    const bool repeat = press.isAutoRepeat() || key.down || (press.timestamp() != 0 && press.timestamp() == key.releasedAt);
    key.down = true;
    return !repeat;
}

bool KeyHolds::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease: {
        // Seen once for each widget a release is offered to; the same each time.
        const auto* release = static_cast<QKeyEvent*>(event);
        if (release->isAutoRepeat()) break;  // a repeat's: the key is still down
        keys_[release->key()] = Key{.down = false, .releasedAt = release->timestamp()};
        break;
    }
    case QEvent::ApplicationStateChange:
        // Releases now go to another application: no key is known to be held.
        // The time of each key's last release stays: the press of a repeat
        // whose release came just before still carries it.
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            for (Key& key : keys_) key.down = false;
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace dv

#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace dv {

// The live value in `slot` while someone holds it, else a new one: a plain
// stream provider, disposed with its last holder.
template <typename T, typename Make>
std::shared_ptr<T> sharedLive(std::weak_ptr<T>& slot, Make make) {
    if (auto held = slot.lock()) return held;
    std::shared_ptr<T> made(make());
    slot = made;
    return made;
}

// The family entry of `key`, made on first use and kept for the run.
template <typename T, typename Make>
std::shared_ptr<T> keptLive(QHash<QString, std::shared_ptr<T>>& family, const QString& key, Make make) {
    auto it = family.find(key);
    if (it == family.end()) it = family.insert(key, std::shared_ptr<T>(make()));
    return it.value();
}

}  // namespace dv

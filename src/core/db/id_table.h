#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dv {

// Values by id (an id as its stored bytes), each made once. Open-addressed:
// a slot is one cache line holding its key in place (a key too long for it
// is kept aside and named by its place), so a look-up of a known id reads
// one line. A node map's bucket, node and key block were three misses per
// look-up at a few thousand ids, most of a long report's cost.
template <class V>
class IdTable {
public:
    IdTable() { slots_.resize(kFirstSlots); }

    // The value for `id`, made by `make(id)` (a std::optional<V>) the first
    // time it is asked for; null when it made none. Valid until the next call.
    template <class Make>
    const V* operator()(std::string_view id, Make&& make) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(id) & mask;; at = (at + 1) & mask) {
            Slot& s = slots_[at];
            if (s.state == kEmpty) return add(s, id, make(id));
            if (keyOf(s) == id) return s.state == kValue ? &s.value : nullptr;
        }
    }

private:
    static constexpr std::size_t kFirstSlots = 256;  // a power of two
    static constexpr std::uint8_t kEmpty = 0, kValue = 1, kNone = 2;
    static constexpr std::uint8_t kLong = 0xFF;  // size of a key kept aside

    struct alignas(64) Slot {
        V value{};
        std::uint8_t state = kEmpty;
        std::uint8_t size = 0;
        char key[64 - sizeof(V) - 2];
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");
    static constexpr std::size_t kInPlace = sizeof(Slot::key);
    static_assert(kInPlace >= 36, "a text id of 36 bytes is kept in place");

    std::string_view keyOf(const Slot& s) const {
        if (s.size != kLong) return {s.key, s.size};
        std::uint32_t aside = 0;
        std::memcpy(&aside, s.key, sizeof aside);
        return longKeys_[aside];
    }

    const V* add(Slot& s, std::string_view id, std::optional<V>&& made) {
        if (id.size() <= kInPlace && id.size() < kLong) {
            if (!id.empty()) std::memcpy(s.key, id.data(), id.size());
            s.size = static_cast<std::uint8_t>(id.size());
        } else {
            const auto aside = static_cast<std::uint32_t>(longKeys_.size());
            longKeys_.emplace_back(id);
            std::memcpy(s.key, &aside, sizeof aside);
            s.size = kLong;
        }
        s.state = made ? kValue : kNone;
        if (made) s.value = std::move(*made);
        if (++used_ * 4 <= slots_.size() * 3) return made ? &s.value : nullptr;
        grow();
        return find(id);
    }

    // Twice the slots, each key placed again: at most three in four are used.
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (Slot& s : old) {
            if (s.state == kEmpty) continue;
            std::size_t at = std::hash<std::string_view>{}(keyOf(s)) & mask;
            while (slots_[at].state != kEmpty) at = (at + 1) & mask;
            slots_[at] = std::move(s);
        }
    }

    const V* find(std::string_view id) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(id) & mask;; at = (at + 1) & mask) {
            const Slot& s = slots_[at];
            if (s.state != kEmpty && keyOf(s) == id) return s.state == kValue ? &s.value : nullptr;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::vector<std::string> longKeys_;
};

}  // namespace dv

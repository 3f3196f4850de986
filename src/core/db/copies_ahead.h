#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace dv {

// Copies of texts that many rows share (a day, an amount, a tenant's name),
// each taking one of the references counted ahead on its text in bulk, as
// TextArena does for its blocks: a plain copy raises the shared count, an
// atomic add per cell, and those were a good part of a long report's cost.
// The references left over are given back when a text gives way to another
// in its place or this goes. It must go before the texts it copied are let
// go by their holder: while the holder keeps its own reference, a count given
// back never reaches zero.
class CopiesAhead {
public:
    CopiesAhead() = default;
    ~CopiesAhead() {
        for (Place& p : places_) giveBack(p);
    }
    CopiesAhead(const CopiesAhead&) = delete;
    CopiesAhead& operator=(const CopiesAhead&) = delete;

    QString operator()(const QString& text) {
        QString::DataPointer& from = const_cast<QString&>(text).data_ptr();
        QTypedArrayData<char16_t>* const d = from.d_ptr();
        if (!d) return text;  // null or static text: nothing counted
        Place& p = places_[(reinterpret_cast<std::uintptr_t>(d) >> 6) % kPlaces];
        if (p.d != d) {
            giveBack(p);
            p.d = d;
        }
        if (p.ahead == 0) {
            d->ref_.fetchAndAddRelaxed(kAhead);
            p.ahead = kAhead;
        }
        --p.ahead;
        return QString(QString::DataPointer(d, from.data(), from.size));  // adopts a reference taken ahead
    }

private:
    static constexpr int kAhead = 256;
    static constexpr std::size_t kPlaces = 251;
    struct Place {
        QTypedArrayData<char16_t>* d = nullptr;
        int ahead = 0;
    };
    static void giveBack(Place& p) {
        // Ordered, as a copy's release is: the texts were read before.
        if (p.ahead > 0) p.d->ref_.fetchAndAddOrdered(-p.ahead);
        p.ahead = 0;
    }

    std::array<Place, kPlaces> places_{};
};

}  // namespace dv

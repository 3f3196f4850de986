#pragma once

#include <QString>

#include <functional>

namespace dv {

// One list's texts where room is short: `text(i)` whole, `shown(i, mode)` as
// it is drawn cut by `mode` in the room it has.
struct CutTexts {
    int count = 0;
    std::function<QString(int)> text;
    std::function<QString(int, Qt::TextElideMode)> shown;
};

// Whether no two different texts are shown alike when cut by `mode`, and no cut
// text shows only what another's whole also begins and ends with.
bool readApart(const CutTexts& texts, Qt::TextElideMode mode);

// The one rule that keeps the names of a list apart (the tables' cells, the
// dashboard's lists): cut at their end while that reads apart (two cousins
// differ in the father's name, near the start), else in their middle where
// that does (names that differ only at their end); at their end when neither does.
Qt::TextElideMode apartCut(const CutTexts& texts);

}  // namespace dv

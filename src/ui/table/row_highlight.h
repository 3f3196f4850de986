#pragma once

#include <QString>

#include <chrono>

namespace dv {

class DvLiveTable;

// A row another page points at ("?highlight=<id>"): once its rows first show,
// the table marks the row for `hold` and, when it is the fifth row or later,
// jumps without animation so that two rows stand above it
// ((row − 2) × row height, clamped to the scroll range). A row the screen's
// filter hides is neither marked nor scrolled to. Later refreshes change nothing.
void highlightRowOnce(DvLiveTable* table, const QString& id,
                      std::chrono::milliseconds hold = std::chrono::milliseconds(4000));

}  // namespace dv

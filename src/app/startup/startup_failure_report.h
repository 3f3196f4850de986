#pragma once

#include <QString>

#include <cstdio>

namespace dv {

struct StartupError;

// How a failed start reaches the user: always as text on standard error (a
// terminal or a log keeps it), and as a dialog unless nobody can see one.
// scripts/run.sh sets DALVOR_VIRTUAL_DISPLAY when it made an invisible display
// itself; a dialog there would wait for ever.
struct StartupFailureReport {
    static bool dialogWanted();
    // Writes the message to `err` and shows the dialog when wanted.
    static void show(const StartupError& error, std::FILE* err = stderr);
};

}  // namespace dv

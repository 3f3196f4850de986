#pragma once

#include "app/startup/single_instance.h"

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
    static void showMessage(const QString& message, std::FILE* err = stderr);
};

// What a start that did not take the instance ends with: -1 when it did and goes on, 0 when
// the running one answered, else 1 with the message shown as a failed start's is.
int endOfLaterStart(SingleInstance::Start start, std::FILE* err = stderr);

}  // namespace dv

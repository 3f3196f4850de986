#pragma once

#include <QString>

namespace dv {

// Moves the window to another location ("/tenants/<id>?tab=documents"). The
// application's router is the one in a run; tests record the calls.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual void go(const QString& location) = 0;
    // Opens a detail page on top of its section's stack.
    virtual void push(const QString& location) = 0;
    // Closes the top detail page.
    virtual void pop() = 0;
};

}  // namespace dv

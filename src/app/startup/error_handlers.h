#pragma once

#include <QApplication>

namespace dv {

// Logs what would otherwise end the process unseen: Qt messages go through one
// handler, std::terminate logs before aborting.
void installErrorHandlers();

// An application that logs an exception escaping an event handler as
// "uncaught error" and carries on, instead of ending the process.
class DalvorApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace dv

#pragma once

namespace dv {

class SingleInstance;
class StartupServices;

// The whole start-up of the application; returns the process exit status.
int runApplication(int argc, char** argv);

// From the start-up steps to the end of the run, inside a running
// application object. A failed step shows a message and gives status 1.
// A later start's request raises the window through `instance`.
int runWithServices(StartupServices& services, SingleInstance* instance = nullptr);

}  // namespace dv

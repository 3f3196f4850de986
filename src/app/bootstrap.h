#pragma once

namespace dv {

// The whole start-up of the application; returns the process exit status.
int runApplication(int argc, char** argv);

}  // namespace dv

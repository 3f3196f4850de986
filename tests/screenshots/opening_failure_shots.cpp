#include "screenshot_registry.h"
#include "shot_context.h"

#include "app/root/root_view.h"
#include "core/domain/database_problem.h"

using namespace dv;
using namespace dv::shots;

// The longest of the opening failures: the disk too full to encrypt the file.
DV_SCREENSHOT("frame.opening_disk_full", [](ShotContext& c) {
    c.organization->setError(databaseProblemCode(DatabaseProblem::DiskFull));
    return new RootView(c.app());
});

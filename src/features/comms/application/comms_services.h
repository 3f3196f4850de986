#pragma once

#include "features/comms/application/comms_draft_engine.h"
#include "features/comms/application/comms_draft_loop.h"
#include "features/comms/data/comms_repository.h"

namespace dv {

// The run's message store, draft engine and its loop over one database.
struct CommsServices {
    CommsServices(AppDatabase& db, const Clock& clock) : repository(db), drafts(db, clock), draftLoop(drafts) {}

    CommsRepository repository;
    CommsDraftEngine drafts;
    CommsDraftLoop draftLoop;
};

}  // namespace dv

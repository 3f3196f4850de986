#include "app/startup/pending_startup_services.h"

namespace dv {

std::shared_ptr<SecureStore> PendingStartupServices::secureStore() {
    static const auto store = std::make_shared<MemorySecureStore>();
    return store;
}

}  // namespace dv

#pragma once

#include "support/fixtures/sqlite_fault_layer.h"

#include <atomic>
#include <cstdint>

namespace dv::test {

// While it lives, the engine's default file layer lets only `budgetBytes`
// more bytes be written (over all files) and then answers SQLITE_FULL, as a
// full disk does. One at a time.
class FullDiskVfs {
public:
    explicit FullDiskVfs(std::int64_t budgetBytes);

private:
    std::atomic<std::int64_t> budget_;
    SqliteFaultLayer layer_;
};

}  // namespace dv::test

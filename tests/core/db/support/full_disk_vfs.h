#pragma once

#include <cstdint>

namespace dv::test {

// While it lives, the engine's default file layer lets only `budgetBytes`
// more bytes be written (over all files) and then answers SQLITE_FULL, as a
// full disk does. One at a time.
class FullDiskVfs {
public:
    explicit FullDiskVfs(std::int64_t budgetBytes);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;
};

}  // namespace dv::test

/*
 * Refuses writes with SQLITE_FULL once a byte budget shared by all files is spent.
 */
#include "full_disk_vfs.h"

#include <sqlite3.h>

namespace dv::test {

FullDiskVfs::FullDiskVfs(std::int64_t budgetBytes)
    : budget_(budgetBytes), layer_([this](SqliteFaultLayer::Call call, int bytes) {
          // fetch_sub returns the old value: with 100 left, writing 100 passes. Refused writes are
          // charged too.
          return call == SqliteFaultLayer::Call::Write && budget_.fetch_sub(bytes) < bytes ? SQLITE_FULL : SQLITE_OK;
      }) {}

}  // namespace dv::test

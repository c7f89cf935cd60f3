#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "common/result.h"

namespace wendmoor::data_files {

// The one folder the user picked in the host's own dialog and has not yet
// used. The interface names it only by number, never by path.
class PendingDirectorySelection {
 public:
  [[nodiscard]] Result<std::uint64_t> authorize(std::filesystem::path folder);
  [[nodiscard]] Result<std::filesystem::path> take(std::uint64_t selection_id);

  // Test seams.
  void set_counter_for_test(std::uint64_t value);
  void mark_unusable_for_test();

 private:
  std::mutex mutex_;
  bool unusable_ = false;  // an earlier holder failed while holding the lock
  std::uint64_t counter_ = 0;
  std::optional<std::pair<std::uint64_t, std::filesystem::path>> pending_;
};

}  // namespace wendmoor::data_files

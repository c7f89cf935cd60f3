/*
 * Holds at most one pending folder and hands it out by number under a mutex. authorize stores the
 * folder under the next counter value and returns that number. take returns the folder once, for
 * the matching number only, and then clears it. A new authorize replaces any earlier pending
 * folder, and once the object is unusable both calls fail.
 */
#include "common/error_texts.h"
#include "data_files/directory_selection.h"

#include <limits>

namespace wendmoor::data_files {

Result<std::uint64_t> PendingDirectorySelection::authorize(std::filesystem::path folder) {
  std::lock_guard guard(mutex_);
  if (unusable_) return fail(errors::kSelectionUnavailable.str());
  // Numbers start at 1, so 0 is never issued.
  if (counter_ == std::numeric_limits<std::uint64_t>::max()) return fail(errors::kSelectionExhausted.str());
  try {
    // The folder is stored before the counter moves, so a failed emplace leaves the counter
    // unchanged. Because emplace has already destroyed any earlier folder by then, the object is
    // marked unusable.
    pending_.emplace(counter_ + 1, std::move(folder));
  } catch (...) {
    unusable_ = true;
    return fail(errors::kSelectionUnavailable.str());
  }
  return ++counter_;
}

Result<std::filesystem::path> PendingDirectorySelection::take(std::uint64_t selection_id) {
  std::lock_guard guard(mutex_);
  if (unusable_) return fail(errors::kSelectionUnavailable.str());
  // A wrong number fails without clearing the pending folder.
  if (!pending_ || pending_->first != selection_id) return fail(errors::kSelectionInvalid.str());
  std::filesystem::path folder = std::move(pending_->second);
  pending_.reset();
  return folder;
}

void PendingDirectorySelection::set_counter_for_test(std::uint64_t value) {
  std::lock_guard guard(mutex_);
  counter_ = value;
}

void PendingDirectorySelection::mark_unusable_for_test() {
  std::lock_guard guard(mutex_);
  unusable_ = true;
}

}  // namespace wendmoor::data_files

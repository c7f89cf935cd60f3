/*
 * Wraps the file layer's folder lock and atomic replacement so their failures come back as Result
 * texts from the data-folder error table, and runs an optional test hook after each successful
 * write. atomic_write makes sure the target's folder exists and replaces the file with the folder
 * lock held, taking that lock itself when the caller passes none. The hook is read under its own
 * mutex and then called once the mutex is released.
 */
#include "data_files/atomic_write.h"

#include <mutex>

#include "common/error_texts.h"
#include "common/try.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"

namespace wendmoor::data_files {
namespace {

// Function-local statics are built on first use; the hook is read and written only while this
// mutex is held.
std::mutex& hook_lock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const fs::path&)>& after_write_hook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

// A lock failure shares the temporary-file text with the two temporary steps; the return after the
// switch covers a value outside the enumeration.
std::string_view step_context(WriteStep step) {
  switch (step) {
    case WriteStep::CreateFolder: return errors::kDataFolderNotCreated;
    case WriteStep::Lock:
    case WriteStep::OpenTemporary:
    case WriteStep::WriteTemporary: return errors::kTemporaryNotWritten;
    case WriteStep::Replace: return errors::kPrimaryNotReplaced;
  }
  return errors::kTemporaryNotWritten;
}

// The folder is named: it is what could not be locked.
std::string lock_failure(std::string_view context, const fs::path& folder, const std::error_code& cause) {
  return io_error(context, path_text(folder) + ": " + os_error_text(cause));
}

}  // namespace

void set_after_write_hook(std::function<void(const fs::path&)> hook) {
  std::lock_guard guard(hook_lock());
  after_write_hook() = std::move(hook);
}

Result<FolderLock> lock_data_folder(const fs::path& folder) {
  auto lock = lock_folder(folder);
  if (lock) return std::move(*lock);
  const auto [step, cause] = lock.error();
  // Only a Lock failure names the folder in its message; a CreateFolder failure carries just the
  // cause.
  if (step == WriteStep::Lock) return fail(lock_failure(step_context(step), folder, cause));
  return fail(io_error(step_context(step), cause));
}

Result<std::optional<FolderLock>> lock_existing_folder(const fs::path& folder, std::string_view context) {
  auto lock = FolderLock::acquire(folder);
  if (lock) return std::optional<FolderLock>(std::move(*lock));
  // A missing folder is not an error here: there is nothing to remove, so no lock is returned.
  if (lock.error() == std::errc::no_such_file_or_directory) return std::optional<FolderLock>();
  return fail(lock_failure(context, folder, lock.error()));
}

Result<void> atomic_write(const fs::path& target, std::string_view bytes) {
  const fs::path folder = target.parent_path();
  // A bare name such as "a.json" has no folder part and is refused before any lock is taken.
  if (folder.empty()) return fail(errors::kNoParentFolder.str());
  const FolderLock lock = TRY(lock_data_folder(folder));
  return atomic_write(lock, target, bytes);
}

Result<void> atomic_write(const FolderLock& lock, const fs::path& target, std::string_view bytes) {
  if (target.parent_path().empty()) return fail(errors::kNoParentFolder.str());
  std::error_code ec;
  // create_directories succeeds without error when the folder already exists, so after
  // lock_data_folder this step does nothing.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail(io_error(step_context(WriteStep::CreateFolder), ec));
  auto replaced = replace_file(lock, target, bytes, kTemporaryFileName);
  if (!replaced) return fail(io_error(step_context(replaced.error().step), replaced.error().cause));
  // The hook is copied while the mutex is held and called after it is released: it may call
  // set_after_write_hook without deadlock, and a concurrent set cannot change it mid-call. It runs
  // only after a successful rename.
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard guard(hook_lock());
    hook = after_write_hook();
  }
  if (hook) hook(target);
  return {};
}

}  // namespace wendmoor::data_files

#include <mutex>

#include "common/error_texts.h"
#include "common/try.h"
#include "data_files/data_files.h"

namespace wendmoor::data_files {
namespace {

std::mutex& hook_lock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const fs::path&)>& after_write_hook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

std::string_view step_context(WriteStep step) {
  switch (step) {
    case WriteStep::CreateFolder: return errors::kDataFolderNotCreated;
    case WriteStep::OpenTemporary:
    case WriteStep::WriteTemporary: return errors::kTemporaryNotWritten;
    case WriteStep::Replace: return errors::kPrimaryNotReplaced;
  }
  return errors::kTemporaryNotWritten;
}

}  // namespace

void set_after_write_hook(std::function<void(const fs::path&)> hook) {
  std::lock_guard guard(hook_lock());
  after_write_hook() = std::move(hook);
}

Result<FolderLock> lock_data_folder(const fs::path& folder) {
  auto lock = lock_folder(folder);
  if (!lock) return fail(io_error(step_context(WriteStep::CreateFolder), lock.error()));
  return std::move(*lock);
}

Result<void> atomic_write(const fs::path& target, std::string_view bytes) {
  const fs::path folder = target.parent_path();
  if (folder.empty()) return fail(errors::kNoParentFolder.str());
  const FolderLock lock = TRY(lock_data_folder(folder));
  return atomic_write(lock, target, bytes);
}

Result<void> atomic_write(const FolderLock& lock, const fs::path& target, std::string_view bytes) {
  if (target.parent_path().empty()) return fail(errors::kNoParentFolder.str());
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail(io_error(step_context(WriteStep::CreateFolder), ec));
  auto replaced = replace_file(lock, target, bytes, kTemporaryFileName);
  if (!replaced) return fail(io_error(step_context(replaced.error().step), replaced.error().cause));
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard guard(hook_lock());
    hook = after_write_hook();
  }
  if (hook) hook(target);
  return {};
}

}  // namespace wendmoor::data_files

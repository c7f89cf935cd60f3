#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include "common/file_io.h"
#include "common/result.h"

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Creates the folder when missing ("无法创建数据目录") and takes its write
// lock, which every writer of the folder's files holds for its whole write:
// from reading what is there through the rename to the read-back. A lock file
// that cannot be made, or something other than a regular file at its name,
// refuses the write ("无法写入临时数据文件: <lock file>: <cause>").
[[nodiscard]] Result<FolderLock> lock_data_folder(const fs::path& folder);
// The lock for removing files from a folder that is not created for it: none
// when the folder does not exist (nothing to remove); "<context>: <lock file>:
// <cause>" when it cannot be taken.
[[nodiscard]] Result<std::optional<FolderLock>> lock_existing_folder(const fs::path& folder,
                                                                     std::string_view context);

// Without a lock this takes the target folder's lock itself.
[[nodiscard]] Result<void> atomic_write(const fs::path& target, std::string_view bytes);
[[nodiscard]] Result<void> atomic_write(const FolderLock& lock, const fs::path& target, std::string_view bytes);

// Test seam: runs after each atomic write's rename, before the read-back.
void set_after_write_hook(std::function<void(const fs::path&)> hook);

}  // namespace wendmoor::data_files

#pragma once

#include <filesystem>
#include <vector>
#include "common/file_io.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Copies the folder's primary file to a new safety backup and keeps the
// newest kBackupsKept; nothing when there is no primary file.
[[nodiscard]] Result<void> create_backup(App& app, const FolderLock& lock, const fs::path& folder);
// The folder's safety backups, oldest first.
[[nodiscard]] Result<std::vector<fs::path>> backup_files(const fs::path& folder);

}  // namespace wendmoor::data_files

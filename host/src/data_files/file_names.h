#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The names the module gives its files, in the data folder and beside it.
inline constexpr std::string_view kPrimaryFileName = "wendmoor-data.json";
inline constexpr std::string_view kLocationFileName = "storage-location.json";
inline constexpr std::string_view kTemporaryFileName = ".wendmoor-data.json.tmp";
inline constexpr std::string_view kBackupPrefix = "wendmoor-auto-backup-";
inline constexpr std::string_view kDefaultDataFolder = "data";
// Beside the program's own data, never in a data folder a sync engine copies.
inline constexpr std::string_view kStartViewFileName = "start-view.json";
inline constexpr std::size_t kBackupsKept = 3;

}  // namespace wendmoor::data_files

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include "common/json.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

struct InspectedDirectory {
  std::string directory;  // path text
  Json document;          // the folder's primary file, or null when it has none
};
[[nodiscard]] Result<InspectedDirectory> inspect_directory(const fs::path& folder);

// Records the folder in the location file.
[[nodiscard]] Result<void> persist_directory(App& app, const fs::path& folder);

// Whether two spellings name one folder: equal components, or the same
// device and inode once links are resolved.
[[nodiscard]] bool same_folder(const fs::path& a, const fs::path& b);

// Commands. The first one shows a native dialog and runs on a worker thread.
[[nodiscard]] Result<Json> select_data_directory(App& app);  // DirectorySelection or null
[[nodiscard]] Result<void> cancel_data_directory_selection(App& app, std::uint64_t selection_id);
[[nodiscard]] Result<void> move_data_directory(App& app, std::uint64_t selection_id, const Json& document,
                                               bool replace);
[[nodiscard]] Result<void> use_existing_directory(App& app, std::uint64_t selection_id);

}  // namespace wendmoor::data_files

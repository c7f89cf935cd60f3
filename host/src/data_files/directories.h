#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/platform.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The local path behind a dialog's answer, or "无法读取所选文件路径: <cause>"
// for a location that is not a local file. Not for a cancelled dialog.
[[nodiscard]] Result<fs::path> selected_path(const DialogChoice& choice);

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

// Commands. The first three show a native dialog and run on a worker thread.
[[nodiscard]] Result<Json> select_data_directory(App& app);  // DirectorySelection or null
[[nodiscard]] Result<void> cancel_data_directory_selection(App& app, std::uint64_t selection_id);
[[nodiscard]] Result<void> move_data_directory(App& app, std::uint64_t selection_id, const Json& document,
                                               bool replace);
[[nodiscard]] Result<void> use_existing_directory(App& app, std::uint64_t selection_id);

// Exports and images: true when written, false when the dialog was cancelled.
[[nodiscard]] Result<bool> export_json_document(App& app, const std::string& default_file_name,
                                                const Json& document);
[[nodiscard]] Result<Json> choose_json_document(App& app);  // any JSON value, or null
[[nodiscard]] Result<bool> save_png_file(App& app, const std::string& default_file_name,
                                         const std::vector<std::uint8_t>& bytes);

}  // namespace wendmoor::data_files

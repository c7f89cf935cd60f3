#pragma once

#include <filesystem>
#include <string>
#include "common/json.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Exports and imports through a native dialog; they run on a worker thread.
// True when written, false when the dialog was cancelled.
[[nodiscard]] Result<bool> export_json_document(App& app, const std::string& default_file_name,
                                                const Json& document);
[[nodiscard]] Result<Json> choose_json_document(App& app);  // any JSON value, or null

}  // namespace wendmoor::data_files

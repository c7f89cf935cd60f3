#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Saves an image through a native dialog, on a worker thread: true when
// written, false when the dialog was cancelled.
[[nodiscard]] Result<bool> save_png_file(App& app, const std::string& default_file_name,
                                         const std::vector<std::uint8_t>& bytes);

}  // namespace wendmoor::data_files

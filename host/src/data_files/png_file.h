#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <string_view>
#include "common/platform.h"
#include "common/result.h"
#include "common/error_texts.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Saves an image through a native dialog, on a worker thread: true when
// written, false when the dialog was cancelled.
// Any file saved through the native save dialog: written through a temporary
// file and a rename, failures reported under the given context.
[[nodiscard]] Result<bool> save_through_dialog(App& app, const FileFilter& filter, const std::string& default_file_name,
                                               std::string_view data, const errors::ErrorText& failure);

[[nodiscard]] Result<bool> save_png_file(App& app, const std::string& default_file_name,
                                         const std::vector<std::uint8_t>& bytes);

}  // namespace wendmoor::data_files

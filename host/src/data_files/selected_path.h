#pragma once

#include <filesystem>
#include "common/platform.h"
#include "common/result.h"

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The local path behind a dialog's answer, or "无法读取所选文件路径: <cause>"
// for a location that is not a local file. Not for a cancelled dialog.
[[nodiscard]] Result<fs::path> selected_path(const DialogChoice& choice);

}  // namespace wendmoor::data_files

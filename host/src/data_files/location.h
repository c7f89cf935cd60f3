#pragma once

#include <filesystem>
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The location file, which names the data folder when it was moved.
[[nodiscard]] Result<fs::path> config_path(App& app);
// The data folder in use: the location file's, else the default one.
[[nodiscard]] Result<fs::path> configured_directory(App& app);

}  // namespace wendmoor::data_files

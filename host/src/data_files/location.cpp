#include "data_files/location.h"

#include "app/app.h"
#include "common/file_io.h"
#include "common/json.h"
#include "common/try.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"

namespace wendmoor::data_files {

Result<fs::path> config_path(App& app) {
  auto dir = app.platform.config_dir();
  if (!dir) return fail(io_error("无法定位应用配置目录", dir.error()));
  return *dir / kLocationFileName;
}

Result<fs::path> configured_directory(App& app) {
  const fs::path location = TRY(config_path(app));

  if (!can_inspect(location)) {
    auto data = app.platform.data_dir();
    if (!data) return fail(io_error("无法定位应用数据目录", data.error()));
    return *data / kDefaultDataFolder;
  }

  auto text = read_file(location);
  if (!text) return fail(io_error("无法读取数据目录配置", text.error()));
  // An empty file read fine: it is a broken configuration, not a read error.
  auto parsed = parse_json(*text);
  if (!parsed) return fail(io_error("数据目录配置已损坏", parsed.error()));
  if (!parsed->is_string()) return fail(io_error("数据目录配置已损坏", "expected a JSON string"));
  return fs::path(parsed->get<std::string>());
}

}  // namespace wendmoor::data_files

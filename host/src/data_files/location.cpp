/*
 * Finds the location file and the data folder it names. configured_directory falls back to the
 * default folder under the platform's data directory when the location file cannot be inspected.
 * Otherwise the file must hold a JSON string, which becomes the path.
 */
#include "data_files/location.h"

#include "common/error_texts.h"
#include "app/app.h"
#include "common/file_io.h"
#include "common/json.h"
#include "common/try.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"

namespace wendmoor::data_files {

Result<fs::path> config_path(App& app) {
  auto dir = TRY_CONTEXT(app.platform.config_dir(), errors::kConfigFolderUnknown);
  return dir / kLocationFileName;
}

Result<fs::path> configured_directory(App& app) {
  const fs::path location = TRY(config_path(app));

  // This fallback also applies when the file's metadata cannot be read, not only when the file is
  // missing.
  if (!can_inspect(location)) {
    auto data = TRY_CONTEXT(app.platform.data_dir(), errors::kAppDataFolderUnknown);
    return data / kDefaultDataFolder;
  }

  auto text = TRY_CONTEXT(read_file(location), errors::kLocationUnreadable);
  // An empty file read fine: it is a broken configuration, not a read error.
  auto parsed = TRY_CONTEXT(parse_json(text), errors::kLocationDamaged);
  if (!parsed.is_string()) return fail(io_error(errors::kLocationDamaged, "expected a JSON string"));
  // The path is returned as stored, without checking that it exists or is a folder.
  return fs::path(parsed.get<std::string>());
}

}  // namespace wendmoor::data_files

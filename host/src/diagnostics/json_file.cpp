/*
 * Reads and writes the diagnostics JSON files. read_json_value turns any read or parse failure
 * into nothing. atomic_json_value serializes first, then locks the folder and replaces the file
 * through a temporary, naming the failed step in its error.
 */
#include "diagnostics/json_file.h"

#include <string>

#include "common/file_io.h"

namespace wendmoor::diagnostics {

std::optional<Json> read_json_value(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) return std::nullopt;
  auto value = parse_json(*text);
  if (!value) return std::nullopt;
  return std::move(*value);
}

Result<void> atomic_json_value(const std::filesystem::path& path, const OrderedJson& value) {
  if (!path.has_filename()) return fail("missing parent directory");
  std::string bytes;
  try {
    // Strict handling makes invalid UTF-8 in a string throw, which becomes an error here before
    // anything on disk is touched.
    bytes = value.dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
  } catch (const OrderedJson::exception& error) {
    return fail(std::string("serialize diagnostics state: ") + error.what());
  }
  auto lock = lock_folder(path.has_parent_path() ? path.parent_path() : ".");
  if (!lock) {
    const bool creating = lock.error().step == WriteStep::CreateFolder;
    return fail(with_cause(creating ? "create diagnostics directory" : "lock diagnostics directory", lock.error().cause));
  }

  std::filesystem::path temporary = path.filename();
  // For "diagnostic-settings.json", the temporary name is "diagnostic-settings.tmp".
  temporary.replace_extension("tmp");
  auto written = replace_file(*lock, path, bytes, temporary.native());
  if (!written) {
    const bool replacing = written.error().step == WriteStep::Replace;
    return fail(with_cause(replacing ? "replace diagnostics state" : "write diagnostics state", written.error().cause));
  }
  return {};
}

}  // namespace wendmoor::diagnostics

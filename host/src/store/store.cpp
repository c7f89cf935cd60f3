/*
 * Keeps a registry of JSON key-value files in the application data folder, each open file reached
 * through a numeric resource id. load checks the name, reads any existing file over the defaults
 * and registers it. get, set, erase and save look the id up under the same mutex. set and erase
 * write the whole file back atomically when the store was opened with auto_save.
 */
#include "store/store.h"

#include "app/app.h"
#include "common/file_io.h"
#include "common/try.h"
#include "data_files/atomic_write.h"
#include "data_files/errors.h"

namespace wendmoor::store {

// "prefs.json" passes, while "", "..", "a/b", "a\\b" and any absolute path (it contains '/') fail.
Result<std::string> plain_store_name(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    return fail("store path must be a plain file name inside the application data folder");
  }
  return name;
}

Result<std::uint64_t> StoreRegistry::load(App& app, const std::string& name, const Json& defaults,
                                          bool auto_save) {
  const std::string plain = TRY(plain_store_name(name));
  auto data_dir = app.platform.data_dir();
  if (!data_dir) return fail("failed to resolve the application data folder: " + data_dir.error());
  const std::filesystem::path path = *data_dir / plain;

  // Defaults that are not an object become an empty object. File values then overwrite them key by
  // key, so a key found only in the defaults keeps its default.
  Store store{path, defaults.is_object() ? defaults : Json::object(), auto_save};
  // When can_inspect(path) is false, the store starts from the defaults alone and nothing is read.
  if (data_files::can_inspect(path)) {
    auto text = read_file(path);
    if (!text) return fail(data_files::io_error("failed to read store", text.error()));
    auto parsed = parse_json(*text);
    if (!parsed) return fail(data_files::io_error("failed to parse store", parsed.error()));
    if (!parsed->is_object()) return fail("failed to parse store: expected a JSON object");
    for (auto& [key, value] : parsed->items()) store.values[key] = value;
  }

  // The file is read before the lock is taken, so no disk I/O holds the mutex. A store reopened on
  // a path already open replaces that entry's values with what was just read.
  std::lock_guard guard(mutex_);
  // The interface reopens the store for every operation: a reopened file
  // keeps its id and takes the values just read, so ids do not pile up.
  for (auto& [rid, open] : stores_) {
    if (open.path == store.path) {
      open = std::move(store);
      return rid;
    }
  }
  // Ids start at 1 and only grow: reopening a path keeps its id, so only a new path takes the next
  // id.
  const std::uint64_t rid = next_rid_++;
  stores_.emplace(rid, std::move(store));
  return rid;
}

Result<StoreRegistry::Store*> StoreRegistry::find(std::uint64_t rid) {
  auto it = stores_.find(rid);
  if (it == stores_.end()) return fail("store resource " + std::to_string(rid) + " does not exist");
  return &it->second;
}

Result<void> StoreRegistry::write(const Store& store) {
  auto text = pretty_json(store.values);
  if (!text) return fail("failed to serialize store: " + text.error());
  auto written = data_files::atomic_write(store.path, *text);
  if (!written) return fail("failed to save store: " + written.error());
  return {};
}

Result<Json> StoreRegistry::get(std::uint64_t rid, const std::string& key) {
  std::lock_guard guard(mutex_);
  const Store* store = TRY(find(rid));
  auto it = store->values.find(key);
  // The pair form lets the page tell a stored null, [null, true], from a missing key, [null,
  // false].
  if (it == store->values.end()) return Json::array({nullptr, false});
  return Json::array({*it, true});
}

Result<void> StoreRegistry::set(std::uint64_t rid, const std::string& key, Json value) {
  std::lock_guard guard(mutex_);
  Store* store = TRY(find(rid));
  store->values[key] = std::move(value);
  // Without auto_save, the change stays in memory until save(rid).
  if (store->auto_save) return write(*store);
  return {};
}

Result<bool> StoreRegistry::erase(std::uint64_t rid, const std::string& key) {
  std::lock_guard guard(mutex_);
  Store* store = TRY(find(rid));
  bool existed = store->values.erase(key) > 0;
  // A missing key answers false and leaves the file untouched.
  if (existed && store->auto_save) TRY(write(*store));
  return existed;
}

Result<void> StoreRegistry::save(std::uint64_t rid) {
  std::lock_guard guard(mutex_);
  return write(*TRY(find(rid)));
}

}  // namespace wendmoor::store

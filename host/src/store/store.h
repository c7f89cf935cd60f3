#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "common/json.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::store {

// Key-value JSON files in the per-application data folder. The interface only
// uses it for the legacy store of earlier versions and the language mirror.
class StoreRegistry {
 public:
  // Opens (or reuses) the store file `name`; answers its resource id.
  [[nodiscard]] Result<std::uint64_t> load(App& app, const std::string& name, const Json& defaults,
                                           bool auto_save);
  [[nodiscard]] Result<Json> get(std::uint64_t rid, const std::string& key);  // [value, exists]
  [[nodiscard]] Result<void> set(std::uint64_t rid, const std::string& key, Json value);
  [[nodiscard]] Result<bool> erase(std::uint64_t rid, const std::string& key);
  [[nodiscard]] Result<void> save(std::uint64_t rid);

 private:
  struct Store {
    std::filesystem::path path;
    Json values = Json::object();
    bool auto_save = true;
  };
  [[nodiscard]] Result<Store*> find(std::uint64_t rid);
  [[nodiscard]] static Result<void> write(const Store& store);

  std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, Store> stores_;
};

// Confines a store name to a plain file name: no separators, no "." or "..",
// nothing absolute, so the interface can only write inside the data folder.
[[nodiscard]] Result<std::string> plain_store_name(const std::string& name);

}  // namespace wendmoor::store

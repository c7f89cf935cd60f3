#pragma once

#include <filesystem>

#include "app/app.h"
#include "common/json.h"
#include "fake_platform.h"
#include "temp_dir.h"

namespace wendmoor::testing {

// A document as the interface saves it; without a revision when null.
inline Json envelope(const char* revision) {
  Json doc = {{"formatVersion", 1}, {"data", {{"appData", {{"events", Json::array()}}}}}};
  if (revision != nullptr) doc["revision"] = revision;
  return doc;
}

// An App over a fake platform rooted in a fresh temporary folder, with the
// places the data files go when nothing was moved.
struct AppFixture {
  TempDir temp;
  FakePlatform platform{temp.path()};
  App app{platform};

  [[nodiscard]] std::filesystem::path data_folder() const { return temp.path() / "share" / "data"; }
  [[nodiscard]] std::filesystem::path primary() const { return primary(data_folder()); }
  [[nodiscard]] std::filesystem::path location_file() const {
    return temp.path() / "config" / "storage-location.json";
  }
  [[nodiscard]] static std::filesystem::path primary(const std::filesystem::path& folder) {
    return folder / "wendmoor-data.json";
  }
};

}  // namespace wendmoor::testing

#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace wendmoor {

// Watches one folder for files that appear, change, move or vanish, and calls
// `changed` on the main loop once a burst of such events has settled. Our own
// temporary and lock files (dot names) and sync engines' partial files are
// not worth a look. The callback runs on the thread-default main context of
// the thread that started the watch.
class FolderMonitor {
 public:
  [[nodiscard]] static std::unique_ptr<FolderMonitor> watch(const std::filesystem::path& folder,
                                                            std::function<void()> changed);
  ~FolderMonitor();
  FolderMonitor(const FolderMonitor&) = delete;
  FolderMonitor& operator=(const FolderMonitor&) = delete;

  [[nodiscard]] const std::filesystem::path& folder() const;

  struct Impl;

 private:
  explicit FolderMonitor(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wendmoor

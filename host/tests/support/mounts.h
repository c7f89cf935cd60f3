#pragma once

#include <sys/mount.h>

#include <filesystem>

namespace wendmoor::testing {

// A file system mounted over a folder for the life of the object. Mounting
// needs privileges; without them `mounted()` is false and the caller skips
// its case rather than passing it.
class MountedFolder {
 public:
  MountedFolder(const std::filesystem::path& where, const char* type, const char* options, unsigned long flags = 0)
      : where_(where) {
    std::filesystem::create_directories(where_);
    mounted_ = ::mount(type, where_.c_str(), type, flags, options) == 0;
  }
  MountedFolder(const MountedFolder&) = delete;
  MountedFolder& operator=(const MountedFolder&) = delete;
  ~MountedFolder() { unmount(); }

  // The folder made read-only where it is, contents kept.
  static MountedFolder read_only(const std::filesystem::path& where) {
    MountedFolder bound(where);
    if (::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0) return bound;
    if (::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount2(where.c_str(), MNT_DETACH);
      return bound;
    }
    bound.mounted_ = true;
    return bound;
  }

  [[nodiscard]] bool mounted() const { return mounted_; }
  void unmount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

 private:
  explicit MountedFolder(const std::filesystem::path& where) : where_(where) {}
  MountedFolder(MountedFolder&& other) noexcept : where_(other.where_), mounted_(other.mounted_) {
    other.mounted_ = false;
  }

  std::filesystem::path where_;
  bool mounted_ = false;
};

}  // namespace wendmoor::testing

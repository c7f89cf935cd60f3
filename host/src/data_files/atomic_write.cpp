#include <mutex>

#include "common/file_io.h"
#include "data_files/data_files.h"

namespace wendmoor::data_files {
namespace {

// Every write into a folder uses the same temporary name, so two writes must
// never overlap: an export on a worker thread could otherwise race an autosave.
std::mutex& write_lock() {
  static std::mutex lock;
  return lock;
}

std::function<void(const fs::path&)>& after_write_hook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

}  // namespace

void set_after_write_hook(std::function<void(const fs::path&)> hook) {
  std::lock_guard guard(write_lock());
  after_write_hook() = std::move(hook);
}

Result<void> atomic_write(const fs::path& target, std::string_view bytes) {
  const fs::path folder = target.parent_path();
  if (folder.empty()) return fail("文件路径缺少父目录");

  std::lock_guard guard(write_lock());

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(io_error("无法创建数据目录", ec));

  const fs::path temporary = folder / kTemporaryFileName;
  // Flushed before the rename, so a power cut leaves either the old file or
  // the complete new one, never an empty primary file.
  if (auto written = write_file_synced(temporary, bytes); !written) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(io_error("无法写入临时数据文件", written.error()));
  }

  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(io_error("无法替换主数据文件", ec));
  }
  sync_directory(folder);
  if (after_write_hook()) after_write_hook()(target);
  return {};
}

}  // namespace wendmoor::data_files

/*
 * Lists, prunes and empties the diagnostic log files of one folder. diagnostic_files is the shared
 * listing. prune_logs calls it twice: the first pass removes files past the age limit, and the
 * second lists again so deleted files are not counted, then removes the oldest until the total
 * fits the size limit. clear_logs_at empties each listed file through empty_file and returns the
 * first failure. Filesystem calls use the error_code overloads, so nothing here throws.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include "diagnostics/file_logger.h"
#include "diagnostics/log_files.h"
#include "common/file_io.h"

namespace wendmoor::diagnostics {
namespace fs = std::filesystem;
namespace {

// The file clock is converted to system_clock so the time can be compared with the caller's now.
// Any error gives nothing.
std::optional<std::chrono::system_clock::time_point> modified_at(const fs::path& file) {
  std::error_code ec;
  fs::file_time_type time = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(time));
}

std::optional<std::uint64_t> size_of(const fs::path& file) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace

std::vector<fs::path> diagnostic_files(const fs::path& directory) {
  std::vector<std::pair<fs::path, std::chrono::system_clock::time_point>> found;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) return {};
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    std::error_code type_error;
    // symlink_status does not follow links, so a link, even one pointing at a log file, is skipped
    // as not regular.
    if (entry.symlink_status(type_error).type() != fs::file_type::regular || type_error) continue;
    std::string name = entry.path().filename().native();
    if (!name.starts_with(kLogBaseName) || !is_valid_utf8(name)) continue;
    found.emplace_back(entry.path(), modified_at(entry.path()).value_or(std::chrono::system_clock::time_point{}));
  }
  // Names first, so that files with equal times keep a stable order across runs.
  std::ranges::sort(found, {}, [](const auto& f) { return f.first; });
  // stable_sort keeps the name order among files with equal times.
  std::ranges::stable_sort(found, {}, [](const auto& f) { return f.second; });
  std::vector<fs::path> files;
  files.reserve(found.size());
  for (auto& f : found) files.push_back(std::move(f.first));
  return files;
}

void prune_logs(const fs::path& directory, std::chrono::system_clock::time_point now) {
  for (const fs::path& file : diagnostic_files(directory)) {
    std::optional<std::chrono::system_clock::time_point> modified = modified_at(file);
    // Here an unreadable time skips the file, unlike the listing's epoch default, which would look
    // ancient and be deleted. Times after now are also kept.
    if (!modified || *modified > now) continue;
    // The test is strictly greater: a file eight days old is removed, one exactly seven days old
    // stays.
    if (now - *modified > kLogMaxAge) {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  }

  std::vector<fs::path> files = diagnostic_files(directory);
  std::uint64_t total = 0;
  // Sizes that cannot be read count as zero.
  for (const fs::path& file : files) total += size_of(file).value_or(0);
  for (const fs::path& file : files) {
    // Example: files of 4, 4 and 4 MiB total 12 MiB. Removing the oldest leaves 8 MiB, which is
    // within the limit, so the loop stops.
    if (total <= kLogTotalLimit) break;
    std::optional<std::uint64_t> size = size_of(file);
    if (!size) continue;
    std::error_code ec;
    // A failed or no-op removal leaves the total unchanged and moves on to the next oldest file.
    if (!fs::remove(file, ec) || ec) continue;
    // Clamped so the total cannot wrap below zero when a file's size now exceeds what remains.
    total = *size > total ? 0 : total - *size;
  }
}

Result<void> clear_logs_at(const fs::path& directory) {
  for (const fs::path& file : diagnostic_files(directory)) {
    if (std::error_code ec = empty_file(file)) return fail(with_cause("clear diagnostic log", ec));
  }
  return {};
}

}  // namespace wendmoor::diagnostics

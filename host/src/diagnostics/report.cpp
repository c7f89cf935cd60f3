#include "diagnostics/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "diagnostics/diagnostics.h"
#include "diagnostics/events.h"
#include "diagnostics/os_error.h"
#include "generated/build_settings.h"

namespace wendmoor::diagnostics {
namespace fs = std::filesystem;
namespace {

// Owns the report's descriptor; every failure is "write diagnostics export".
class ReportFile {
 public:
  explicit ReportFile(int fd) : fd_(fd) {}
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  [[nodiscard]] Result<void> write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(with_context("write diagnostics export", errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  // Delayed write errors (full disk on some file systems) surface here.
  [[nodiscard]] Result<void> close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(with_context("write diagnostics export", errno));
    return {};
  }

 private:
  int fd_;
};

Result<std::string> read_log(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(with_context("read diagnostic log", errno));
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return fail(with_context("read diagnostic log", error));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string section_name(const fs::path& file) {
  std::string name = file.filename().native();
  if (name.empty() || !is_valid_utf8(name)) return std::string(kFallbackSectionName);
  return name;
}

}  // namespace

Result<void> write_report(const fs::path& log_directory, const fs::path& target) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(with_context("create diagnostics export", errno));
  ReportFile report(fd);

  std::string header = "Wendmoor local diagnostics\napp_version=";
  header += build::kAppVersion;
  header += "\ndiagnostics_enabled=";
  header += DIAGNOSTICS_ENABLED.load() ? "true" : "false";
  header += "\n\n";
  if (auto written = report.write(header); !written) return written;

  for (const fs::path& file : diagnostic_files(log_directory)) {
    if (auto written = report.write("--- " + section_name(file) + " ---\n"); !written) return written;
    Result<std::string> bytes = read_log(file);
    if (!bytes) return fail(bytes.error());
    if (auto written = report.write(*bytes); !written) return written;
    if (auto written = report.write("\n"); !written) return written;
  }
  return report.close();
}

Result<bool> export_diagnostics(App& app, const std::string& default_file_name) {
  DialogChoice choice = app.platform.save_file(FileFilter{"Text", "txt"}, default_file_name);
  switch (choice.kind) {
    case DialogChoice::Kind::Cancelled:
      return false;
    case DialogChoice::Kind::NonLocal:
      return fail("read export path: the chosen location is not a local file");
    case DialogChoice::Kind::Path:
      break;
  }
  if (!app.diagnostics) return fail(std::string(kNotInitialized));
  if (auto written = write_report(app.diagnostics->log_directory, choice.path); !written)
    return fail(written.error());
  // After the report is complete, so this line never appears in it.
  log_event(app, "diagnostics_exported");
  return true;
}

}  // namespace wendmoor::diagnostics

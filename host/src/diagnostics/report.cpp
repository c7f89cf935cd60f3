/*
 * Builds the plain-text diagnostics export and writes it to a chosen file. export_diagnostics asks
 * the platform for a save location, then hands that path, the log directory and the enabled flag
 * to write_report, and logs an event only after success. write_report gathers the whole report in
 * memory: a header, then each log file under its heading. It then replaces the target in one step
 * through replace_file.
 */
#include "diagnostics/report.h"

#include "app/app.h"
#include "common/file_io.h"
#include "common/try.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/events.h"
#include "generated/build_settings.h"

namespace wendmoor::diagnostics {
namespace fs = std::filesystem;
namespace {

std::string section_name(const fs::path& file) {
  std::string name = file.filename().native();
  // Names that are empty or not valid UTF-8 get the fixed fallback heading.
  if (name.empty() || !is_valid_utf8(name)) return std::string(kFallbackSectionName);
  return name;
}

}  // namespace

Result<void> write_report(const fs::path& log_directory, bool enabled, const fs::path& target) {
  std::string report = "Wendmoor local diagnostics\napp_version=";
  report += build::kAppVersion;
  report += "\ndiagnostics_enabled=";
  report += enabled ? "true" : "false";
  report += "\n\n";
  for (const fs::path& file : diagnostic_files(log_directory)) {
    report += "--- " + section_name(file) + " ---\n";
    auto bytes = read_file(file);
    // The first unreadable log aborts the export before anything is written to disk.
    if (!bytes) return fail(with_cause("read diagnostic log", bytes.error()));
    report += *bytes;
    report += '\n';
  }

  // Written whole through a temporary file: a failure leaves what was there.
  const FolderLock lock = FolderLock::within_process();
  // The temporary is the target's file name with ".tmp" appended: "report.txt" gives
  // "report.txt.tmp".
  fs::path temporary = target.filename();
  temporary += ".tmp";
  auto written = replace_file(lock, target, report, temporary.native());
  if (!written) {
    // Failing to open the temporary is reported as create; every later step as write.
    const bool creating = written.error().step == WriteStep::OpenTemporary;
    return fail(with_cause(creating ? "create diagnostics export" : "write diagnostics export", written.error().cause));
  }
  return {};
}

Result<bool> export_diagnostics(App& app, const std::string& default_file_name) {
  DialogChoice choice = app.platform.save_file(FileFilter{"Text", "txt"}, default_file_name);
  switch (choice.kind) {
    case DialogChoice::Kind::Cancelled:
      return false;
    case DialogChoice::Kind::NonLocal:
      // A non-local choice is an error, not a cancel, so the caller sees a failure rather than
      // false.
      return fail("read export path: the chosen location is not a local file");
    case DialogChoice::Kind::Path:
      break;
  }
  TRY(write_report(app.diagnostics->log_directory, app.diagnostics->enabled.load(), choice.path));
  // After the report is complete, so this line never appears in it.
  log_event(app, "diagnostics_exported");
  return true;
}

}  // namespace wendmoor::diagnostics

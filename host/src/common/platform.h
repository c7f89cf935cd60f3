#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace wendmoor {

struct FileFilter {
  std::string name;       // e.g. "JSON"
  std::string extension;  // without the dot, e.g. "json"
};

// What a native file dialog answered.
struct DialogChoice {
  enum class Kind { Cancelled, Path, NonLocal };
  Kind kind = Kind::Cancelled;
  std::filesystem::path path;  // set for Path
  std::string location;        // the URI for NonLocal

  static DialogChoice cancelled() { return {}; }
  static DialogChoice local(std::filesystem::path p) { return {Kind::Path, std::move(p), {}}; }
  static DialogChoice non_local(std::string uri) { return {Kind::NonLocal, {}, std::move(uri)}; }
};

// A desktop notification; a click brings the window to the week of `week_date`.
struct DesktopNotification {
  std::string id;
  std::string title;
  std::string body;
  std::string week_date;
};

// Everything the portable modules need from the operating system. The GTK
// shell implements it; tests and the command line use their own versions.
class Platform {
 public:
  virtual ~Platform() = default;

  // Per-application folders (XDG on Linux).
  [[nodiscard]] virtual Result<std::filesystem::path> config_dir() = 0;
  [[nodiscard]] virtual Result<std::filesystem::path> data_dir() = 0;
  [[nodiscard]] virtual Result<std::filesystem::path> log_dir() = 0;

  [[nodiscard]] virtual std::optional<std::string> locale() = 0;
  [[nodiscard]] virtual Result<void> open_url(const std::string& url) = 0;

  // Blocking native dialogs; called from worker threads, never from the UI thread.
  virtual DialogChoice pick_folder() = 0;
  virtual DialogChoice open_file(const FileFilter& filter) = 0;
  virtual DialogChoice save_file(const FileFilter& filter, const std::string& suggested_name) = 0;

  // Ends the process after the shell's clean-up and starts a new instance.
  virtual void request_restart() = 0;

  // Only the window has a desktop session to show notifications in.
  [[nodiscard]] virtual Result<void> send_notification(const DesktopNotification&) {
    return fail("Notifications are not available here.");
  }

  [[nodiscard]] virtual std::chrono::system_clock::time_point now() {
    return std::chrono::system_clock::now();
  }
};

}  // namespace wendmoor

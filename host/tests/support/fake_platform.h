/*
 * Implements Platform for tests. Folder paths are built under one root. URL opens, suggested file
 * names and restart requests are recorded instead of carried out. Each file dialog takes the next
 * answer queued with answer() and records its kind and filter. A test queues answers before the
 * code under test shows a dialog; a dialog with nothing queued returns a cancellation. The record
 * fields are public so assertions read them directly, and the mutex guards only the queue and what
 * next() records.
 */
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/platform.h"

namespace wendmoor::testing {

// A platform rooted in a temporary folder whose dialogs answer from a queue.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(std::filesystem::path root) : root_(std::move(root)) {}

  // The sub-folders match the layout run_program builds from its XDG variables: config, share, and
  // logs under state.
  Result<std::filesystem::path> config_dir() override { return root_ / "config"; }
  Result<std::filesystem::path> data_dir() override { return root_ / "share"; }
  Result<std::filesystem::path> log_dir() override { return root_ / "state" / "logs"; }
  // A test can set locale_value to nullopt to simulate a platform that reports no locale.
  std::optional<std::string> locale() override { return locale_value; }
  Result<void> open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return {};
  }

  DialogChoice pick_folder() override { return next("folder", {}); }
  DialogChoice open_file(const FileFilter& filter) override { return next("open", filter); }
  DialogChoice save_file(const FileFilter& filter, const std::string& suggested) override {
    // The name is recorded before the dialog is answered, so it is kept even when the dialog is
    // cancelled.
    suggested_names.push_back(suggested);
    return next("save", filter);
  }
  void request_restart() override { ++restart_requests; }
  std::chrono::system_clock::time_point now() override {
    // When fixed_now is set, the clock is frozen at that value; when it is unset, the real clock
    // is used.
    return fixed_now ? *fixed_now : std::chrono::system_clock::now();
  }

  // Queue the answer of the next dialog.
  void answer(DialogChoice choice) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(choice));
  }

  std::optional<std::string> locale_value = "en-US";
  std::optional<std::chrono::system_clock::time_point> fixed_now;
  std::vector<std::string> opened_urls;
  std::vector<std::string> suggested_names;
  std::vector<std::string> dialogs_shown;  // "folder", "open", "save"
  std::vector<FileFilter> filters_shown;
  int restart_requests = 0;

 private:
  DialogChoice next(const char* kind, const FileFilter& filter) {
    std::lock_guard lock(mutex_);
    dialogs_shown.emplace_back(kind);
    filters_shown.push_back(filter);
    // The dialog and its filter are recorded before this check, so a cancelled dialog is still
    // counted in dialogs_shown.
    if (answers_.empty()) return DialogChoice::cancelled();
    DialogChoice c = std::move(answers_.front());
    answers_.pop_front();
    return c;
  }

  std::filesystem::path root_;
  std::mutex mutex_;
  std::deque<DialogChoice> answers_;
};

}  // namespace wendmoor::testing

#pragma once

#include "common/platform.h"

namespace wendmoor::cli {

// The platform of the command-line modes: the same folders as the window,
// no dialogs and no browser.
class HeadlessPlatform : public Platform {
 public:
  Result<std::filesystem::path> config_dir() override;
  Result<std::filesystem::path> data_dir() override;
  Result<std::filesystem::path> log_dir() override;
  std::optional<std::string> locale() override;
  Result<void> open_url(const std::string& url) override;
  DialogChoice pick_folder() override { return DialogChoice::cancelled(); }
  DialogChoice open_file(const FileFilter&) override { return DialogChoice::cancelled(); }
  DialogChoice save_file(const FileFilter&, const std::string&) override { return DialogChoice::cancelled(); }
  void request_restart() override {}
};

// `wendmoor --invoke NAME [JSON]`: exit 0 with the JSON result on stdout,
// 1 with the command's error on stderr, 2 for usage and argument errors.
int run_invoke(int argc, char** argv);

// `wendmoor --serve [PORT]`: the embedded interface on 127.0.0.1 only.
int run_serve(int argc, char** argv);

}  // namespace wendmoor::cli
